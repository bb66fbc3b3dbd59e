#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/tabs.h>

namespace fw {
class ProviderContainer;
}

namespace app {

// The plant: three tabs, "Silos and stock", "Plant equipment" and "Trucks & pumps"
// (plant-tab-silos, plant-tab-equipment, plant-tab-engins), the first selected on opening.
// Alone it has a title bar "Plant" with the tab row under it; inside the planning home's
// EmbeddedSection the bar keeps only the tab row. Widget names: plant-screen, plant-bar.
class PlantScreen : public Gtk::Box {
 public:
  // The container must outlive the screen.
  explicit PlantScreen(fw::ProviderContainer& container);
  ~PlantScreen() override;

  fw::ui::Tabs& tabs() { return tabs_; }
  Gtk::Box& page(int index) { return pages_[index]; }

 private:
  void build();

  fw::ui::AppBar bar_;
  fw::ui::Tabs tabs_{"plant-tabs"};
  Gtk::Box pages_[3];
  fw::WidgetRef ref_;
  sigc::connection placed_;
};

}  // namespace app
