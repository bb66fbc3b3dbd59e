#include "base/i18n/number_format.h"
#include "base/i18n/unit_pair.h"

#include <text/trimmed_text.h>

#include <array>
#include <charconv>
#include <cmath>

#include "base/i18n/tr.h"
#include "base/time/bidi_isolate.h"
#include "base/time/rtl_text.h"

namespace app {
namespace {

// Adds one unit in the last place to a text of digits (and at most one "."), carrying
// to the left; "9.9" becomes "10.0".
void incrementDigits(std::string& digits) {
  for (auto i = digits.size(); i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] < '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

bool allZeros(std::string_view digits) { return digits.find_first_not_of("0.") == std::string_view::npos; }

// roundedDecimalDigits without a sign on a value that rounds to zero, trailing zeros and
// a bare point dropped.
std::string trimmedDecimal(double value, int decimals) {
  std::string text = roundedDecimalDigits(value, decimals);
  if (!std::isfinite(value)) return text;
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (text.front() == '-' && allZeros(std::string_view(text).substr(1))) text.erase(0, 1);
  return text;
}

std::string withDecimalMark(std::string text, char mark) {
  if (const auto point = text.find('.'); point != std::string::npos) text[point] = mark;
  return text;
}

char decimalMarkOf(std::string_view language) { return language == "fr" ? ',' : '.'; }

std::string numberIn(std::string_view language, const std::string& text) { return isolatedIn(language, text); }

std::string pairIn(std::string_view language, std::string text) {
  return language == "ar" ? isolateFirstStrong(text) : text;
}

// The whole part grouped by three with U+202F NARROW NO-BREAK SPACE, which never breaks a
// line inside an amount.
std::string grouped(std::string_view whole) {
  std::string out;
  const std::size_t lead = whole.size() % 3;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i != 0 && (i + 3 - lead) % 3 == 0) out += "\u202F";
    out += whole[i];
  }
  return out;
}

struct UnitKey {
  std::string_view unit;
  std::string_view key;
};

// Units as stores and records spell them, and their dictionary keys.
constexpr std::array<UnitKey, 21> kUnitKeys{{{"pcs", "unitPieces"},
                                             {"pc", "unitPieces"},
                                             {"pce", "unitPieces"},
                                             {"kg", "unitKilograms"},
                                             {"t", "unitTonnes"},
                                             {"m3", "unitCubicMetres"},
                                             {"m³", "unitCubicMetres"},
                                             {"l", "unitLitres"},
                                             {"L", "unitLitres"},
                                             {"m", "unitMetres"},
                                             {"mm", "unitMillimetres"},
                                             {"km", "unitKilometres"},
                                             {"km/h", "unitKilometresPerHour"},
                                             {"min", "unitMinutes"},
                                             {"s", "unitSeconds"},
                                             {"h", "unitHours"},
                                             {"max", "unitMaximum"},
                                             {"MPa", "unitMegapascals"},
                                             {"kN", "unitKilonewtons"},
                                             {"DA", "unitDinars"},
                                             {"DZD", "unitDinars"}}};

}  // namespace

std::string roundedDecimalDigits(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (decimals < 0) decimals = 0;
  const bool negative = value < 0;  // a negative value keeps its sign even when it rounds to zero
  // Every finite double has an exact decimal form with at most 1074 digits after the
  // point, so this is the value itself, not a rounding of it.
  std::array<char, 1500> buffer{};
  auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed, 1074);
  if (error != std::errc()) return "NaN";
  std::string exact(buffer.data(), end);
  const auto point = exact.find('.');
  std::string kept = exact.substr(0, point + (decimals > 0 ? 1 + decimals : 0));
  // The first dropped digit decides: 5 and above (a tie included) rounds away from zero.
  const std::size_t firstDropped = point + 1 + decimals;
  if (firstDropped < exact.size() && exact[firstDropped] >= '5') incrementDigits(kept);
  return (negative ? "-" : "") + kept;
}

std::string formatNumber(std::int64_t value, std::string_view language) {
  return numberIn(language, std::to_string(value));
}

std::string plainDecimal(double value, int maxDecimals, std::string_view language) {
  return withDecimalMark(trimmedDecimal(value, maxDecimals), decimalMarkOf(language));
}

std::string formatFixedDecimal(double value, int decimals, std::string_view language) {
  return numberIn(language, withDecimalMark(roundedDecimalDigits(value, decimals), decimalMarkOf(language)));
}

std::string formatDecimal(double value, int maxDecimals, std::string_view language) {
  return numberIn(language, plainDecimal(value, maxDecimals, language));
}

std::string formatAmount(double value, std::string_view language, std::string_view currency) {
  std::string digits = roundedDecimalDigits(value, 2);
  if (!std::isfinite(value)) return numberIn(language, digits);
  const bool negative = digits.front() == '-';
  if (negative) digits.erase(0, 1);
  const auto point = digits.find('.');
  const std::string cents = digits.substr(point + 1);
  std::string text = (negative && !allZeros(digits)) ? "-" : "";
  text += grouped(std::string_view(digits).substr(0, point));
  if (cents != "00") text += "," + cents;
  const std::string code = fw::trimmedText(currency);
  text += ' ';
  text += (code.empty() || code == "DZD" || code == "DA") ? tr("unitDinars", language) : code;
  return pairIn(language, text);
}

std::string unitLabel(std::string_view unit, std::string_view language) {
  const std::string name = fw::trimmedText(unit);
  for (const UnitKey& entry : kUnitKeys)
    if (entry.unit == name) return tr(entry.key, language);
  return name;
}

std::string withUnit(const std::string& number, std::string_view unit, std::string_view language) {
  const std::string label = unitLabel(unit, language);
  if (label.empty()) return numberIn(language, number);
  return pairIn(language, number + " " + label);
}

std::string formatQuantity(double value, std::string_view unit, std::string_view language, int maxDecimals) {
  return withUnit(plainDecimal(value, maxDecimals, language), unit, language);
}

std::string formatDistance(double kilometres, std::string_view language) {
  if (std::isfinite(kilometres) && std::fabs(kilometres) < 1.0) {
    const double metres = std::round(kilometres * 1000.0);
    if (std::fabs(metres) < 1000.0) return formatQuantity(metres, "m", language, 0);
  }
  return formatQuantity(kilometres, "km", language, 1);
}

std::string formatSpeed(double kmh, std::string_view language) { return formatQuantity(kmh, "km/h", language, 0); }

std::string formatDuration(std::int64_t minutes, std::string_view language) {
  if (minutes < 0) minutes = 0;
  const std::int64_t hours = minutes / 60;
  const std::int64_t rest = minutes % 60;
  std::string text;
  if (hours == 0) {
    text = std::to_string(rest) + " " + unitLabel("min", language);
  } else {
    text = std::to_string(hours) + " " + unitLabel("h", language);
    if (rest != 0)
      text += std::string(" ") + (rest < 10 ? "0" : "") + std::to_string(rest) + " " + unitLabel("min", language);
  }
  return pairIn(language, text);
}

}  // namespace app
