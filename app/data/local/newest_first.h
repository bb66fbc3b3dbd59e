#pragma once

#include <json/json.h>

#include <string_view>
#include <vector>

namespace app {

// The rows by the text of `key` (absent as empty, so last), greatest first, compared by
// UTF-16 code units as the server's lists order them; equal texts keep their order. For
// the ISO 8601 times of "createdAt" and the like, newest first.
std::vector<fw::Json> newestFirst(std::vector<fw::Json> rows, std::string_view key);

}  // namespace app
