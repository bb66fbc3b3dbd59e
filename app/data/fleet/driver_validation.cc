#include "data/fleet/driver_validation.h"

#include <glib.h>
#include <text/trimmed_text.h>

namespace app {

namespace {

constexpr std::size_t kMaxNameUnits = 100;

// The UTF-16 code units of well-formed UTF-8 text: one per character, two above U+FFFF.
std::size_t utf16Units(const std::string& text) {
  std::size_t units = 0;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) units += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
  return units;
}

}  // namespace

std::optional<std::string> driverNameError(std::string_view name) {
  const std::string trimmed = fw::trimmedText(name);
  if (!g_utf8_validate(trimmed.data(), static_cast<gssize>(trimmed.size()), nullptr))
    return std::string("driversNameReq");
  const std::size_t units = utf16Units(trimmed);
  if (units >= 1 && units <= kMaxNameUnits) return std::nullopt;
  return std::string("driversNameReq");
}

}  // namespace app
