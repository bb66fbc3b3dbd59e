#pragma once

#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <array>
#include <string>

namespace fw::ui {

// The texts a date-range picker shows, in the caller's language.
struct DateRangeTexts {
  Glib::ustring startLabel;
  Glib::ustring endLabel;
  Glib::ustring confirm;
  Glib::ustring cancel;
  std::array<Glib::ustring, 12> months;   // January first
  std::array<Glib::ustring, 7> weekdays;  // Monday first
  Glib::ustring previousMonth;            // the tooltips of the month arrows
  Glib::ustring nextMonth;
};

// One month of days to pick from, weeks from Monday to Sunday (mirrored with the text
// direction), between two bounds: a day outside them cannot be pressed. Its heading shows
// the month and year between the arrows to the months before and after. Every day is a
// button: Tab reaches the grid, the arrow keys move between days, Enter or Space presses
// one. Widget names: <key>, <key>-month, <key>-previous, <key>-next, <key>-day-<d>.
class DayGrid : public Gtk::Box {
 public:
  DayGrid(const std::string& key, const DateRangeTexts& texts, Glib::Date first, Glib::Date last);

  // Shows the month of `day` with `day` marked as chosen.
  void setSelected(const Glib::Date& day);
  Glib::Date selected() const { return selected_; }
  // The month in view: its first day.
  Glib::Date shownMonth() const { return month_; }
  void showMonth(Glib::Date month);
  void showPrevious();
  void showNext();
  // Presses day `day` of the month in view, as a click would; false when it cannot be
  // pressed (outside the month or the bounds).
  bool press(int day);
  Glib::ustring heading() const { return heading_.get_text(); }
  // Names the months, the weekdays and the arrows anew, in another language.
  void setTexts(const DateRangeTexts& texts);
  // Only days from `first` to `last` can be pressed; the chosen day stays.
  void setBounds(Glib::Date first, Glib::Date last);

  sigc::signal<void(Glib::Date)>& signalPicked() { return signalPicked_; }

 private:
  void fill();

  std::string key_;
  std::array<Glib::ustring, 12> months_;
  Glib::Date first_;
  Glib::Date last_;
  Glib::Date month_;
  Glib::Date selected_;
  Gtk::Box head_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Button previous_;
  Gtk::Label heading_;
  Gtk::Button next_;
  Gtk::Grid days_;
  std::array<Gtk::Label, 7> weekdays_;
  std::array<Gtk::Button, 42> cells_;
  sigc::signal<void(Glib::Date)> signalPicked_;
};

// English names, for a grid whose owner names nothing.
DateRangeTexts englishDayTexts();

}  // namespace fw::ui
