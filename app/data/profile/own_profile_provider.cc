/*
 * Loads the signed-in user's profile and sends the changes to it. The provider looks at the user
 * key first and asks the server only when that key is not empty, so signing in or out runs it
 * again. Saving and removing the photo share one PATCH, while a new photo goes to its own address
 * as a form. The writes get no Ref, so their caller must have the provider read again.
 */
#include "data/profile/own_profile_provider.h"

#include <files/file_bytes.h>
#include <http/http_request.h>
#include <json/json_members.h>
#include <state/state.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "base/api/api_provider.h"
#include "data/auth/signed_in_user_key_provider.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

constexpr const char* kProfilePath = "/profile";

fw::Task<fw::Json> loadProfile(std::shared_ptr<KavriApi> api, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      wire::fetchJson(std::move(api), fw::HttpRequest::get(kProfilePath), std::move(cancellable));
  const fw::Json body = co_await std::move(asking);
  co_return fw::json::objectOrEmpty(body, "profile");
}

fw::Task<fw::Json> signedOutValue() { co_return fw::Json::object(); }

// " Ana " is saved as "Ana", while a text of blanks alone becomes null rather than an empty
// string.
fw::Json trimmedOrNull(const std::string& text) {
  std::string trimmed = fw::trimmedText(text);
  if (trimmed.empty()) return nullptr;
  return trimmed;
}

}  // namespace

const fw::FutureProvider<fw::Json> ownProfileProvider([](fw::Ref& ref) {
  // Nobody signed in: a request without a token would only be refused.
  if (ref.watch(signedInUserKeyProvider).empty()) return signedOutValue();
  return loadProfile(ref.watch(apiProvider), ref.cancellable());
});

fw::Json profileSaveBody(const std::string& firstName, const std::string& lastName, const std::string& phone) {
  fw::Json body = fw::Json::object();
  body["firstName"] = trimmedOrNull(firstName);
  body["lastName"] = trimmedOrNull(lastName);
  body["phone"] = trimmedOrNull(phone);
  return body;
}

fw::Task<void> saveProfile(std::shared_ptr<KavriApi> api, fw::Json body) {
  return wire::fetchNothing(std::move(api), fw::HttpRequest::patch(kProfilePath, fw::HttpBody::json(body)));
}

fw::Task<void> removeProfilePhoto(std::shared_ptr<KavriApi> api) {
  // The body holds this one member, so the names and the phone are not part of the request.
  return saveProfile(std::move(api), fw::Json{{"avatarUrl", nullptr}});
}

fw::Task<void> uploadProfilePhoto(std::shared_ptr<KavriApi> api, std::string path) {
  // The whole file is read into memory before the request is built, so a file that cannot be read
  // ends the task with nothing posted.
  std::vector<fw::MultipartFile> files{{"file", "avatar.jpg", "image/jpeg", fw::fileBytes(path)}};
  fw::Task<void> sending = wire::fetchNothing(
      std::move(api), fw::HttpRequest::post("/profile/avatar", fw::HttpBody::multipart({}, std::move(files))));
  co_await std::move(sending);
}

}  // namespace app
