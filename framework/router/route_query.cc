/*
 * Reads form-encoded text into an ordered list of pairs and writes it back. parse() cuts the text
 * at "&" and the first "=" and only then decodes each part, so that an escaped "&" or "=" stays
 * inside its name or value. Lookups scan the list and compare decoded names exactly, case
 * included.
 */
#include "router/route_query.h"

namespace fw {
namespace {

bool keptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

RouteQuery::RouteQuery(std::initializer_list<Entry> entries) : entries_(entries) {}

RouteQuery RouteQuery::parse(std::string_view query) {
  RouteQuery result;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    // Moves on before an empty piece is skipped; otherwise "a&&b" would never end.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    // Only the first "=" divides: "a=b=c" is the name "a" with the value "b=c".
    const std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos)
      result.add(formDecode(piece), std::string());
    else
      result.add(formDecode(piece.substr(0, eq)), formDecode(piece.substr(eq + 1)));
  }
  return result;
}

std::string RouteQuery::formEncode(std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // A plain char may be negative, and its shift below would then index outside digits. The byte
    // 0xC3 gives 12 and 3, hence "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (keptAsIs(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0x0F];
    }
  }
  return out;
}

std::string RouteQuery::formDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      // "%2B" gives 2 * 16 + 11 = 43, a "+"; the skip below lands on the last digit and the loop's
      // own step passes it.
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string RouteQuery::encode() const {
  std::string out;
  for (const auto& [name, value] : entries_) {
    if (!out.empty()) out += '&';
    out += formEncode(name);
    // Written for an empty value too, so "a" read by parse() comes back as "a=".
    out += '=';
    out += formEncode(value);
  }
  return out;
}

std::optional<std::string> RouteQuery::get(std::string_view name) const {
  for (const auto& [key, value] : entries_)
    if (key == name) return value;
  return std::nullopt;
}

std::vector<std::string> RouteQuery::getAll(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : entries_)
    if (key == name) values.push_back(value);
  return values;
}

void RouteQuery::add(std::string name, std::string value) {
  entries_.emplace_back(std::move(name), std::move(value));
}

}  // namespace fw
