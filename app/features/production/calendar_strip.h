#pragma once

#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <functional>
#include <string>
#include <vector>

namespace app {

// The board's seven days around the selected one, each with its weekday, its day of the
// month and its planned volume from the production calendar of its month (at most two
// months watched; a month still loading or failed adds nothing). The selected day is
// filled amber, today (the computer's clock) has an amber border. A click hands `onPick`
// that calendar day at the selected wall time. Widget names: calendar-strip,
// cal-cell-<yyyy-MM-dd>.
class CalendarStrip : public Gtk::Box {
 public:
  struct Cell {
    std::string ymd;
    std::string weekday;
    std::string dayOfMonth;
    std::string volume;
    bool selected = false;
    bool today = false;
  };

  // The container must outlive the strip.
  CalendarStrip(fw::ProviderContainer& container, Glib::DateTime selected,
                std::function<void(Glib::DateTime day)> onPick);

  const std::vector<Cell>& cells() const { return cells_; }

 private:
  void build();

  Glib::DateTime selected_;
  std::function<void(Glib::DateTime)> onPick_;
  std::vector<Cell> cells_;
  fw::WidgetRef ref_;
};

}  // namespace app
