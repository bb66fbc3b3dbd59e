#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// What the company form refuses before it sends, field by field: the message key under
// the field of `key` for the text typed into it, none when it passes. A blank field
// always passes (saving it clears the value). The two phones follow the fleet's phone
// rule; the tax number (NIF) is its 15 digits, spaces allowed between them and the
// country's Arabic digits read as digits. The other fields are taken as typed.
std::optional<std::string> clientCompanyFieldError(std::string_view key, std::string_view text);

}  // namespace app
