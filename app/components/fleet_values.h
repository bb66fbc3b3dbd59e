#pragma once

#include <glibmm/date.h>

#include <optional>
#include <string>
#include <string_view>

// Values of the fleet forms, written and read without the process's locale.
namespace app {

// The date part of a date or date-time text: "—" for none or an empty text, the text
// itself when it is shorter than 10 characters, else its first 10 characters.
std::string fleetDay(const std::optional<std::string>& text);

// Midnight UTC of the date's year, month and day, as "2024-05-01T00:00:00.000Z". Throws
// std::invalid_argument for a date that is not valid.
std::string fleetDayToIso(const Glib::Date& date);

// A decimal number typed by the user, as fw::typedDecimal reads it ("12,5" is 12.5);
// none for no text.
std::optional<double> fleetNumber(const std::optional<std::string>& text);

}  // namespace app
