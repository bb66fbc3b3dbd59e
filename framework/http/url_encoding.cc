/*
 * Percent-encodes text byte by byte under two sets of rules, one for query names and values and
 * one for path segments, which share the alphanumeric test and the escape writer. encodeQuery
 * joins encoded pairs, and pathSegment checks an id before encoding it.
 */
#include "http/url_encoding.h"

#include <stdexcept>

namespace fw {

namespace {

bool isAlphaNumeric(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

void appendEscaped(std::string& out, unsigned char c) {
  static constexpr char hex[] = "0123456789ABCDEF";
  out.push_back('%');
  // The high four bits come first: byte 0xC3 gives index 12, then 3, so "%C3". As `c` is unsigned,
  // both indices stay within 0 to 15.
  out.push_back(hex[c >> 4]);
  out.push_back(hex[c & 0x0F]);
}

}  // namespace

std::string encodeQueryComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (isAlphaNumeric(c) || c == '*' || c == '-' || c == '.' || c == '_') out.push_back(static_cast<char>(c));
    else if (c == ' ') out.push_back('+');
    else appendEscaped(out, c);
  }
  return out;
}

std::string encodeQuery(const QueryParameters& parameters) {
  std::string out;
  for (const auto& [name, value] : parameters) {
    // Every pair adds at least its "=", so `out` is empty only before the first one, even if that
    // name is empty.
    if (!out.empty()) out.push_back('&');
    out += encodeQueryComponent(name);
    out.push_back('=');
    out += encodeQueryComponent(value);
  }
  return out;
}

std::string encodePathSegment(std::string_view segment) {
  std::string out;
  out.reserve(segment.size());
  for (unsigned char c : segment) {
    if (isAlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~') out.push_back(static_cast<char>(c));
    else appendEscaped(out, c);
  }
  return out;
}

std::string pathSegment(std::string_view id) {
  if (id.empty()) throw std::invalid_argument("an id in a request path must not be empty");
  // Dots are unreserved, so encodePathSegment would leave both of these unchanged.
  if (id == "." || id == "..")
    throw std::invalid_argument("an id in a request path must not be \"" + std::string(id) + "\"");
  return encodePathSegment(id);
}

}  // namespace fw
