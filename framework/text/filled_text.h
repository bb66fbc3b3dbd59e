#pragma once

#include <string>
#include <string_view>

namespace fw {

// `text` with every `placeholder` (such as "{name}") replaced by `value`, left to right;
// a placeholder that the value itself brings is not replaced again.
std::string filled(std::string_view text, std::string_view placeholder, std::string_view value);

}  // namespace fw
