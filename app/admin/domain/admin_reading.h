#pragma once

#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The member rules shared by the administration models. None fails on content.
namespace app::admin_reading {

// The member itself, untrimmed, when it is a string with something besides blanks;
// none for anything else (null, blank, a number, a list).
std::optional<std::string> nonBlankString(const fw::Json& object, std::string_view key);

// The entries of a list member that are strings of at least one character, in order,
// untrimmed; empty when the member is not a list.
std::vector<std::string> stringList(const fw::Json& object, std::string_view key);

// False only for the JSON value false.
bool flagNotFalse(const fw::Json& object, std::string_view key);

// A number truncated toward zero; 0 for anything else, a numeric string included.
std::int64_t count(const fw::Json& object, std::string_view key);

// The entries of a list member that are JSON objects, in order; empty otherwise.
std::vector<fw::Json> objectRows(const fw::Json& object, std::string_view key);

// A catalogue label in `language`: the Arabic text for "ar"; for "fr" the French text,
// or the English one when the French is blank; the English text otherwise. A blank
// choice gives `fallback`.
std::string pickLabel(std::string_view language, const std::string& ar, const std::string& fr, const std::string& en,
                      const std::string& fallback);

// Whether the text holds something besides white space.
bool hasContent(std::string_view text);

}  // namespace app::admin_reading
