/*
 * Builds a truck's label from its name and plate, or from a shortened fallback when both are
 * blank.
 */
#include "data/fleet/truck_label.h"

#include <glib.h>

#include "text/trimmed_text.h"

namespace app {

namespace {

constexpr long kFallbackCharacters = 8;

// The first `count` characters of a UTF-8 text (all of it when it is shorter).
std::string firstCharacters(const std::string& text, long count) {
  // The GLib calls below need valid UTF-8, so other text is cut by bytes.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text.substr(0, count);
  if (g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) <= count) return text;
  // Safe to step forward by characters, since the text is known here to be longer than the count.
  const char* cut = g_utf8_offset_to_pointer(text.data(), count);
  return std::string(text.data(), cut);
}

}  // namespace

std::string truckLabel(const std::optional<std::string>& name, const std::optional<std::string>& plate,
                       const std::string& fallback) {
  const std::string n = fw::trimmedText(name.value_or(""));
  const std::string p = fw::trimmedText(plate.value_or(""));
  // "T1" and "AB-12" give "T1 · AB-12"; "AB-12" for both gives it once.
  if (!n.empty() && !p.empty() && n != p) return n + " \u00B7 " + p;
  if (!n.empty()) return n;
  if (!p.empty()) return p;
  return firstCharacters(fallback, kFallbackCharacters);
}

}  // namespace app
