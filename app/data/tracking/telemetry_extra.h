#pragma once

#include <cstdint>
#include <string>

namespace app {

// One extra element of a tracker's report: its element number and its raw value as
// hexadecimal text.
struct TelemetryExtra {
  std::int64_t id = 0;
  std::string hex;

  // "0x" and the element number in upper-case hexadecimal, at least two digits: 18 is
  // "0x12", 5 is "0x05".
  std::string label() const;

  bool operator==(const TelemetryExtra&) const = default;
};

}  // namespace app
