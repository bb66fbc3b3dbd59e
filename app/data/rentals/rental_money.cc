/*
 * Turns a rental note's values into what is printed or shared: money text, file and job names, and
 * the quantity shown.
 */
#include "data/rentals/rental_money.h"

#include <json/json_numbers.h>

#include <cmath>
#include <cstdio>

namespace app {

std::string bonMoney(std::optional<double> value) {
  if (!value) return {};
  const double x = *value;
  const std::optional<std::int64_t> whole = fw::json::roundHalfAway(x);
  // 1500 is written without decimals and 1500.5 with two; a value for which no whole number comes
  // back also gets two.
  const int decimals = whole && static_cast<double>(*whole) == x ? 0 : 2;
  // Formatted by hand from the rounded hundredths, so no locale's separators creep in.
  const double scaled = std::round(std::fabs(x) * (decimals ? 100.0 : 1.0));
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", scaled);
  std::string all(digits);
  std::string fraction;
  // Padding to three digits keeps one before the comma: 0.05 is scaled to 5, padded to "005", then
  // split into "0" and ",05".
  if (decimals) {
    while (all.size() < 3) all.insert(all.begin(), '0');
    fraction = "," + all.substr(all.size() - 2);
    all.erase(all.size() - 2);
  }
  std::string grouped;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // A space goes in where the digits left are a multiple of three: "1234567" is parted before
    // "2" and "5", giving "1 234 567".
    if (i > 0 && (all.size() - i) % 3 == 0) grouped += ' ';
    grouped += all[i];
  }
  // The sign depends on the rounded value too, so -0.004 prints "0,00" and not "-0,00".
  const bool negative = x < 0 && (scaled > 0);
  return (negative ? "-" : "") + grouped + fraction;
}

std::string rentalNoteFileName(const RentalNote& note) {
  std::string safe;
  // Works byte by byte, so a two-byte UTF-8 letter such as "é" becomes two underscores.
  for (unsigned char c : note.number) {
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    safe += kept ? static_cast<char>(c) : '_';
  }
  return "bon-" + (safe.empty() ? std::string("location") : safe) + ".pdf";
}

std::string rentalNoteJobName(const std::string& title, const RentalNote& note) {
  std::string reference = note.number;
  if (reference.empty()) reference = note.day();
  if (reference.empty()) reference = "bon";
  return title + "-" + reference;
}

std::optional<double> rentalShownQuantity(const RentalNote& note) {
  if (note.quantity) return note.quantity;
  if (note.basis == "volume") return note.volumeM3;
  if (note.days) return static_cast<double>(*note.days);
  return std::nullopt;
}

}  // namespace app
