#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <string>

#include "data/dispatch/dispatch_readiness.h"

namespace fw {
class Ref;
}

namespace app {

// The dispatch readiness of an organisation, released when no sheet watches it. Never a
// failure: an empty organisation gives the unchecked readiness without a request, and a
// failed request or answer leaves one log line and gives the unchecked readiness too, so
// that the gate can tell "not checked" from "checked and clear".
extern const fw::FutureProviderFamily<DispatchReadiness, std::string> dispatchReadinessProvider;

// The readiness that a sheet shows while it is open: watched through `ref`, and the
// unchecked readiness while it loads.
DispatchReadiness watchDispatchReadiness(fw::Ref& ref, const std::string& orgId);

}  // namespace app
