#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// What the gate answers a sheet at save: go, go with this override reason (to send as
// "dispatchOverride" {"reason"} with the write), or stop (send nothing, keep the sheet
// as it is).
struct DispatchGateOutcome {
  bool proceed = false;
  std::optional<std::string> overrideReason;

  static DispatchGateOutcome go() { return {true, std::nullopt}; }
  static DispatchGateOutcome goWith(std::string reason) { return {true, std::move(reason)}; }
  static DispatchGateOutcome stop() { return {false, std::nullopt}; }
  bool operator==(const DispatchGateOutcome&) const = default;
};

// The gate's protocol, the one every dispatching sheet runs at save. `newDriverId` and
// `newVehicleId` are the choices that are new or changed; an unchanged choice is none and
// adds no blocks. Without a new choice it goes at once. Otherwise it awaits the
// organisation's readiness (dispatchReadinessProvider), reloading it once when it could
// not be checked; when it still cannot, it asks the user to confirm dispatching without
// the check and stops unless confirmed. A checked readiness without blocks for the new
// choices goes; with blocks, askDispatchOverride decides: a reason goes with it, none
// stops. `alive` is the sheet's token: when the sheet goes during a wait it stops, and
// `context` (a widget of the sheet, inside a window host) is touched only while it lives.
fw::Task<DispatchGateOutcome> runDispatchGate(Gtk::Widget& context, fw::ProviderContainer& container,
                                              fw::LifetimeToken alive, std::string orgId,
                                              std::optional<std::string> newDriverId,
                                              std::optional<std::string> newVehicleId);

}  // namespace app
