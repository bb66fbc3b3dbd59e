/*
 * Formats delivery-note numbers and parses them back. The next number comes from parsing those in
 * use, keeping the highest sequence and formatting its successor with the clock's date; numbers
 * that do not parse are skipped, not reported.
 */
#include "data/concrete/domain/delivery_note_number.h"

#include "data/concrete/domain/iso_instant.h"

#include <text/trimmed_text.h>

#include <charconv>
#include <limits>
#include <regex>

namespace app {

namespace {

// Compiled once, on first use; "[0-9]" rather than "\d" so that no locale widens it.
const std::regex& noteShape() {
  static const std::regex shape("^BL-([0-9]{4})([0-9]{2})([0-9]{2})-([0-9]{4,})$");
  return shape;
}

// Only ASCII letters change: no other character upper-cases into the shape's letters.
std::string asciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

std::string formatDeliveryNote(const Glib::DateTime& date, std::int64_t sequence) {
  return "BL-" + std::to_string(date.get_year()) + zeroPadded(date.get_month(), 2) +
         zeroPadded(date.get_day_of_month(), 2) + "-" + zeroPadded(sequence, 4);
}

std::optional<std::int64_t> deliveryNoteSequence(const std::optional<std::string>& number) {
  if (!number) return std::nullopt;
  // Kept in a named variable because the match holds iterators into it, and match[4] is read after
  // the search.
  const std::string text = asciiUpper(fw::trimmedText(*number));
  std::smatch match;
  if (!std::regex_match(text, match, noteShape())) return std::nullopt;
  const std::string digits = match[4].str();
  std::int64_t sequence = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), sequence);
  // Digits that overflow give an error code, not an exception, and end up as none.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (sequence < 1) return std::nullopt;
  return sequence;
}

std::string nextDeliveryNoteNumber(const std::vector<std::optional<std::string>>& numbers, const LocalClock& now) {
  // Starting at 0 gives 0001 for an empty list; 0041 and 0007 in use give 0042, whatever their
  // order.
  std::int64_t highest = 0;
  for (const std::optional<std::string>& number : numbers) {
    const std::optional<std::int64_t> sequence = deliveryNoteSequence(number);
    // Leaving out the maximum keeps highest + 1 below within range, where signed overflow would be
    // undefined.
    if (sequence && *sequence < std::numeric_limits<std::int64_t>::max() && *sequence > highest) highest = *sequence;
  }
  return formatDeliveryNote(now(), highest + 1);
}

}  // namespace app
