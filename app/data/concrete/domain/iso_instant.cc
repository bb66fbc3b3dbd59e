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
  const int micro = instant.get_microsecond();
  std::string text = isoUtcText(instant.to_unix() * 1000 + micro / 1000);
  if (micro % 1000 != 0) text.insert(text.size() - 1, zeroPadded(micro % 1000, 3));
  return text;
}

}  // namespace app
