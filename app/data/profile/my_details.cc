/*
 * Loads the user's personal details as a JSON object and saves edited ones. The form reads single
 * fields from the loaded object as text, then passes its texts back in key order to get the body
 * for the save. Saving does not touch the provider, so a caller that wants the new values must
 * have it read again.
 */
#include "data/profile/my_details.h"

#include <http/http_request.h>
#include <json/json_members.h>
#include <state/state.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "base/api/api_provider.h"
#include "data/auth/auth_provider.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

constexpr const char* kPath = "/profile/details";

fw::Task<fw::Json> loadDetails(std::shared_ptr<KavriApi> api, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = wire::fetchJson(std::move(api), fw::HttpRequest::get(kPath), std::move(cancellable));
  const fw::Json body = co_await std::move(asking);
  co_return fw::json::objectOrEmpty(body, "details");
}

}  // namespace

const fw::FutureProvider<fw::Json> myDetailsProvider([](fw::Ref& ref) {
  // Watched only for the dependency: a change of user loads the details anew.
  ref.watch(authProvider, [](const AuthState& state) { return state.userId; });
  return loadDetails(ref.watch(apiProvider), ref.cancellable());
});

std::string myDetailText(const fw::Json& details, std::string_view key) { return fw::json::text(details, key); }

fw::Json myDetailsBody(const std::array<std::string, 5>& texts) {
  fw::Json body = fw::Json::object();
  // Texts and keys are paired by position alone, so a reordered key list needs the callers' texts
  // reordered too.
  for (std::size_t i = 0; i < kMyDetailsKeys.size(); ++i) {
    std::string trimmed = fw::trimmedText(texts[i]);
    // Clearing a field sends null rather than an empty text: "  " becomes null, " Ana " becomes
    // "Ana".
    body[std::string(kMyDetailsKeys[i])] = trimmed.empty() ? fw::Json(nullptr) : fw::Json(std::move(trimmed));
  }
  return body;
}

fw::Task<void> saveMyDetails(std::shared_ptr<KavriApi> api, fw::Json body) {
  return wire::fetchNothing(std::move(api), fw::HttpRequest::put(kPath, fw::HttpBody::json(body)));
}

}  // namespace app
