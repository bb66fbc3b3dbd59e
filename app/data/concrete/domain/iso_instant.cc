#include "data/concrete/domain/iso_instant.h"

#include <stdexcept>

namespace app {

std::string zeroPadded(std::int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string isoUtcInstant(const Glib::DateTime& instant) {
  if (!instant) throw std::invalid_argument("no instant to send");
  const Glib::DateTime utc = instant.to_utc();
  const int micro = utc.get_microsecond();
  std::string text = zeroPadded(utc.get_year(), 4) + "-" + zeroPadded(utc.get_month(), 2) + "-" +
                     zeroPadded(utc.get_day_of_month(), 2) + "T" + zeroPadded(utc.get_hour(), 2) + ":" +
                     zeroPadded(utc.get_minute(), 2) + ":" + zeroPadded(utc.get_second(), 2) + "." +
                     zeroPadded(micro / 1000, 3);
  if (micro % 1000 != 0) text += zeroPadded(micro % 1000, 3);
  return text + "Z";
}

}  // namespace app
