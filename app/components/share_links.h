#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

class ApiAddresses;
class KavriApi;

// The answer to creating a share link.
struct CreatedShareLink {
  std::string url;         // the web origin, "/s/" and the token; empty without a token
  bool shortened = false;  // the server cut the asked lifetime to its maximum

  // An answer that is not an object, or has no token, gives an empty url.
  static CreatedShareLink fromAnswer(const fw::Json& answer, const std::string& webOrigin);
  bool operator==(const CreatedShareLink&) const = default;
};

// One active share link of a vehicle.
struct ShareLinkRow {
  std::string id;
  std::string expiresAt;  // as the server sent it; empty when absent

  // The "links" list of an answer, without the elements that are not objects.
  static std::vector<ShareLinkRow> listFromAnswer(const fw::Json& answer);
  bool operator==(const ShareLinkRow&) const = default;
};

// The public web pages' origin for an API base address: its scheme and host, the first
// label "api." read as "gps.", and the port only when the address names one. Empty when
// the address has no host.
std::string shareWebOrigin(const std::string& apiBaseUrl);
// The same for the API server's origin ("https://api.host:port").
std::string shareWebOriginOf(const std::string& apiOrigin);

// The share-link requests, through the API client (its base path, headers and token
// refresh). Failures that the server answered reach the caller as ApiFailure; a request
// whose cancellable is cancelled ends in flight with fw::CancelledError.
class ShareLinks {
 public:
  ShareLinks(std::shared_ptr<KavriApi> api, const ApiAddresses& addresses);

  fw::Task<CreatedShareLink> create(int expiresInHours, std::string orgId, std::string vehicleId,
                                    fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<ShareLinkRow>> list(std::string vehicleId, fw::Cancellable cancellable = {}) const;
  fw::Task<void> revoke(std::string id, fw::Cancellable cancellable = {}) const;

  const std::string& webOrigin() const { return webOrigin_; }

 private:
  std::shared_ptr<KavriApi> api_;
  std::string webOrigin_;
};

}  // namespace app
