#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <state/provider_container.h>

#include <optional>
#include <string>
#include <vector>

#include "data/production/board_sheet_rules.h"

namespace app {

// One more load of an open order: the volume on the truck (a stepper of 0.5 from 0.5 to
// the chosen truck's capacity, else 12; it starts as quickBlStartVolume says) and the
// truck with its driver, from the day's trucks asked once when the sheet opens (the
// effective organisation read once, the day, now in UTC). It sends nothing: the confirm
// button, enabled once a truck is chosen, closes the enclosing modal with the
// QuickBlAnswer; Cancel, Escape and the close button close it with nothing. Widget names:
// quick-bl-sheet, qbl-order, qbl-minus, qbl-volume, qbl-plus, qbl-loading, qbl-failed,
// qbl-none, qbl-truck, qbl-cancel, qbl-confirm.
class QuickBlSheet : public Gtk::Box {
 public:
  // `issue`: the confirm button loads and issues the note ("Load & issue the BL") rather
  // than only planning the truck.
  QuickBlSheet(fw::ProviderContainer& container, BoardOrder order, std::string day, bool issue);

  double volume() const { return volume_; }
  const std::vector<TruckOption>& offered() const { return offered_; }

 private:
  static fw::Task<void> loadTrucks(QuickBlSheet* self, fw::LifetimeToken alive,
                                   fw::Task<std::vector<TruckOption>> asking);
  void showTrucks(std::vector<TruckOption> trucks);
  void showFailure();
  void chooseTruck(const std::string& id);
  void step(double by);
  void refresh();

  BoardOrder order_;
  std::string language_;
  double volume_;
  std::vector<TruckOption> offered_;
  std::optional<TruckOption> chosen_;
  bool filling_ = false;

  Gtk::Button minus_{"\u2212"};
  Gtk::Label volumeText_;
  Gtk::Button plus_{"+"};
  Gtk::Box truckPlace_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Spinner loading_;
  Gtk::Label failed_;
  Gtk::Label none_;
  Gtk::ComboBoxText trucks_;
  Gtk::Button cancel_;
  Gtk::Button confirm_;
  fw::Lifetime lifetime_;
};

// Shows the sheet over the window of `context` and gives its answer, or none when it was
// cancelled or dismissed.
fw::Task<std::optional<QuickBlAnswer>> showQuickBlSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                        BoardOrder order, std::string day, bool issue);

}  // namespace app
