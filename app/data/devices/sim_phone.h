#pragma once

#include <string>
#include <string_view>

namespace app {

// A SIM number as typed, in international form: trimmed; white space (any Unicode
// space, a no-break space included), "-", ".", "(" and ")" removed; then "00…" becomes
// "+…", and an Algerian mobile number in national form ("0" then 5, 6 or 7 and eight
// digits) or without its "0" (nine digits from 5, 6 or 7) becomes "+213" and the nine
// digits. Digits are the ASCII "0" to "9" only. Anything else comes back cleaned; whether
// it is a valid number is the caller's question.
std::string normalizeSimPhone(std::string_view text);

// Whether a normalised SIM number is acceptable in international form: "+", a first
// digit 1 to 9, then 7 to 14 more ASCII digits, and nothing else.
bool isE164(std::string_view number);

}  // namespace app
