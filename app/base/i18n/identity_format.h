#pragma once

#include <string>
#include <string_view>

// Texts that name a thing by its characters, which must never be reordered: a vehicle's
// plate and a phone number. Both keep their own order in every language; in Arabic they are
// wrapped in a left-to-right isolate, so that "10000-10-16" does not read "16-10-10000" and
// "+213 21 44 14 28" does not read "28 14 44 21 213+".
namespace app {

// The plate trimmed, with Arabic-Indic digits read as ASCII digits; "" for a blank plate.
std::string formatPlate(std::string_view plate, std::string_view language);

// The phone number as it is stored, trimmed, Arabic-Indic digits read as ASCII; an
// Algerian number in its international form (+213 and eight or nine digits) is grouped
// the country's way: "+213 21 44 14 28", "+213 5 55 12 34 56". "" for a blank number.
std::string formatPhone(std::string_view phone, std::string_view language);

}  // namespace app
