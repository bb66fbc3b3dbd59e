#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>
#include <gtkmm/togglebutton.h>
#include <state/provider_container.h>

#include <optional>
#include <string>
#include <vector>

#include "data/production/board_sheet_rules.h"

namespace app {

// Where a planned or loaded truck goes instead: one card per target order of the day
// (see divertTargets), the five reasons with a typed text for "other" (which takes the
// focus), and for a truck on the road or on site how much stayed at the first site. It
// sends nothing: "Divert" closes the enclosing modal with the DivertAnswer, enabled only
// when the answer is complete; Cancel, Escape and the close button close it with nothing.
// Widget names: divert-sheet, div-trip, div-no-target, div-to-<order id>,
// div-reason-<key>, div-reason-text, div-partial, div-kept-minus, div-kept-line,
// div-kept-plus, div-cancel, div-send.
class DivertSheet : public Gtk::Box {
 public:
  DivertSheet(fw::ProviderContainer& container, BoardTrip trip, std::vector<BoardOrder> orders);

  // The answer as it stands; none while it is not complete.
  std::optional<DivertAnswer> answer() const;

 private:
  void chooseTarget(const std::string& orderId);
  void chooseReason(const std::string& key);
  void setPartial(bool on);
  void step(double by);
  void refresh();

  BoardTrip trip_;
  std::vector<BoardOrder> targets_;
  std::string language_;
  std::optional<std::string> target_;
  std::string reason_;
  bool partial_ = false;
  double kept_ = 0;
  bool refreshing_ = false;

  std::vector<std::pair<std::string, Gtk::Button*>> targetCards_;
  std::vector<std::pair<std::string, Gtk::ToggleButton*>> reasonChips_;
  Gtk::Entry reasonText_;
  Gtk::Box partialRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Switch partialSwitch_;
  Gtk::Box stepper_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Button minus_{"\u2212"};
  Gtk::Label keptLine_;
  Gtk::Button plus_{"+"};
  Gtk::Button cancel_;
  Gtk::Button send_;
};

// Shows the sheet over the window of `context` and gives its answer, or none when it was
// cancelled or dismissed.
fw::Task<std::optional<DivertAnswer>> showDivertSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                      BoardTrip trip, std::vector<BoardOrder> orders);

}  // namespace app
