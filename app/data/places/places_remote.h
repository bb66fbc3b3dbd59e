#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/places/address_params.h"
#include "data/places/place_match.h"
#include "data/places/poi.h"
#include "json/json.h"

namespace app {

class KavriApi;

// Points of interest and the backend's geocoding under /geocode. Each task holds the API
// client until its answer is in; failures are the HTTP client's exceptions, and a request
// whose cancellable is cancelled ends in flight with fw::CancelledError.
class PlacesRemote {
 public:
  explicit PlacesRemote(std::shared_ptr<KavriApi> api);

  // GET /pois?orgId=: the body as it came.
  fw::Task<fw::Json> poisReply(const std::string& orgId, fw::Cancellable cancellable = {}) const;
  // GET /geocode/reverse?lat=&lng=, the coordinates as locale-free numbers.
  fw::Task<std::optional<std::string>> reverse(const AddressParams& point, fw::Cancellable cancellable = {}) const;
  // GET /geocode/search?q=, the query trimmed.
  fw::Task<std::vector<PlaceMatch>> search(const std::string& query, fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
