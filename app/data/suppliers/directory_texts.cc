#include "data/suppliers/directory_texts.h"

#include "base/time/date_format.h"
#include "data/supply/supply_numbers.h"

namespace app::suppliers {

namespace {
constexpr const char* kDash = "\u2014";
}

std::string dirMoney(const std::optional<double>& amount) {
  return amount ? app::supply::formatDzd(*amount) : std::string(kDash);
}

std::string dirDay(const std::optional<Glib::DateTime>& time) {
  if (!time) return kDash;
  // The fields the date-time carries, read on this computer's clock.
  return "\u2066" + formatCalendarDay(time->get_year(), time->get_month(), time->get_day_of_month(), "en") + "\u2069";
}

}  // namespace app::suppliers
