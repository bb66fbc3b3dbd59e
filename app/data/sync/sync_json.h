#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>

namespace app {

// Decodes a stored JSON text; null for none and for text that is not JSON.
fw::Json decodeJsonText(const std::optional<std::string>& text);

// The row in an answer to a write: the answer itself when its "id" is `rowId`, else the
// first member that is an object with that "id"; none otherwise.
std::optional<fw::Json> rowFrom(const fw::Json& reply, std::string_view rowId);
// The row that a create made under the server's own id: the answer itself when its "id"
// is a non-empty string, else its only member that is an object whose "id" is a string;
// none otherwise. A numeric id never counts.
std::optional<fw::Json> createdRowFrom(const fw::Json& reply);

}  // namespace app
