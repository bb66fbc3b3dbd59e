#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>

#include <optional>
#include <string>
#include <unordered_map>

#include "components/paged_list.h"
#include "components/view_slot.h"
#include "data/missions/mission_filter.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/missions": the missions of the effective organisation, filtered by one
// of seven status chips and a search applied on Enter (or at a rebuild), 100 a page with
// "Load more", pulled down to go back to the first page; the button of a new mission for
// a manager with an organisation. A card opens "/missions/<id>".
// Widget names: missions-screen, missions-bar, missions-chip-<status or "all">,
// missions-search, missions-list, missions-show-all, missions-create, and the cards'.
class MissionsScreen : public Gtk::Box {
 public:
  static constexpr int kPageSize = MissionFilter::kPageSize;

  // The container and the router must outlive the screen.
  MissionsScreen(fw::ProviderContainer& container, fw::Router& router);

  Gtk::Entry& searchField() { return search_; }
  // The request of the first page as the filters now stand.
  MissionRequest request() const;

 private:
  void build();
  void showClearIcon();
  void buildChips(const std::string& language);
  void buildList(const MissionRequest& request, const std::string& language);
  void showAll();
  void openCreate();
  static fw::Task<void> refresh(MissionsScreen* self, MissionRequest request);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar& bar_;
  std::string status_;
  std::optional<std::string> orgId_;
  PageCounts<MissionRequest> pages_;
  Gtk::Box chips_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Entry search_;
  Gtk::Overlay overlay_;
  ViewSlot list_;
  fw::ui::ActionButton create_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
