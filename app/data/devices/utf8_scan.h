#pragma once

#include <glib.h>

#include <string_view>

namespace app {

// Calls `each` with every character of `text` and its bytes, in order. A byte that does
// not begin a valid UTF-8 character is passed alone, as the character U+FFFD.
template <class Each>
void forEachCharacter(std::string_view text, Each&& each) {
  std::size_t at = 0;
  while (at < text.size()) {
    const gunichar c = g_utf8_get_char_validated(text.data() + at, static_cast<gssize>(text.size() - at));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      each(static_cast<gunichar>(0xFFFD), text.substr(at, 1));
      ++at;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(g_unichar_to_utf8(c, nullptr));
    each(c, text.substr(at, length));
    at += length;
  }
}

// White space as a regular expression's "\s" reads it over Unicode: the space
// separators (a no-break space included), line and paragraph separators, the ASCII
// controls tab to carriage return, and the byte-order mark.
inline bool isUnicodeSpace(gunichar c) { return g_unichar_isspace(c) || c == 0xFEFF; }

}  // namespace app
