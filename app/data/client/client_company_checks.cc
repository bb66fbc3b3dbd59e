/*
 * Checks one company form field by its key and returns a message key for the error, or none; keys
 * without a rule of their own pass.
 */
#include "data/client/client_company_checks.h"

#include <glib.h>
#include <text/trimmed_text.h>

#include <cstddef>

#include "data/fleet/algerian_phone.h"

namespace app {

namespace {

constexpr std::size_t kTaxIdDigits = 15;

// Whether the text is kTaxIdDigits digits and white space between them.
bool isTaxId(std::string_view text) {
  // The walk below steps by UTF-8 lead bytes and could run past the end on malformed text.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
  std::size_t digits = 0;
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); p < end; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (g_unichar_isspace(c) || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR) continue;
    // Digits of other scripts count too; a letter or hyphen fails at once.
    if (g_unichar_digit_value(c) < 0) return false;
    ++digits;
  }
  return digits == kTaxIdDigits;
}

}  // namespace

std::optional<std::string> clientCompanyFieldError(std::string_view key, std::string_view text) {
  // Blank is accepted for every key, so this does not enforce required fields.
  if (fw::trimmedText(text).empty()) return std::nullopt;
  if (key == "phone" || key == "contactPhone")
    return algerianPhoneError(text) ? std::optional<std::string>("coPhoneInvalid") : std::nullopt;
  if (key == "taxId") return isTaxId(text) ? std::nullopt : std::optional<std::string>("coNifInvalid");
  return std::nullopt;
}

}  // namespace app
