#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// A phone number as typed in any of the country's habits, in its one international form:
// "+213" and the national number for an Algerian number, any other well-formed
// international number as written without its separators; none for everything else.
// Separators (white space, no-break and figure spaces, "-", U+2013, ".", brackets and
// "/", never "_") are dropped and Arabic-Indic and Eastern Arabic-Indic digits read as
// ASCII digits. A leading "00" (not "000") stands for "+"; after "+213" a trunk "0"
// before a national number is dropped, so that every spelling of one number is equal.
std::optional<std::string> normalizeAlgerianPhone(std::string_view text);

// The check of an optional phone field: none for a blank text or one that
// normalizeAlgerianPhone takes, else "driversPhoneInvalid". It gives no number: the
// caller that saves normalises again.
std::optional<std::string> algerianPhoneError(std::string_view text);

}  // namespace app
