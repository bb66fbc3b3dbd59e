#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/tabs.h>

#include "features/production/embedded_section.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

class PlanningClientsScreen;
class PlantScreen;
class ProductionBoardScreen;

// The screen of "/production": the title bar "Plant & production" with the tab row under
// it, and one EmbeddedSection holding the three pages in order: the production board, the
// plant and the planning customers, so that each page leaves out its own title. The board
// is selected on opening; only a tap on a tab changes the page (the pages do not follow a
// swipe). Widget names: planning-home, planning-home-bar, home-tab-board, home-tab-plant,
// home-tab-clients.
class PlanningHomeScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  PlanningHomeScreen(fw::ProviderContainer& container, fw::Router& router);

  fw::ui::Tabs& tabs() { return tabs_; }
  ProductionBoardScreen& board() { return *board_; }
  PlantScreen& plant() { return *plant_; }
  PlanningClientsScreen& clients() { return *clients_; }

 private:
  void retitle();

  fw::ui::AppBar bar_;
  fw::ui::Tabs tabs_{"planning-home-tabs"};
  EmbeddedSection section_;
  ProductionBoardScreen* board_;
  PlantScreen* plant_;
  PlanningClientsScreen* clients_;
  fw::WidgetRef ref_;
};

}  // namespace app
