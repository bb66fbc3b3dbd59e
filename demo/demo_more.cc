/*
 * Answers for the signed-in user's own profile, photo and service switch, and for the access
 * requests waiting for a decision. addMore creates one Accounts object and each profile handler
 * holds a share of it, so what a PATCH, an upload or a PUT stores is what the next GET reads. The
 * request itself decides whose side is used: each handler calls Accounts::of first and works on
 * the side it returns. The access requests keep no state and are built anew for each request.
 */
#include "demo_more.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>

#include "demo_client.h"
#include "demo_common.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// What the demonstration remembers of the user between requests, for the run.
struct OwnSide {
  explicit OwnSide(Json start) : profile(std::move(start)) {}

  Json profile;
  std::string avatar;  // the last uploaded photo's bytes
  bool inService = true;
  // Notifications held back: set when service is switched off, handed over and zeroed when it is
  // switched on again.
  int waiting = 0;
};

// Held while out of service: the demonstration's dispatch board sends two meanwhile.
constexpr int kHeldWhileAway = 2;

// The multipart part's content after its blank line, up to the closing boundary.
std::string uploadedBytes(const std::string& body) {
  // The first blank line ends the part's headers, so this suits a body with a single part. With
  // several parts, the slice would run from the first content to the last boundary.
  const auto start = body.find("\r\n\r\n");
  if (start == std::string::npos) return {};
  // Searched from the end because the photo's own bytes may hold the same four characters. The
  // check below also keeps the length from wrapping around when the match lies before the content.
  const auto end = body.rfind("\r\n--");
  if (end == std::string::npos || end < start + 4) return body.substr(start + 4);
  return body.substr(start + 4, end - start - 4);
}

// The dispatcher's side, the administrator's and the customer's on the portal.
struct Accounts {
  OwnSide dispatcher{Json{{"id", "u-demo"},
                          {"firstName", "Samir"},
                          {"lastName", "Haddad"},
                          {"phone", "+213 555 12 34 56"},
                          {"email", "dispatch@demo.test"},
                          {"avatarUrl", nullptr}}};
  OwnSide administrator{Json{{"id", "u-admin"},
                             {"firstName", "Nadia"},
                             {"lastName", "Benali"},
                             {"phone", nullptr},
                             {"email", "admin@demo.test"},
                             {"avatarUrl", nullptr}}};

  OwnSide customer{Json{{"id", "u-client"},
                        {"firstName", "Karim"},
                        {"lastName", "Amrani"},
                        {"phone", "+213 550 44 21 28"},
                        {"email", "client@demo.test"},
                        {"avatarUrl", nullptr}}};

  // The customer is tested first, then the administrator; whoever is neither gets the dispatcher's
  // side. The reference points into the shared Accounts, so writes through it last.
  OwnSide& of(const RecordedRequest& request) {
    if (isClient(request)) return customer;
    return isAdministrator(request) ? administrator : dispatcher;
  }
};

// Two people waiting for access, counted on the more tab's "new people" tile.
Json accessRequests(const std::string& status) {
  Json requests = Json::array();
  if (status == "pending")
    for (const auto& [id, email, name] :
         {std::tuple{"ar-1", "karim@demo.test", "Karim Meziane"}, std::tuple{"ar-2", "lina@demo.test", "Lina Saadi"}})
      requests.push_back({{"id", id}, {"email", email}, {"status", "pending"}, {"displayName", name}});
  // The count stays 2 for each status, so asking for "approved" gives an empty list and still the
  // tile's number.
  return {{"requests", requests}, {"pendingCount", 2}};
}

}  // namespace

void addMore(testsupport::LoopbackServer& server, const std::string& api) {
  auto accounts = std::make_shared<Accounts>();
  server.on("GET", api + "/profile", [accounts](const RecordedRequest& request) {
    return LoopbackReply::json(200, Json{{"profile", accounts->of(request).profile}}.dump());
  });
  server.on("PATCH", api + "/profile", [accounts](const RecordedRequest& request) {
    OwnSide* side = &accounts->of(request);
    const Json body = bodyOf(request);
    // Other keys are skipped without an error, so id and email cannot be changed here. Values are
    // stored as sent, and a null phone clears the number.
    for (const auto& [key, value] : body.items())
      if (key == "firstName" || key == "lastName" || key == "phone" || key == "avatarUrl") side->profile[key] = value;
    return LoopbackReply::json(200, Json{{"profile", side->profile}}.dump());
  });
  server.on("POST", api + "/profile/avatar", [accounts, api](const RecordedRequest& request) {
    OwnSide* side = &accounts->of(request);
    side->avatar = uploadedBytes(request.body);
    // The address is the same for each account; the file handler picks the right bytes from the
    // request. Before a first upload it answers 404.
    side->profile["avatarUrl"] = api + "/profile/avatar/file";
    return LoopbackReply::json(200, Json{{"avatarUrl", side->profile["avatarUrl"]}}.dump());
  });
  server.on("GET", api + "/profile/avatar/file", [accounts](const RecordedRequest& request) {
    OwnSide* side = &accounts->of(request);
    if (side->avatar.empty()) return LoopbackReply::json(404, R"({"error":"no_photo"})");
    // The raw bytes go in as the body, then the content type is replaced so that the client reads
    // a picture and not JSON.
    LoopbackReply photo = LoopbackReply::json(200, side->avatar);
    photo.contentType = "image/jpeg";
    return photo;
  });
  server.on("GET", api + "/admin/access-requests", [](const RecordedRequest& request) {
    return LoopbackReply::json(200, accessRequests(request.queryValue("status").value_or("pending")).dump());
  });
  server.on("GET", api + "/profile/service", [accounts](const RecordedRequest& request) {
    OwnSide* side = &accounts->of(request);
    return LoopbackReply::json(200, Json{{"inService", side->inService}, {"waiting", side->waiting}}.dump());
  });
  server.on("PUT", api + "/profile/service", [accounts](const RecordedRequest& request) {
    OwnSide* side = &accounts->of(request);
    const Json body = bodyOf(request);
    // Only an explicit boolean false takes the user out of service. A missing or non-boolean value
    // counts as true.
    const bool wanted =
        !(body.contains("inService") && body["inService"].is_boolean() && !body["inService"].get<bool>());
    int delivered = 0;
    // Only a real change moves the count. False sets waiting to 2 and delivers 0, true then
    // delivers 2 and empties it, and a second true delivers 0.
    if (wanted && !side->inService) {
      delivered = side->waiting;
      side->waiting = 0;
    } else if (!wanted && side->inService) {
      side->waiting = kHeldWhileAway;
    }
    side->inService = wanted;
    return LoopbackReply::json(200, Json{{"inService", side->inService}, {"delivered", delivered}}.dump());
  });
}

}  // namespace demo
