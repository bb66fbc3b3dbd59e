#include "data/suppliers/directory_texts.h"

#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"

namespace app::suppliers {

namespace {
constexpr const char* kDash = "\u2014";
}

std::string dirMoney(const std::optional<double>& amount) {
  return amount ? app::supply::formatDzd(*amount) : std::string(kDash);
}

std::string dirDay(const std::optional<Glib::DateTime>& time) {
  std::string day = app::supply::formatDay(time);
  if (day == kDash) return day;
  return "\u2066" + day + "\u2069";
}

}  // namespace app::suppliers
