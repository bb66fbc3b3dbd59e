/*
 * Draws one month at a time into a fixed set of 42 buttons. The month in view, the selected day
 * and the two bounds decide what is drawn, and the methods that change them end in fill(), which
 * redraws heading, arrows and cells. A click goes through press(), which only emits signalPicked_;
 * the mark moves when the owner answers with setSelected().
 */
#include "ui/day_grid.h"

#include <gtkmm/cssprovider.h>

#include <utility>

#include "ui/date_picker.h"
#include "ui/icon.h"
#include "ui/lucide.h"

namespace fw::ui {

namespace {

constexpr char kSelectedClass[] = "day-selected";
constexpr char kGridCss[] =
    "button { padding: 2px 4px; min-width: 30px; min-height: 26px; border-radius: 6px; }"
    " button.day-selected { background-image: none; background-color: #3987E5; color: #FFFFFF; }"
    " button.day-selected label { color: #FFFFFF; font-weight: bold; }";

// The compact look of the grid's buttons, shared by every grid.
const Glib::RefPtr<Gtk::CssProvider>& gridStyle() {
  static const Glib::RefPtr<Gtk::CssProvider> provider = [] {
    auto css = Gtk::CssProvider::create();
    css->load_from_data(kGridCss);
    return css;
  }();
  return provider;
}

// A provider on a widget's own style context does not reach other widgets, so each button is
// passed here.
void compact(Gtk::Widget& widget) {
  widget.get_style_context()->add_provider(gridStyle(), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

Glib::Date firstOfMonth(const Glib::Date& day) { return Glib::Date(1, day.get_month(), day.get_year()); }

}  // namespace

DayGrid::DayGrid(const std::string& key, const DateRangeTexts& texts, Glib::Date first, Glib::Date last)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), key_(key), months_(texts.months), first_(first), last_(last) {
  set_name(key);
  previous_.set_name(key + "-previous");
  next_.set_name(key + "-next");
  heading_.set_name(key + "-month");
  for (auto [button, glyph] : {std::pair{&previous_, lucide::chevronLeft}, std::pair{&next_, lucide::chevronRight}}) {
    button->set_relief(Gtk::RELIEF_NONE);
    compact(*button);
    button->add(*Gtk::make_managed<Icon>(glyph));
  }
  previous_.signal_clicked().connect([this] { showPrevious(); });
  next_.signal_clicked().connect([this] { showNext(); });
  // Mirrored in right-to-left text, with its arrows: the earlier month lies at the start.
  head_.pack_start(previous_, Gtk::PACK_SHRINK);
  head_.pack_start(heading_, Gtk::PACK_EXPAND_WIDGET);
  head_.pack_start(next_, Gtk::PACK_SHRINK);
  days_.set_row_homogeneous(true);
  days_.set_column_homogeneous(true);
  days_.set_row_spacing(2);
  days_.set_column_spacing(2);
  for (int column = 0; column < 7; ++column) {
    Gtk::Label& name = weekdays_[static_cast<std::size_t>(column)];
    name.get_style_context()->add_class("dim-label");
    days_.attach(name, column, 0);
  }
  // A cell's day is its index minus the blanks before the 1st, plus one: in a month starting on
  // Wednesday two cells are blank, so cell 2 is day 1 and cell 0 gives -1, which press() refuses.
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    Gtk::Button& cell = cells_[i];
    cell.set_relief(Gtk::RELIEF_NONE);
    compact(cell);
    // The day a cell shows follows the month in view.
    cell.signal_clicked().connect(
        [this, i] { press(static_cast<int>(i) - (static_cast<int>(month_.get_weekday()) - 1) + 1); });
    // Row 0 holds the weekday names, so cell 9 lands in column 2, row 2.
    days_.attach(cell, static_cast<int>(i % 7), static_cast<int>(i / 7) + 1);
  }
  pack_start(head_, Gtk::PACK_SHRINK);
  pack_start(days_, Gtk::PACK_SHRINK);
  selected_ = DatePicker::clampDay(first_, first_, last_);
  // Has to be set before setTexts(), whose fill() reads the month.
  month_ = firstOfMonth(selected_);
  show_all_children();
  setTexts(texts);
}

void DayGrid::setTexts(const DateRangeTexts& texts) {
  months_ = texts.months;
  for (std::size_t column = 0; column < weekdays_.size(); ++column) weekdays_[column].set_text(texts.weekdays[column]);
  previous_.set_tooltip_text(texts.previousMonth);
  next_.set_tooltip_text(texts.nextMonth);
  fill();
}

// The view and the mark stay put even when they fall outside; fill() only decides anew which days
// and arrows can be pressed.
void DayGrid::setBounds(Glib::Date first, Glib::Date last) {
  first_ = first;
  last_ = last < first ? first : last;
  fill();
}

DateRangeTexts englishDayTexts() {
  DateRangeTexts texts;
  texts.months = {"January", "February", "March",     "April",   "May",      "June",
                  "July",    "August",   "September", "October", "November", "December"};
  texts.weekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  texts.previousMonth = "Previous month";
  texts.nextMonth = "Next month";
  texts.confirm = "OK";
  texts.cancel = "Cancel";
  return texts;
}

// Neither checks the bounds nor emits signalPicked_. The day has to be valid, since its month and
// year are read.
void DayGrid::setSelected(const Glib::Date& day) {
  selected_ = day;
  month_ = firstOfMonth(day);
  fill();
}

void DayGrid::showMonth(Glib::Date month) {
  month = firstOfMonth(month);
  // A month counts when the bounds touch it at all: with 15 March to 10 May, March to May can be
  // shown and June is ignored.
  if (month < firstOfMonth(first_) || firstOfMonth(last_) < month) return;
  month_ = month;
  fill();
}

void DayGrid::showPrevious() {
  Glib::Date month = month_;
  // month_ is a 1st, so no day is cut off in a shorter month, as 31 March would be.
  month.subtract_months(1);
  showMonth(month);
}

void DayGrid::showNext() {
  Glib::Date month = month_;
  month.add_months(1);
  showMonth(month);
}

bool DayGrid::press(int day) {
  // Checked before the date is built, because a day such as 31 April would make it invalid.
  if (day < 1 || day > Glib::Date::get_days_in_month(month_.get_month(), month_.get_year())) return false;
  const Glib::Date picked(static_cast<Glib::Date::Day>(day), month_.get_month(), month_.get_year());
  if (picked < first_ || last_ < picked) return false;
  signalPicked_.emit(picked);
  return true;
}

void DayGrid::fill() {
  heading_.set_text(months_[static_cast<std::size_t>(month_.get_month()) - 1] + " " +
                    std::to_string(month_.get_year()));
  previous_.set_sensitive(firstOfMonth(first_) < month_);
  next_.set_sensitive(month_ < firstOfMonth(last_));
  // Monday is column 0; Glib counts Monday as 1 and Sunday as 7.
  const int offset = static_cast<int>(month_.get_weekday()) - 1;
  const int length = Glib::Date::get_days_in_month(month_.get_month(), month_.get_year());
  // Six weeks are enough for the longest case: 31 days starting on a Sunday end in cell 36.
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    Gtk::Button& cell = cells_[i];
    const int day = static_cast<int>(i) - offset + 1;
    auto style = cell.get_style_context();
    // The cells are reused, so a mark from the month shown before has to go first.
    style->remove_class(kSelectedClass);
    if (day < 1 || day > length) {
      // Blank cells stay in place, which keeps the six week rows in every month.
      cell.set_label("");
      cell.set_name(key_ + "-blank");
      cell.set_sensitive(false);
      cell.set_can_focus(false);
      continue;
    }
    const Glib::Date date(static_cast<Glib::Date::Day>(day), month_.get_month(), month_.get_year());
    cell.set_label(std::to_string(day));
    cell.set_name(key_ + "-day-" + std::to_string(day));
    const bool allowed = !(date < first_) && !(last_ < date);
    cell.set_sensitive(allowed);
    cell.set_can_focus(allowed);
    // Whole dates are compared, so 15 March chosen leaves 15 April unmarked.
    if (date == selected_) {
      style->add_class(kSelectedClass);
    }
  }
}

}  // namespace fw::ui
