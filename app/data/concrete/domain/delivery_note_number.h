#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Delivery-note numbers "BL-" year month day "-" sequence, such as "BL-20260314-0042".
// The sequence runs across days: the next number is one above the highest sequence in
// use, whatever the dates inside the numbers.
namespace app {

// The current local date-time; injected so that tests fix the day.
using LocalClock = std::function<Glib::DateTime()>;

// The year (not padded), month and day of `date` as given, without zone conversion, and
// the sequence padded with "0" to four digits (five or more written in full).
std::string formatDeliveryNote(const Glib::DateTime& date, std::int64_t sequence);

// The sequence of a number: trimmed and upper-cased, it must match "^BL-(\d{4})(\d{2})
// (\d{2})-(\d{4,})$" with ASCII digits; none when it does not, when the sequence does not
// fit 64 bits, or when it is below 1.
std::optional<std::int64_t> deliveryNoteSequence(const std::optional<std::string>& number);

// Today's number (the clock's local date) with the sequence one above the highest among
// `numbers`, 1 when none has one. A number at the 64-bit maximum has no successor and is
// ignored, like one that does not parse.
std::string nextDeliveryNoteNumber(const std::vector<std::optional<std::string>>& numbers, const LocalClock& now);

}  // namespace app
