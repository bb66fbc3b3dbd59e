#pragma once

#include <string_view>

namespace app {

// A password's strength from 0 to 5, one point each for: at least 8 characters, at least
// 12, both an upper-case and a lower-case letter (A to Z, a to z), a digit (0 to 9), and
// any other character. Lengths count characters, not bytes.
int passwordStrength(std::string_view password);

}  // namespace app
