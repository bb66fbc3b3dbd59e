/*
 * Carries a save through a chain of early exits, each answering go, go with a reason, or stop. The
 * public function takes references and hands pointers and moved values to the coroutine gate(),
 * which keeps them across its waits. Readiness comes from settledReadiness(), and one of two
 * dialogs may follow: a plain confirmation when the check is unavailable, or the override question
 * when blocks are found. After each wait the sheet's token is tested before the sheet's widget is
 * used again.
 */
#include "features/dispatch/dispatch_gate.h"

#include <gtkmm/widget.h>
#include <log/debug_log.h>
#include <state/state.h>

#include "components/confirm_fleet_action.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/dispatch/dispatch_readiness_provider.h"
#include "data/provider_future.h"
#include "features/dispatch/ask_dispatch_override.h"

namespace app {

namespace {

// An empty id counts as no choice, just like none: with "" for the driver and none for the vehicle
// the gate goes without loading anything.
bool chosen(const std::optional<std::string>& id) { return id && !id->empty(); }

// The readiness, loaded again once when the first answer could not be checked.
fw::Task<DispatchReadiness> settledReadiness(fw::ProviderContainer* container, std::string orgId) {
  const auto provider = dispatchReadinessProvider(orgId);
  fw::Task<DispatchReadiness> first = awaitSettled(*container, provider);
  DispatchReadiness readiness = co_await std::move(first);
  if (readiness.checked) co_return readiness;
  // The unchecked answer is dropped first, so the second wait loads anew instead of getting the
  // same answer back. The second result is returned whatever it says, so there is no endless
  // retry.
  container->invalidate(provider);
  fw::Task<DispatchReadiness> again = awaitSettled(*container, provider);
  co_return co_await std::move(again);
}

fw::Task<DispatchGateOutcome> gate(Gtk::Widget* context, fw::ProviderContainer* container, fw::LifetimeToken alive,
                                   std::string orgId, std::optional<std::string> newDriverId,
                                   std::optional<std::string> newVehicleId) {
  if (!chosen(newDriverId) && !chosen(newVehicleId)) co_return DispatchGateOutcome::go();
  fw::Task<DispatchReadiness> loading = settledReadiness(container, orgId);
  const DispatchReadiness readiness = co_await std::move(loading);
  // The sheet may have gone during the load, and both dialogs below dereference `context`, so this
  // test must stay ahead of them.
  if (!alive) co_return DispatchGateOutcome::stop();
  if (!readiness.checked) {
    fw::debugLog("dispatch gate: ", "readiness unknown at save, asking to dispatch unchecked");
    const std::string language = container->read(localeProvider);
    fw::Task<bool> asking =
        confirmFleetAction(*context, *container, tr("hseDispatchAnyway", language),
                           tr("hseChecksUnavailable", language), tr("hseDispatchUncheckedAsk", language));
    const bool confirmed = co_await std::move(asking);
    if (!alive || !confirmed) co_return DispatchGateOutcome::stop();
    co_return DispatchGateOutcome::go();
  }
  DispatchReadiness::Blocks blocks = readiness.blocksFor(newDriverId, newVehicleId);
  if (blocks.empty()) co_return DispatchGateOutcome::go();
  fw::Task<std::optional<std::string>> asking =
      askDispatchOverride(*context, *container, std::move(blocks), readiness.canOverride);
  const std::optional<std::string> reason = co_await std::move(asking);
  // No reason means the user gave up or may not override, so the save stops. Testing `reason` here
  // also makes the dereference below valid.
  if (!alive || !reason) co_return DispatchGateOutcome::stop();
  co_return DispatchGateOutcome::goWith(*reason);
}

}  // namespace

fw::Task<DispatchGateOutcome> runDispatchGate(Gtk::Widget& context, fw::ProviderContainer& container,
                                              fw::LifetimeToken alive, std::string orgId,
                                              std::optional<std::string> newDriverId,
                                              std::optional<std::string> newVehicleId) {
  return gate(&context, &container, std::move(alive), std::move(orgId), std::move(newDriverId),
              std::move(newVehicleId));
}

}  // namespace app
