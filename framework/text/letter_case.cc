/*
 * Case changes for UTF-8 text through GLib, and a separate byte-wise folding that keeps only ASCII
 * letters and digits.
 */
#include "text/letter_case.h"

#include <glib.h>

#include <memory>

namespace fw {

namespace {

std::string converted(std::string_view text, gchar* (*convert)(const gchar*, gssize)) {
  // With a length given, a NUL byte counts as invalid too, so the C string returned below cannot
  // be cut short by one from the input.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
  // GLib allocates the result, whose byte length may differ from the input's; g_free releases it
  // once the return has copied it.
  std::unique_ptr<gchar, decltype(&g_free)> out(convert(text.data(), static_cast<gssize>(text.size())), &g_free);
  return out.get();
}

}  // namespace

std::string upperCasedText(std::string_view text) { return converted(text, g_utf8_strup); }
std::string lowerCasedText(std::string_view text) { return converted(text, g_utf8_strdown); }

std::string foldedIdentifier(std::string_view text) {
  std::string folded;
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z')
      folded += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      folded += c;
  }
  return folded;
}

}  // namespace fw
