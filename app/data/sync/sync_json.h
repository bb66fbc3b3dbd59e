#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Lenient readers of the synchronisation answers: a member of an unexpected JSON type
// counts as empty, so that a server that sends a list where an object belongs (or the
// reverse) never makes a pull fail on content.

// The member when it is an object, else an empty object.
fw::Json asMap(const fw::Json& object, std::string_view key);
// The member's items that are objects, in order; no rows when it is not a list.
std::vector<fw::Json> rowList(const fw::Json& object, std::string_view key);
// As rowList, but the rows are moved out of the answer, which keeps the list's other
// items only; for answers too large to copy.
std::vector<fw::Json> takeRowList(fw::Json& object, std::string_view key);
// The member's items turned into text (a number as its decimal text), in order; no names
// when it is not a list.
std::vector<std::string> stringList(const fw::Json& object, std::string_view key);
// The member's text form; none when it is absent or null.
std::optional<std::string> memberText(const fw::Json& object, std::string_view key);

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
