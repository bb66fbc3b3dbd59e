#include "components/avatar_photo_loader.h"

#include <http/http_request.h>

#include <memory>
#include <utility>

#include "base/api/api_provider.h"

namespace app {

namespace {

fw::Task<std::string> fetchPhoto(std::shared_ptr<KavriApi> api, std::string address) {
  fw::Task<fw::HttpResponse> fetching = api->client().fetch(fw::HttpRequest::get(std::move(address)));
  fw::HttpResponse response = co_await std::move(fetching);
  co_return std::move(response.body);
}

}  // namespace

const fw::Provider<AvatarPhotoLoader> avatarPhotoLoaderProvider([](fw::Ref& ref) -> AvatarPhotoLoader {
  std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
  return [api](std::string address) { return fetchPhoto(api, std::move(address)); };
});

}  // namespace app
