#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <state/widget_ref.h>

#include <string>

#include "components/office/office_width.h"
#include "components/view_slot.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

class OfficeShortcuts;
class ValuationBody;

// "/supply/valuation": what the stock is worth, from the office load of the valuation (a
// saved copy under its banner): the loading view, the supply error panel whose retry
// refreshes, or the valuation page; the search text lives with the screen across
// refreshes. Keys: Ctrl+F, F5 and Ctrl+R only. The container must outlive the screen.
// Widget names: valuation-screen, valuation-bar, valuation-refresh.
class OfficeValuationScreen : public Gtk::Box {
 public:
  OfficeValuationScreen(fw::ProviderContainer& container, fw::Router& router);

  void refresh();
  OfficeShortcuts& shortcuts() { return *shortcuts_; }
  Gtk::Entry& searchField() { return search_; }

 private:
  void build();

  fw::ProviderContainer& container_;
  std::string language_;
  Gtk::Entry search_;
  ViewSlot body_;
  ValuationBody* shown_ = nullptr;
  OfficeShortcuts* shortcuts_ = nullptr;
  int builtWidth_ = -1;
  fw::WidgetRef ref_;
  OfficeWidthWatch width_;
};

}  // namespace app::office
