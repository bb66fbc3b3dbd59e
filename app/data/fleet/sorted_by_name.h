#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/local/name_key.h"
#include "json/json.h"

namespace app {

// A copy of the rows in the order of their names: the text form of "name" (absent as
// empty), lower-cased, compared by UTF-16 code units as the server's clients compare
// texts. Rows of equal names keep their order.
std::vector<fw::Json> sortedByName(std::vector<fw::Json> rows);

}  // namespace app
