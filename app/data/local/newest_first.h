#pragma once

#include <json/json.h>

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The UTF-16 code units of a UTF-8 text, for the orders that the server defines on them
// (a text that is not UTF-8 gives its bytes as units).
std::u16string utf16Units(std::string_view text);
// The order of two UTF-8 texts by their UTF-16 code units (negative, 0, positive), without
// converting them: UTF-8 bytes sort as code points, which differ from code units only where
// a character beyond U+FFFF meets one of U+E000 to U+FFFF.
int compareUtf16(std::string_view a, std::string_view b);

// The rows by the text of `key` (absent as empty, so last), greatest first, compared by
// UTF-16 code units as the server's lists order them; equal texts keep their order. For
// the ISO 8601 times of "createdAt" and the like, newest first.
std::vector<fw::Json> newestFirst(std::vector<fw::Json> rows, std::string_view key);

}  // namespace app
