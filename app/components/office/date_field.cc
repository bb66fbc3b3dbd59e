/*
 * Joins a day picker, a clear button and a calendar sign around one optional day. Picking and
 * clearing both store the day, bring the widgets in line through showValue and then report to the
 * callback. setValue does the same without the report.
 */
#include "components/office/date_field.h"

#include <glibmm/datetime.h>
#include <ui/lucide.h>

#include "base/i18n/tr.h"
#include "base/time/date_format.h"
#include "components/day_picker_texts.h"
#include "components/fixed_style.h"

namespace app::office {

namespace {

std::string dayText(const Glib::Date& day, const std::string& language) {
  return formatCalendarDay(day.get_year(), static_cast<int>(day.get_month()), day.get_day(), language);
}

}  // namespace

std::pair<Glib::Date, Glib::Date> DateField::rangeFor(int year) {
  // The year 2025 gives 1 January 2020 to 1 January 2030, so the last year offers its first day
  // only.
  return {Glib::Date(1, Glib::Date::JANUARY, static_cast<Glib::Date::Year>(year - 5)),
          Glib::Date(1, Glib::Date::JANUARY, static_cast<Glib::Date::Year>(year + 5))};
}

DateField::DateField(const std::string& key, const std::string& language, const std::string& label,
                     std::optional<Glib::Date> value, std::function<void(std::optional<Glib::Date>)> onChanged,
                     bool clearable)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4),
      value_(value),
      onChanged_(std::move(onChanged)),
      clearable_(clearable),
      picker_(key, label, tr("ffPickDay", language), "—"),
      clear_(fw::ui::lucide::x, tr("offClear", language)),
      sign_(fw::ui::lucide::calendar) {
  set_name(key);
  picker_.set_name(key + "-picker");
  picker_.setTexts(dayPickerTexts(language));
  // The language is captured by value, because the picker keeps this function after the
  // constructor's arguments have gone.
  picker_.setFormat([language](const Glib::Date& day) { return Glib::ustring(dayText(day, language)); });
  picker_.setIconShown(false);
  Glib::Date today;
  today.set_time_current();
  // Worked out once, when the field is built, so a field kept over New Year keeps its old range.
  const auto [first, last] = rangeFor(today.get_year());
  picker_.setRange(first, last);
  picker_.signalChanged().connect([this] {
    // Stored before the callback runs, so value() already gives the new day inside it.
    value_ = picker_.date();
    showValue();
    if (onChanged_) onChanged_(value_);
  });
  clear_.set_name(key + "-clear");
  clear_.set_valign(Gtk::ALIGN_END);
  clear_.signal_clicked().connect([this] {
    value_.reset();
    showValue();
    if (onChanged_) onChanged_(std::nullopt);
  });
  sign_.set_name(key + "-calendar-sign");
  sign_.set_valign(Gtk::ALIGN_END);
  sign_.set_margin_bottom(8);
  pack_start(picker_, Gtk::PACK_EXPAND_WIDGET);
  pack_end(clear_, Gtk::PACK_SHRINK);
  pack_end(sign_, Gtk::PACK_SHRINK);
  picker_.show();
  // Without this a parent's show_all would reveal the button and the sign together.
  clear_.set_no_show_all(true);
  sign_.set_no_show_all(true);
  showValue();
}

void DateField::setValue(std::optional<Glib::Date> value) {
  value_ = value;
  showValue();
}

void DateField::showValue() {
  picker_.setDate(value_);
  // One of the two is visible at a time. A field that is not clearable shows the sign even while
  // it holds a day.
  const bool clearing = clearable_ && value_.has_value();
  clear_.set_visible(clearing);
  sign_.set_visible(!clearing);
}

}  // namespace app::office
