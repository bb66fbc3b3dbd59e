/*
 * Picks a catalogue label by language and tests texts for content; a blank Arabic label goes
 * straight to the fallback, while a blank French one tries the English text first.
 */
#include "data/admin/admin_reading.h"

#include "text/trimmed_text.h"

namespace app::admin_reading {

bool hasContent(std::string_view text) { return !fw::trimmedText(text).empty(); }

std::string pickLabel(std::string_view language, const std::string& ar, const std::string& fr, const std::string& en,
                      const std::string& fallback) {
  const std::string* chosen = &en;
  if (language == "ar") {
    chosen = &ar;
  } else if (language == "fr") {
    chosen = hasContent(fr) ? &fr : &en;
  }
  return hasContent(*chosen) ? *chosen : fallback;
}

}  // namespace app::admin_reading
