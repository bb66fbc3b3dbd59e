#pragma once

#include <string>
#include <string_view>

namespace app {

// A translated text with every `placeholder` (such as "{name}") replaced by `value`, left
// to right; a value that itself holds the placeholder is not filled again. An empty
// placeholder fills nothing.
std::string filledPlaceholder(std::string_view text, std::string_view placeholder, std::string_view value);

}  // namespace app
