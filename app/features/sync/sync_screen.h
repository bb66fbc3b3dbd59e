#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/loading_spinner.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "data/sync/sync_conflict.h"
#include "features/sync/sync_status_card.h"

namespace fw {
class Router;
}

namespace app {

class ConflictCard;
class SyncEngine;

// Where the offline store stands, a run on demand, and the changes that the server
// refused, each with its answers; the only place where conflicts are answered. Without
// an engine (the local copy is off, or no store is open) it says only that. Pulling the
// list down past its top starts a run with every queued write due and shows the refresh
// indicator until that run ends.
// Widget names: sync-screen, sync-screen-bar, sync-off, sync-list, sync-refreshing, the status
// card's parts, sync-conflicts-title, sync-conflicts-loading, sync-conflicts-error,
// sync-conflicts-empty, sync-conflict-list and one conflict card per open conflict.
class SyncScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  SyncScreen(fw::ProviderContainer& container, fw::Router& router);
  ~SyncScreen() override;

  // The page of the route "/more/sync".
  static Gtk::Widget* page(fw::ProviderContainer& container, fw::Router& router);

  // The cards shown, newest conflict first.
  std::vector<ConflictCard*> cards() const;

 private:
  void build();
  void showConflicts(const std::shared_ptr<SyncEngine>& engine, const std::string& language);
  void placeCards(const std::shared_ptr<SyncEngine>& engine, const std::vector<SyncConflict>& conflicts,
                  const std::string& language);
  void goBack();
  void onPulled();
  static fw::Task<void> runPulledSync(SyncScreen* self, fw::LifetimeToken alive, std::shared_ptr<SyncEngine> engine);

  fw::Router& router_;
  fw::ui::AppBar bar_;
  Gtk::Label off_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::LoadingSpinner refreshing_{24};
  SyncStatusCard status_;
  Gtk::Label heading_;
  fw::ui::LoadingSpinner conflictsLoading_{24};
  Gtk::Label conflictsError_;
  Gtk::Label conflictsEmpty_;
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL, 8};
  std::map<std::int64_t, ConflictCard*> cards_;
  std::vector<std::int64_t> order_;
  std::string cardsLanguage_;
  std::weak_ptr<SyncEngine> listEngine_;  // whose conflicts lastConflicts_ holds
  std::optional<std::vector<SyncConflict>> lastConflicts_;
  int pulls_ = 0;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
