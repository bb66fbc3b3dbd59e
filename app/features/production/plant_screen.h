#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/tabs.h>

#include <optional>
#include <string>

#include "data/production/plant_data.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The plant screen's rules. A decimal as typed, "12,5" or "12.5" whatever the desktop's
// locale (fw::typedDecimal).
std::optional<double> decimalInput(const std::string& text);
// The silo's fill between 0 and 1; 0 without a capacity.
double siloFill(const BoardMaterial& silo);
// At or below its threshold, or short for the day.
bool siloLow(const BoardMaterial& silo);
// "12.3 / 40 t", kept in that order in any direction.
std::string siloLevelLine(const BoardMaterial& silo, std::string_view language);
// The check's date and time on the organisation's clock, or "—".
std::string lastCheckText(const std::optional<Glib::DateTime>& at, std::string_view zone, std::string_view language);

// The plant: three tabs, "Silos and stock", "Plant equipment" and "Trucks & pumps"
// (plant-tab-silos, plant-tab-equipment, plant-tab-engins), the first selected on opening.
// Alone it has a title bar "Plant" with the tab row under it; inside the planning home's
// EmbeddedSection the bar keeps only the tab row. The silos: a card each ("silo-" + id,
// its bar silo-<id>-bar wearing "low" when at or below its threshold, its level line
// silo-<id>-level, silo-<id>-history for everyone and silo-<id>-restock for plant
// managers), plant-add-silo for plant managers; the equipment: a card each ("equipment-"
// + id, its line equipment-<id>-line, its icon equipment-<id>-icon wearing "down",
// "warning" or "ok"), equipment-<id>-check for users who may record checks. Each list
// (plant-silos-list, plant-equipment-list) pulled down past its top loads again, unless
// it is loading already; while it does, a thin bar (plant-silos-reloading,
// plant-equipment-reloading) runs above the rows it keeps, and a failed load shows
// load-failed in their place. Widget names: plant-screen, plant-bar,
// plant-silos-loading, plant-silos-none, plant-equipment-loading, plant-equipment-none,
// load-failed.
class PlantScreen : public Gtk::Box {
 public:
  // The container must outlive the screen.
  explicit PlantScreen(fw::ProviderContainer& container);
  ~PlantScreen() override;

  fw::ui::Tabs& tabs() { return tabs_; }
  Gtk::Box& page(int index) { return pages_[index]; }

  // Asks for a new silo and creates it.
  fw::Task<void> addSilo();
  // Records a delivery into `silo` through the restock action.
  fw::Task<void> restock(BoardMaterial silo);
  // Asks for the state of `equipment` and records the check.
  fw::Task<void> check(PlantEquipment equipment);

 private:
  void build();
  void buildSilos(const std::string& language);
  void buildEquipment(const std::string& language);

  fw::ui::AppBar bar_;
  fw::ui::Tabs tabs_{"plant-tabs"};
  Gtk::Box pages_[3];
  fw::ProviderContainer& container_;
  Gtk::Overlay silos_;
  Gtk::Box siloSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::ActionButton addSilo_;
  Gtk::Box equipmentSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  // Whether each list is loading now: a pull then asks nothing more.
  bool silosLoading_ = false;
  bool equipmentLoading_ = false;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
  sigc::connection placed_;
};

}  // namespace app
