#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <string>

#include "data/dispatch/dispatch_readiness.h"

namespace app {

class KavriApi;

// The readiness request. Failures are the HTTP client's exceptions.
class DispatchReadinessRemote {
 public:
  explicit DispatchReadinessRemote(std::shared_ptr<KavriApi> api);

  // GET /fleet/dispatch-readiness?orgId=, parsed (checked).
  fw::Task<DispatchReadiness> readiness(const std::string& orgId, fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
