#include "components/avatar_photo_loader.h"

#include <http/http_request.h>

#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "base/api/api_provider.h"

namespace app {

namespace {

// The photos fetched in this session, the latest kKept of them: a screen drawn again
// (a chat list refreshed, say) shows its faces without asking for each one again.
class KeptPhotos {
 public:
  static constexpr std::size_t kKept = 64;

  const std::string* find(const std::string& address) const {
    const auto found = bytes_.find(address);
    return found == bytes_.end() ? nullptr : &found->second;
  }

  void keep(const std::string& address, std::string bytes) {
    if (bytes_.count(address)) return;
    if (order_.size() == kKept) {
      bytes_.erase(order_.front());
      order_.pop_front();
    }
    order_.push_back(address);
    bytes_.emplace(address, std::move(bytes));
  }

 private:
  std::map<std::string, std::string> bytes_;
  std::deque<std::string> order_;  // oldest first
};

fw::Task<std::string> fetchPhoto(std::shared_ptr<KavriApi> api, std::shared_ptr<KeptPhotos> kept, std::string address) {
  if (const std::string* bytes = kept->find(address)) co_return *bytes;
  fw::Task<fw::HttpResponse> fetching = api->client().fetch(fw::HttpRequest::get(address));
  fw::HttpResponse response = co_await std::move(fetching);
  kept->keep(address, response.body);
  co_return std::move(response.body);
}

}  // namespace

// Made again with the session's client, so that nothing kept outlives its session.
const fw::Provider<AvatarPhotoLoader> avatarPhotoLoaderProvider([](fw::Ref& ref) -> AvatarPhotoLoader {
  std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
  auto kept = std::make_shared<KeptPhotos>();
  return [api, kept](std::string address) { return fetchPhoto(api, kept, std::move(address)); };
});

}  // namespace app
