#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <functional>

#include "data/notifications/renew_target.h"

namespace Gtk {
class Widget;
}

namespace fw {
class Ref;
}

namespace app {

// Whether the user may renew the paper: "drivers.update" for a driver's licence record,
// "maintenance.manage" for any other paper. Watched (the caller rebuilds when the right
// changes) unless `listen` is false, then read once.
bool canRenewPaper(fw::Ref& ref, const RenewTarget& target, bool listen = true);

// Runs the renewal form of one paper from `context` and gives true when a paper was
// saved. It never throws to its caller.
using RenewFormOpener = std::function<fw::Task<bool>(Gtk::Widget& context, RenewTarget target)>;

// The one way into the renewal form. Empty until the fleet documents give their form:
// papers are then only offered to be seen on their owner's page.
extern const fw::Provider<RenewFormOpener> renewFormOpenerProvider;

}  // namespace app
