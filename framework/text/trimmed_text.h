#pragma once

#include <string>
#include <string_view>

namespace fw {

// The text without the white space (any Unicode space) at either end. A text that is not
// valid UTF-8 is given back unchanged.
std::string trimmedText(std::string_view text);

}  // namespace fw
