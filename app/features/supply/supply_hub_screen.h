#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <string>

#include "components/view_slot.h"
#include "features/supply/supply_hub_tiles.h"

namespace fw {
class Router;
}

namespace app::supply {

// The way into purchasing and stock ("/supply"): one tile per area the user may open, in
// a fixed order, each with the live counter of what waits there; a grid from 900 pixels
// wide, one tile per row below. A pull on the list (or F5) reloads the counters; a summary
// that cannot be loaded only takes the badges away. With no tile left it says that
// nothing here is for the user's role.
// Widget names: supply-hub, supply-hub-bar, supply-hub-list, supply-hub-grid or
// supply-hub-column, supply-tile-<route>, supply-tile-badge-<route>, supply-empty.
class SupplyHubScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  SupplyHubScreen(fw::ProviderContainer& container, fw::Router& router);

 private:
  void build();
  Gtk::Widget& tileCard(const HubTile& tile, const std::string& language, bool wide);
  void onAllocated(Gtk::Allocation& allocation);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  ViewSlot body_;
  int layout_ = -1;  // the grid's columns, 0 for one tile per row, -1 before the first build
  fw::WidgetRef ref_;
};

}  // namespace app::supply
