/*
 * Turns a button's action into a controller call: the plain methods run at once, the coroutines
 * are spawned detached, each with its own log prefix for a failure.
 */
#include "features/updates/update_actions.h"

#include <async/spawn.h>

namespace app {

namespace {

// Holds the controller for as long as the operation runs.
fw::Task<void> holding([[maybe_unused]] std::shared_ptr<UpdateController> controller, fw::Task<void> operation) {
  // The shared_ptr parameter lives in this coroutine's frame, so the controller outlives the
  // awaited operation even if its other owners let go meanwhile. The operation itself, a member
  // coroutine, holds only a plain this.
  co_await std::move(operation);
}

}  // namespace

void runUpdateAction(const std::shared_ptr<UpdateController>& controller, UpdateAction action) {
  if (!controller) return;
  auto& c = *controller;
  switch (action) {
    case UpdateAction::later: return fw::spawn(holding(controller, c.later()), "updates: later: ");
    case UpdateAction::dismissStep: return c.dismissStep();
    case UpdateAction::cancelDownload: return c.cancelDownload();
    case UpdateAction::openPermissionSettings:
      return fw::spawn(holding(controller, c.openPermissionSettings()), "updates: settings page: ");
    case UpdateAction::recheckPermission:
      return fw::spawn(holding(controller, c.recheckPermission()), "updates: permission: ");
    case UpdateAction::install: return fw::spawn(holding(controller, c.install()), "updates: install failed: ");
    case UpdateAction::retry: return fw::spawn(holding(controller, c.retry()), "updates: retry: ");
    case UpdateAction::startUpdate: return fw::spawn(holding(controller, c.startUpdate()), "updates: update: ");
  }
}

}  // namespace app
