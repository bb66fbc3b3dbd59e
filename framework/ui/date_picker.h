#pragma once

#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "ui/action_button.h"
#include "ui/day_grid.h"
#include "ui/icon.h"

namespace fw::ui {

// A labelled date input: a button showing the chosen date that opens a month grid in a
// popover, named in the language its owner gives (setTexts; English otherwise), never in
// the desktop's. A press marks a day; the confirm button, or a second press on the marked
// day, takes it; Escape or a click outside leaves the date as it was. Widget names:
// <key>-label, <key>-button, <key>-value, <key>-calendar (the DayGrid), <key>-confirm.
class DatePicker : public Gtk::Box {
 public:
  using Format = std::function<Glib::ustring(const Glib::Date&)>;

  DatePicker(const std::string& key, const Glib::ustring& label, const Glib::ustring& confirmText,
             const Glib::ustring& emptyText);

  std::optional<Glib::Date> date() const { return date_; }
  void setDate(std::optional<Glib::Date> date);
  // How the button writes the date; "yyyy-MM-dd" unless told otherwise.
  void setFormat(Format format);
  // Only days from `first` to `last` (either open when none) can be taken; the calendar
  // opens on the allowed day nearest to the date when the date lies outside.
  void setRange(std::optional<Glib::Date> first, std::optional<Glib::Date> last);
  // The day the calendar opens on while no date is chosen (then kept inside the range);
  // today unless told.
  void setOpeningDay(std::function<Glib::Date()> openingDay) { openingDay_ = std::move(openingDay); }
  // The day itself when allowed, else the nearer end of the range.
  static Glib::Date clampDay(const Glib::Date& day, const std::optional<Glib::Date>& first,
                             const std::optional<Glib::Date>& last);

  // The day "yyyy-MM-dd" with Latin digits, whatever the locale.
  static Glib::ustring isoDay(const Glib::Date& date);

  // The month, weekday and arrow names of the grid.
  void setTexts(const DateRangeTexts& texts);

  // The calendar sign inside the button; shown unless told otherwise.
  void setIconShown(bool shown) {
    icon_.set_no_show_all(!shown);
    icon_.set_visible(shown);
  }

  void open();
  DayGrid& dayGrid() { return grid_; }
  Gtk::Button& confirmButton() { return confirm_; }
  sigc::signal<void()>& signalChanged() { return signalChanged_; }

 private:
  void onOpened();
  void confirm();
  void refreshButton();
  bool allowed(const Glib::Date& day) const;
  void onPressed(const Glib::Date& day);

  Gtk::Label label_;
  Gtk::Popover popover_;
  Gtk::Box popoverContent_{Gtk::ORIENTATION_VERTICAL, 8};
  DayGrid grid_;
  ActionButton confirm_;
  Gtk::MenuButton button_;
  Gtk::Box buttonContent_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Icon icon_;
  Gtk::Label value_;
  Glib::ustring emptyText_;
  Format format_;
  std::optional<Glib::Date> date_;
  std::optional<Glib::Date> first_;
  std::optional<Glib::Date> last_;
  std::function<Glib::Date()> openingDay_;
  sigc::signal<void()> signalChanged_;
};

}  // namespace fw::ui
