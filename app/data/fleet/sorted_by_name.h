#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace app {

// A copy of the rows in the order of their names: the text form of "name" (absent as
// empty), lower-cased, compared by UTF-16 code units as the server's clients compare
// texts. Rows of equal names keep their order.
std::vector<fw::Json> sortedByName(std::vector<fw::Json> rows);

// The one case-insensitive order of names and titles: the text lower-cased (Unicode),
// as UTF-16 code units; compare the keys with <. A text that is not valid UTF-8 sorts by
// its bytes after every valid one.
std::u16string caseInsensitiveKey(std::string_view text);

}  // namespace app
