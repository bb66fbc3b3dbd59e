/*
 * Ties a menu button to a month grid in its popover and keeps the taken date apart from the marked
 * one. Opening marks a day in the grid, presses move that mark, and only confirm() copies it into
 * date_ and emits signalChanged_. setDate() writes date_ too, but without the signal. After a
 * change to date_ or the format, refreshButton() has to run for the button to show it.
 */
#include "ui/date_picker.h"

#include "ui/lucide.h"
#include "ui/style_class.h"

namespace fw::ui {
namespace {

// The grid's bounds when the owner sets none.
const Glib::Date kEarliest(1, Glib::Date::JANUARY, 1900);
const Glib::Date kLatest(31, Glib::Date::DECEMBER, 2199);

// Pads with zeros on the left and never cuts: 7 at width 2 gives "07", while 2024 at width 2 stays
// "2024".
std::string padded(int value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

DatePicker::DatePicker(const std::string& key, const Glib::ustring& label, const Glib::ustring& confirmText,
                       const Glib::ustring& emptyText)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4),
      label_(label),
      grid_(key + "-calendar", englishDayTexts(), kEarliest, kLatest),
      confirm_(confirmText, ActionButton::Kind::text),
      icon_(lucide::calendar),
      emptyText_(emptyText),
      format_(&DatePicker::isoDay) {
  set_name(key);
  get_style_context()->add_class(style::datePicker);
  label_.set_name(key + "-label");
  label_.get_style_context()->add_class(style::fieldLabel);
  label_.set_xalign(0.0f);
  label_.set_mnemonic_widget(button_);
  confirm_.set_name(key + "-confirm");
  confirm_.set_halign(Gtk::ALIGN_END);
  popoverContent_.set_border_width(8);
  popoverContent_.pack_start(grid_, Gtk::PACK_SHRINK);
  popoverContent_.pack_start(confirm_, Gtk::PACK_SHRINK);
  // A popover is not reached by show_all_children(), so its content is made visible here.
  popoverContent_.show_all();
  popover_.add(popoverContent_);
  value_.set_name(key + "-value");
  value_.set_xalign(0.0f);
  buttonContent_.pack_start(icon_, Gtk::PACK_SHRINK);
  buttonContent_.pack_start(value_, Gtk::PACK_EXPAND_WIDGET);
  button_.set_name(key + "-button");
  button_.add(buttonContent_);
  button_.set_popover(popover_);
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(button_, Gtk::PACK_SHRINK);
  show_all_children();
  popover_.signal_show().connect([this] { onOpened(); });
  confirm_.signal_clicked().connect([this] { confirm(); });
  grid_.signalPicked().connect([this](Glib::Date day) { onPressed(day); });
  refreshButton();
}

Glib::ustring DatePicker::isoDay(const Glib::Date& date) {
  return padded(date.get_year(), 4) + "-" + padded(static_cast<int>(date.get_month()), 2) + "-" +
         padded(date.get_day(), 2);
}

void DatePicker::setDate(std::optional<Glib::Date> date) {
  date_ = date;
  refreshButton();
}

void DatePicker::setFormat(Format format) {
  // An empty function falls back to isoDay, so format_ can be called without a check.
  format_ = format ? std::move(format) : Format(&DatePicker::isoDay);
  refreshButton();
}

void DatePicker::setRange(std::optional<Glib::Date> first, std::optional<Glib::Date> last) {
  first_ = first;
  last_ = last;
  grid_.setBounds(first.value_or(kEarliest), last.value_or(kLatest));
  // The marked day stays where it is, so the button is judged again against the new range.
  confirm_.set_sensitive(allowed(grid_.selected()));
}

void DatePicker::setTexts(const DateRangeTexts& texts) { grid_.setTexts(texts); }

// Both ends belong to the range, and an empty end leaves that side open: with 10 May as first and
// no last, 3 May becomes 10 May and 20 June stays.
Glib::Date DatePicker::clampDay(const Glib::Date& day, const std::optional<Glib::Date>& first,
                                const std::optional<Glib::Date>& last) {
  if (first && day < *first) return *first;
  if (last && day > *last) return *last;
  return day;
}

bool DatePicker::allowed(const Glib::Date& day) const { return clampDay(day, first_, last_) == day; }

void DatePicker::onPressed(const Glib::Date& day) {
  // The day marked on opening counts too, so one press on it takes it at once.
  if (day == grid_.selected()) {
    confirm();
    return;
  }
  grid_.setSelected(day);
  confirm_.set_sensitive(allowed(day));
}

// Activating the menu button shows the popover, whose show signal runs onOpened().
void DatePicker::open() { button_.set_active(true); }

void DatePicker::onOpened() {
  Glib::Date shown = date_.value_or(Glib::Date());
  if (!date_ && openingDay_) shown = openingDay_();
  if (!date_ && !openingDay_) shown.set_time_current();
  shown = clampDay(shown, first_, last_);
  grid_.setSelected(shown);
  confirm_.set_sensitive(allowed(shown));
  grid_.grab_focus();
}

void DatePicker::confirm() {
  const Glib::Date picked = grid_.selected();
  if (!picked.valid() || !allowed(picked)) return;
  popover_.popdown();
  // Set before the signal, so that handlers reading date() get the new day.
  date_ = picked;
  refreshButton();
  signalChanged_.emit();
}

void DatePicker::refreshButton() { value_.set_text(date_ ? format_(*date_) : emptyText_); }

}  // namespace fw::ui
