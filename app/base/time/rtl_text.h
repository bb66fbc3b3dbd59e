#pragma once

#include <string>
#include <string_view>

// Rules for dates and digits inside right-to-left text. Texts are UTF-8.
namespace app {

// U+2066 LEFT-TO-RIGHT ISOLATE and U+2069 POP DIRECTIONAL ISOLATE, in UTF-8.
inline constexpr std::string_view leftToRightIsolate = "\u2066";
inline constexpr std::string_view popDirectionalIsolate = "\u2069";

// `text` between the two isolate marks, so that it reads left to right inside Arabic.
std::string isolateLeftToRight(std::string_view text);

// `text` with every date, optionally followed by a blank or "T" and hours and minutes
// (the pattern \d{4}-\d{2}-\d{2}(?:[ T]\d{2}:\d{2})? with ASCII digits, matches taken
// left to right without overlap), wrapped in the isolate marks.
std::string isolateDates(std::string_view text);

// `text` with the Arabic-Indic digits U+0660 to U+0669 and the Eastern Arabic-Indic
// (Persian) digits U+06F0 to U+06F9 replaced by the ASCII digits of the same value;
// every other character, and any byte that is not valid UTF-8, stays as it was.
std::string asciiDigits(std::string_view text);

}  // namespace app
