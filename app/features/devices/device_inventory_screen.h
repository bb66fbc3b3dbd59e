#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>

#include <optional>
#include <string>
#include <unordered_map>

#include "components/paged_list.h"
#include "components/view_slot.h"
#include "data/devices/device_query.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/devices": the organisation's trackers, 200 to a page, filtered by
// status (four chips) and a search sent on Enter or cleared by its button (not while
// typing). Page counts are remembered per first-page request while the screen lives;
// pulling down goes back to one page. A card opens the tracker's sheet; a manager with an
// organisation adds trackers.
// Widget names: devices-screen, devices-bar, devices-status-<status or "all">,
// devices-search, devices-list, devices-add, and the cards' (device-card-<id>).
class DeviceInventoryScreen : public Gtk::Box {
 public:
  static constexpr int kPageSize = DeviceQuery::kPageSize;

  // The container and the router must outlive the screen.
  DeviceInventoryScreen(fw::ProviderContainer& container, fw::Router& router);

  // The request of the first page as the filters now stand.
  DeviceRequest request() const;
  Gtk::Entry& searchField() { return search_; }

  static fw::Task<void> refresh(DeviceInventoryScreen* self, DeviceRequest request);

 private:
  void build();
  void buildChips(const std::string& language);
  void buildList(const DeviceRequest& request, const std::string& language);
  void openCreate();
  void openDevice(const std::string& id);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar& bar_;
  std::string status_;
  bool manage_ = false;
  std::optional<std::string> orgId_;
  PageCounts<DeviceRequest> pages_;
  Gtk::Box filters_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::ScrolledWindow chipScroller_;
  Gtk::Box chips_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Entry search_;
  Gtk::Overlay overlay_;
  ViewSlot list_;
  fw::ui::ActionButton add_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
