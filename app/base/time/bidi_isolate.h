#pragma once

#include <string>
#include <string_view>

// The isolates that keep a value in one piece inside text of the other direction (see
// rtl_text.h for the left-to-right one). Texts are UTF-8.
namespace app {

// U+2068 FIRST STRONG ISOLATE: the isolate takes the direction of its first strong letter.
inline constexpr std::string_view firstStrongIsolate = "\u2068";

// `text` between left-to-right isolate marks in Arabic ("ar"), unchanged in any other
// language: the form of numbers, plates, phones and dates on every screen.
std::string isolatedIn(std::string_view language, std::string_view text);

// `text` between U+2068 and U+2069: kept together, in the direction of its first letter
// ("9 م³" reads right to left as one piece, "9 m³" left to right).
std::string isolateFirstStrong(std::string_view text);

}  // namespace app
