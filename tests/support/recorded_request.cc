/*
 * Looks up recorded headers and query values, and decodes form text into ordered pairs. Pairs are
 * split before their halves are decoded, so an escaped "&" or "=" stays part of the data.
 */
#include "support/recorded_request.h"

#include <glib.h>

namespace testsupport {

namespace {

std::string decodeComponent(std::string_view text) {
  std::string plus(text);
  // Must come before unescaping: "a%2Bb+c" becomes "a+b c", while the reverse order would also
  // turn the escaped plus into a space.
  for (char& c : plus)
    if (c == '+') c = ' ';
  char* decoded = g_uri_unescape_string(plus.c_str(), nullptr);
  if (!decoded) return plus;  // not valid escapes: keep it visible as it came
  std::string out(decoded);
  g_free(decoded);
  return out;
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (g_ascii_strcasecmp(n.c_str(), std::string(name).c_str()) == 0) return v;
  return std::nullopt;
}

std::optional<std::string> RecordedRequest::queryValue(std::string_view name) const {
  for (const auto& [n, v] : query)
    if (n == name) return v;
  return std::nullopt;
}

Fields decodeForm(std::string_view encoded) {
  Fields out;
  while (!encoded.empty()) {
    auto amp = encoded.find('&');
    std::string_view pair = encoded.substr(0, amp);
    encoded = amp == std::string_view::npos ? std::string_view() : encoded.substr(amp + 1);
    if (pair.empty()) continue;
    // Only the first "=" splits: "a=b=c" gives "a" and "b=c", and "flag" gives an empty value.
    auto eq = pair.find('=');
    std::string_view name = pair.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    out.emplace_back(decodeComponent(name), decodeComponent(value));
  }
  return out;
}

}  // namespace testsupport
