#pragma once

#include <string>

namespace app {

// The "tel:" link of a phone number as people write it: every character but the digits
// and "+" goes (spaces, dashes, dots, brackets), so a leading plus stays.
std::string telUri(const std::string& phone);

}  // namespace app
