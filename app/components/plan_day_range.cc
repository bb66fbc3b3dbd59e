/*
 * Turns ISO-like text into calendar days and back. shiftPlanDay() parses through planDayOf(),
 * moves the date and formats it again, so a text that planDayOf() rejects cannot be shifted.
 */
#include "components/plan_day_range.h"

#include <ui/date_picker.h>

#include <cstdio>

namespace app {

Glib::Date dayOfDateTime(const Glib::DateTime& dateTime) {
  return Glib::Date(dateTime.get_day_of_month(), Glib::Date::Month(dateTime.get_month()), dateTime.get_year());
}

std::optional<Glib::Date> planDayOf(const std::string& text) {
  int year = 0, month = 0, dayOfMonth = 0;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Scanning stops after the two day digits, so "2024-03-05T10:00" also gives 5 March.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &year, &month, &dayOfMonth) != 3) return std::nullopt;
  // The month range is tested before the cast to Glib::Date::Month; valid_dmy() then rejects days
  // such as 2024-02-30.
  if (month < 1 || month > 12 || !Glib::Date::valid_dmy(dayOfMonth, Glib::Date::Month(month), year))
    return std::nullopt;
  return Glib::Date(dayOfMonth, Glib::Date::Month(month), year);
}

std::optional<std::string> shiftPlanDay(const std::string& day, int days) {
  std::optional<Glib::Date> parsed = planDayOf(day);
  if (!parsed) return std::nullopt;
  if (days >= 0)
    parsed->add_days(days);
  else
    parsed->subtract_days(-days);
  return fw::ui::DatePicker::isoDay(*parsed).raw();
}

}  // namespace app
