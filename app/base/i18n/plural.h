#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// The text of a count in `language` with the plural form that the count takes: the key
// `stem` + "One" for exactly one (in French also for zero), `stem` + "Two" for two in
// Arabic, `stem` + "Few" for 3 to 10 in Arabic, and `stem` + "Other" otherwise; a form the
// dictionary does not hold falls back to "Other". Its "{n}" becomes the number, isolated
// in Arabic as every number is ("1 order", "2 orders", "1 commande", "0 commande").
std::string pluralText(std::string_view stem, std::int64_t count, std::string_view language);

}  // namespace app
