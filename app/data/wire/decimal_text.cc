/*
 * Writes reals as text, through the rounding helper or the JSON writer.
 */
#include "data/wire/decimal_text.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "base/i18n/number_format.h"
#include "json/json_text.h"

namespace app::wire {

std::string fixedDecimals(double value, int decimals) {
  // Only finite values have digits to round; the others go out in their text form.
  if (!std::isfinite(value)) return fw::textOf(nlohmann::ordered_json(value));
  return roundedDecimalDigits(value, decimals);
}

std::string shortestReal(double value) { return fw::textOf(nlohmann::ordered_json(value)); }

}  // namespace app::wire
