#pragma once

#include <string>
#include <string_view>

namespace app {

// The text of a dictionary key in an explicit language, with the dictionary's fallbacks:
// the language's text, else the English text, else the key itself. Screens use the
// overload that watches the current locale; this one serves code that already holds the
// language.
std::string tr(std::string_view key, std::string_view language);

}  // namespace app
