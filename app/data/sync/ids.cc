#include "data/sync/ids.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace app {

namespace {

// sodium_init is safe to call from any thread and more than once; its outcome is kept
// so that the generator is set up on first use and shared afterwards.
bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::string newUuidV4() {
  if (!sodiumReady()) throw std::runtime_error("the secure random generator is unavailable");
  std::array<std::uint8_t, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);

  constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) id.push_back('-');
    id.push_back(kHex[bytes[i] >> 4]);
    id.push_back(kHex[bytes[i] & 0x0F]);
  }
  return id;
}

}  // namespace app
