#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <functional>
#include <optional>

#include "data/documents/papers_to_renew.h"
#include "data/notifications/renew_target.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
class Ref;
}  // namespace fw

namespace app {

// Whether the user may renew the paper: "drivers.update" for a driver's licence record,
// "maintenance.manage" for any other paper. Watched (the caller rebuilds when the right
// changes) unless `listen` is false, then read once.
bool canRenewPaper(fw::Ref& ref, const RenewTarget& target, bool listen = true);

// The one way into a paper's renewal, from the board, a vehicle's papers, an alert, a
// notification or a link. A driver's licence record opens the driver file's licence form;
// any other paper the create sheet in renew mode, with the item's number and the
// suggested expiry. Without `item` the item is looked up in the organisation's list
// (whose window then counts), a failed lookup opening the form with the defaults. After a
// save everything that shows papers reloads and "renewDone" shows in the window's message
// area, taken before the form opened. False without an organisation, when the caller's
// context went meanwhile or when nothing was saved; never throws.
fw::Task<bool> openRenewForm(Gtk::Widget& context, fw::ProviderContainer& container, RenewTarget target,
                             std::optional<RenewItem> item = std::nullopt);

// Invalidates every list of papers after a renewal (the list to renew, the fleet alerts,
// the documents, the papers summary, and the owner's papers or licences) and starts a
// synchronisation without waiting for it.
void refreshAfterRenewal(fw::ProviderContainer& container, const RenewTarget& target);

// Runs the renewal form of one paper from `context` and gives true when a paper was
// saved. It never throws to its caller.
using RenewFormOpener = std::function<fw::Task<bool>(Gtk::Widget& context, RenewTarget target)>;

// The one way into the renewal form for those that only hold a target: openRenewForm
// with the item looked up.
extern const fw::Provider<RenewFormOpener> renewFormOpenerProvider;

}  // namespace app
