/*
 * Narrows a begin/end pair from both sides, one whole character at a time, then copies what is
 * left.
 */
#include "text/trimmed_text.h"

#include <glib.h>

namespace fw {

std::string trimmedText(std::string_view text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (!g_utf8_validate(begin, static_cast<gssize>(text.size()), nullptr)) return std::string(text);
  while (begin < end && g_unichar_isspace(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  while (end > begin) {
    // Steps back to the start of the last character, since a space such as U+3000 takes three
    // bytes.
    const char* last = g_utf8_find_prev_char(begin, end);
    if (!last || !g_unichar_isspace(g_utf8_get_char(last))) break;
    end = last;
  }
  return std::string(begin, end);
}

}  // namespace fw
