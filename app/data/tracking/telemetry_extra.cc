#include "data/tracking/telemetry_extra.h"

namespace app {

std::string TelemetryExtra::label() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The magnitude as unsigned, so that the most negative number has one too.
  std::uint64_t rest = id < 0 ? 0 - static_cast<std::uint64_t>(id) : static_cast<std::uint64_t>(id);
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[rest % 16]);
    rest /= 16;
  } while (rest != 0);
  if (id < 0) digits.insert(digits.begin(), '-');
  if (digits.size() < 2) digits.insert(digits.begin(), 2 - digits.size(), '0');
  return "0x" + digits;
}

}  // namespace app
