#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/driver_live/driver_history.h"
#include "data/driver_live/driver_live.h"
#include "data/driver_live/driver_self.h"

namespace app {

class KavriApi;

// The drivers' phone positions and the signed-in driver's own record. Failures are the
// HTTP client's exceptions; none of the readers fails on content. The driver id goes into
// the path as one encoded segment.
class DriverLiveRemote {
 public:
  explicit DriverLiveRemote(std::shared_ptr<KavriApi> api);

  // GET /gps/drivers/live?orgId=.
  fw::Task<std::vector<DriverLive>> drivers(const std::string& orgId, fw::Cancellable cancellable = {}) const;
  // GET /gps/driver/me?orgId=: none for an answer that is not an object and for a 404
  // (the member is linked to no driver).
  fw::Task<std::optional<DriverSelf>> self(const std::string& orgId, fw::Cancellable cancellable = {}) const;
  // GET /gps/drivers/<id>/history?orgId=[&from=][&to=], each bound only when not empty.
  fw::Task<std::vector<DriverHistoryPoint>> history(const std::string& orgId, const DriverHistoryParams& params,
                                                    fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
