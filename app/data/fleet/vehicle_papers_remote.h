#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <string>

#include "data/fleet/vehicle_papers.h"

namespace app {

class KavriApi;

// The papers' requests. The vehicle id goes into the path as one encoded segment (an
// empty, "." or ".." id fails the task with std::invalid_argument before a request is sent). Failures are
// the HTTP client's exceptions.
class VehiclePapersRemote {
 public:
  explicit VehiclePapersRemote(std::shared_ptr<KavriApi> api);

  // GET /vehicles/<id>/papers.
  fw::Task<VehiclePapers> papers(const std::string& vehicleId, fw::Cancellable cancellable = {}) const;
  // GET /vehicles/papers-summary?orgId=.
  fw::Task<FleetPapersSummary> summary(const std::string& orgId, fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
