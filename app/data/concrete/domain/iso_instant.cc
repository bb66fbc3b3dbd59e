/*
 * Writes counters and instants as text of a fixed shape.
 */
#include "data/concrete/domain/iso_instant.h"

#include <stdexcept>

#include "data/local/store_time.h"

namespace app {

std::string zeroPadded(std::int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string isoUtcInstant(const Glib::DateTime& instant) {
  if (!instant) throw std::invalid_argument("no instant to send");
  // Integer division drops the rest: 2 s and 345678 µs give 2000 + 345 = 2345 ms.
  return isoUtcText(instant.to_unix() * 1000 + instant.get_microsecond() / 1000);
}

}  // namespace app
