#pragma once

#include <string_view>

namespace app {

// Change cursors are decimal integers of any size, compared as numbers; a text that is not
// a decimal integer counts as 0. Gives a negative number, zero or a positive number as `a`
// is smaller than, equal to or greater than `b`.
int compareCursors(std::string_view a, std::string_view b);

}  // namespace app
