#pragma once

#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/card.h>

#include <memory>
#include <optional>
#include <string>

#include "data/sync/sync_status.h"

namespace app {

class SyncEngine;

// Where the offline store stands: the last synchronisation (or that there was none), the
// status line when it has something to say, and the sync-now button, which reads
// "Syncing…" and is disabled while a run is going; with the driver tracker, the positions
// it has queued when there are any.
// Widget names: sync-status-card, sync-last, sync-status-line, sync-queued-fixes, sync-now.
class SyncStatusCard : public fw::ui::Card {
 public:
  SyncStatusCard();

  // Shows `status`; the button starts a run of `engine` with every queued write due.
  // `queuedFixes`: the driver tracker's count, none when there is no tracker.
  void update(const SyncStatus& status, const std::string& language, std::shared_ptr<SyncEngine> engine,
              std::optional<int> queuedFixes = std::nullopt);

 private:
  void syncNow();

  Gtk::Label last_;
  Gtk::Label line_;
  Gtk::Label queuedFixes_;
  fw::ui::ActionButton syncNow_;
  std::weak_ptr<SyncEngine> engine_;
};

}  // namespace app
