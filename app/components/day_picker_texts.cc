/*
 * Starts from the kit's English texts and overwrites the month names, weekday names and arrow
 * labels, so the other labels stay English.
 */
#include "components/day_picker_texts.h"

#include <string>

#include "base/i18n/tr.h"
#include "base/time/short_month_name.h"
#include "data/production/calendar_strip_days.h"

namespace app {

fw::ui::DateRangeTexts dayPickerTexts(std::string_view language) {
  fw::ui::DateRangeTexts texts = fw::ui::englishDayTexts();
  // Months count from 1 and the array from 0, so March (3) goes to slot 2.
  for (int month = 1; month <= 12; ++month)
    texts.months[static_cast<std::size_t>(month - 1)] = std::string(shortMonthName(month, language));
  const auto& weekdays = weekdayAbbreviations(language);
  for (std::size_t day = 0; day < 7; ++day) texts.weekdays[day] = std::string(weekdays[day]);
  texts.previousMonth = tr("dayPickPreviousMonth", language);
  texts.nextMonth = tr("dayPickNextMonth", language);
  return texts;
}

}  // namespace app
