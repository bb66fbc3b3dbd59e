/*
 * Looks up abbreviated month names in three fixed tables, with English as the fallback; all three
 * start at January, so one index serves them.
 */
#include "base/time/short_month_name.h"

#include <array>
#include <cstddef>

namespace app {

namespace {

constexpr std::array<const char*, 12> kEnMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kFrMonths{"janv.", "févr.", "mars", "avr.", "mai", "juin",
                                                "juil.", "août", "sept.", "oct.", "nov.", "déc."};
constexpr std::array<const char*, 12> kArMonths{"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
                                                "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};

}  // namespace

std::string_view shortMonthName(int month, std::string_view language) {
  // The month must be 1 or more: March, 3, gives index 2, and 13 wraps round to 0, January.
  const auto index = static_cast<std::size_t>((month - 1) % 12);
  if (language == "fr") return kFrMonths[index];
  if (language == "ar") return kArMonths[index];
  return kEnMonths[index];
}

}  // namespace app
