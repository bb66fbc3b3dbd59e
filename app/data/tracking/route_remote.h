#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <optional>
#include <string>

#include "data/tracking/history_params.h"
#include "data/tracking/route_history.h"

namespace app {

class KavriApi;

// A vehicle's route page by page and the analysis of its movement. The vehicle id goes
// into the path as one encoded segment; failures are the HTTP client's exceptions and no
// reader fails on content.
class RouteRemote {
 public:
  // The most pages one trail reads.
  static constexpr int kMaxPages = 10;

  explicit RouteRemote(std::shared_ptr<KavriApi> api);

  // GET /vehicles/<id>/route?from=&to=&limit=[&cursor=].
  fw::Task<RoutePage> page(const HistoryParams& params, const std::optional<std::string>& cursor,
                           fw::Cancellable cancellable = {}) const;
  // Pages until one has no further cursor, repeats the one sent or brings no positions,
  // kMaxPages at most (then truncated). A failure on any page fails the whole trail.
  fw::Task<RouteTrail> trail(const HistoryParams& params, fw::Cancellable cancellable = {}) const;
  // GET /vehicles/<id>/stops and /speed-events?from=&to=, both sent at once; a failure
  // of either fails the value.
  fw::Task<VehicleMovement> movement(const HistoryParams& params, fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
