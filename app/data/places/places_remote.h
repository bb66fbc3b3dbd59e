#pragma once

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
// client until its answer is in; failures are the HTTP client's exceptions.
class PlacesRemote {
 public:
  explicit PlacesRemote(std::shared_ptr<KavriApi> api);

  // GET /pois?orgId=: the body as it came.
  fw::Task<fw::Json> poisReply(const std::string& orgId) const;
  // GET /geocode/reverse?lat=&lng=, the coordinates as locale-free numbers.
  fw::Task<std::optional<std::string>> reverse(const AddressParams& point) const;
  // GET /geocode/search?q=, the query trimmed.
  fw::Task<std::vector<PlaceMatch>> search(const std::string& query) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
