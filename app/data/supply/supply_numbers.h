#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one supply way of writing and reading quantities and dinars. Locale-free: a French
// or Arabic desktop changes neither the point of a quantity nor the comma of an amount.
// Roundings are made on the stored binary value with ties away from zero, and the minus
// sign is decided after rounding, so nothing is ever shown as "-0".
namespace app::supply {

// A whole number without grouping ("12", "-3"); otherwise at most three decimals after a
// point, trailing zeros dropped ("2.5", "0.333", 1.0004 -> "1").
std::string formatQty(double value);

// Dinars: the whole part grouped by threes with U+202F, a decimal comma and two decimals
// unless they are "00", then " DA", the one way every screen names the dinar ("1 234,50 DA",
// "-1 500 DA", 0.125 -> "0,13 DA").
std::string formatDzd(double value);

// A typed quantity: Arabic-Indic digits read as ASCII, trimmed, commas read as points,
// blanks (U+0020) removed; none for an empty text or one that is not a finite decimal
// number. A thousands comma is not understood ("1,234.5" gives none).
std::optional<double> parseQuantity(std::string_view text);

}  // namespace app::supply
