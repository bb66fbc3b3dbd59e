#pragma once

#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "ui/action_button.h"
#include "ui/day_grid.h"

namespace fw::ui {

// A span of calendar days, both included.
struct DaySpan {
  Glib::Date start;
  Glib::Date end;

  bool operator==(const DaySpan& other) const { return start == other.start && end == other.end; }
};

// Chooses a start and an end day between `first` and `last` with two month grids side by
// side, the start's and the end's. A day outside the bounds is moved to the nearer bound;
// a start moved after the end takes the end with it, an end moved before the start takes
// the start with it, so the start is never after the end. Confirm (also Enter outside the
// buttons) emits signalConfirmed with the span; Cancel (also Escape) emits
// signalCancelled. Widget names: <key>, <key>-start-label, <key>-start (a DayGrid),
// <key>-end-label, <key>-end, <key>-summary, <key>-confirm, <key>-cancel.
class DateRangePicker : public Gtk::Box {
 public:
  DateRangePicker(const std::string& key, const DateRangeTexts& texts, Glib::Date first, Glib::Date last,
                  DaySpan initial);

  // The span as the grids stand.
  DaySpan span() const { return span_; }
  // Moves one end as a press on its grid would, keeping the rules above.
  void setStart(const Glib::Date& day);
  void setEnd(const Glib::Date& day);
  void confirm();
  void cancel();

  DayGrid& startGrid() { return start_; }
  DayGrid& endGrid() { return end_; }
  Gtk::Button& confirmButton() { return confirm_; }
  Gtk::Button& cancelButton() { return cancel_; }
  Glib::ustring summary() const { return summary_.get_text(); }

  sigc::signal<void(DaySpan)>& signalConfirmed() { return signalConfirmed_; }
  sigc::signal<void()>& signalCancelled() { return signalCancelled_; }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  void show();

  Glib::Date first_;
  Glib::Date last_;
  DaySpan span_;
  Gtk::Box calendars_{Gtk::ORIENTATION_HORIZONTAL, 16};
  Gtk::Box startColumn_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Box endColumn_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label startLabel_;
  Gtk::Label endLabel_;
  DayGrid start_;
  DayGrid end_;
  Gtk::Label summary_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 8};
  ActionButton cancel_;
  ActionButton confirm_;
  sigc::signal<void(DaySpan)> signalConfirmed_;
  sigc::signal<void()> signalCancelled_;
};

}  // namespace fw::ui
