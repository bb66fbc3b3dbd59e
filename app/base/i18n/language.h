#pragma once

#include <array>
#include <string>
#include <string_view>

namespace app {

// The interface languages, in the order the language choices list them.
inline constexpr std::array<std::string_view, 3> supportedLanguages{"en", "fr", "ar"};

// The language of a desktop with nothing saved, and of every code we do not know.
inline constexpr std::string_view defaultLanguage = "ar";

// A language code from storage or from the server made safe to use: the code itself
// when it is exactly "en", "fr" or "ar" (compared as whole texts, case-sensitive, so
// "FR" and "en-US" are not), otherwise "ar".
std::string normalizeLanguage(std::string_view code);

}  // namespace app
