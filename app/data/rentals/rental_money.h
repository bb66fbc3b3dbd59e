#pragma once

#include <optional>
#include <string>

#include "data/rentals/rental_notes.h"

namespace app {

// Rental money as the printed note writes it, whatever the locale: no decimals when the
// value is whole (halves away from zero), else two; groups of three digits parted by
// U+0020; a decimal comma; a leading "-" kept. None gives "".
std::string bonMoney(std::optional<double> value);

// The file name a note is shared under: "bon-" + number + ".pdf", the number keeping only
// its ASCII letters, digits, "-" and "_" (any other byte becomes "_"), "location" when
// it is empty.
std::string rentalNoteFileName(const RentalNote& note);

// The print job's name: `title`, "-" and the number, else the day, else "bon".
std::string rentalNoteJobName(const std::string& title, const RentalNote& note);

// The quantity a note prints: the billed `quantity`, else the volume for the volume basis
// or the days for any other, so that the printed line multiplies to its amount.
std::optional<double> rentalShownQuantity(const RentalNote& note);

}  // namespace app
