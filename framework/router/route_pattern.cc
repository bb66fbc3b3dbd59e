/*
 * Turns path patterns into segment lists, matches them against paths, and builds paths from them.
 * Pattern and path are both cut at slashes by rawSegments(); the path's pieces are then decoded,
 * so matching compares decoded text, while build() encodes parameter values again. matchAt() does
 * the comparing from a given segment on, and match() is the case that starts at 0 and requires
 * equal lengths.
 */
#include "router/route_pattern.h"

#include <glib.h>

#include <memory>
#include <stdexcept>

namespace fw {
namespace {

std::vector<std::string_view> rawSegments(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view piece = path.substr(0, slash);
    // Drops the pieces that leading, trailing and doubled slashes leave: "/a//b/" gives "a" and
    // "b".
    if (!piece.empty()) out.push_back(piece);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

std::optional<std::string> decodeSegment(std::string_view raw) {
  const std::string text(raw);
  // Null for a malformed escape and for "%00"; otherwise the text must be released with g_free,
  // which the pointer sees to.
  std::unique_ptr<char, decltype(&g_free)> decoded(g_uri_unescape_string(text.c_str(), nullptr), &g_free);
  if (!decoded) return std::nullopt;
  return std::string(decoded.get());
}

}  // namespace

RoutePattern::RoutePattern(std::string_view pattern) : text_(pattern), absolute_(pattern.starts_with('/')) {
  for (const std::string_view piece : rawSegments(pattern)) {
    Segment segment;
    segment.parameter = piece.starts_with(':');
    segment.text = std::string(segment.parameter ? piece.substr(1) : piece);
    if (segment.parameter && segment.text.empty())
      throw std::invalid_argument("Route pattern \"" + text_ + "\" has a parameter without a name");
    segments_.push_back(std::move(segment));
  }
}

std::vector<std::string> RoutePattern::parameterNames() const {
  std::vector<std::string> names;
  for (const auto& s : segments_)
    if (s.parameter) names.push_back(s.text);
  return names;
}

std::optional<PathParameters> RoutePattern::match(std::string_view path) const {
  const auto segments = splitPath(path);
  if (!segments || segments->size() != segments_.size()) return std::nullopt;
  PathParameters params;
  if (!matchAt(*segments, 0, params)) return std::nullopt;
  return params;
}

bool RoutePattern::matchAt(const std::vector<std::string>& segments, std::size_t from,
                           PathParameters& params) const {
  // The first test keeps the unsigned subtraction from wrapping.
  if (from > segments.size() || segments.size() - from < segments_.size()) return false;
  // Collected apart, so that a failure halfway leaves the caller's params as they were.
  PathParameters found;
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const std::string& actual = segments[from + i];
    if (segments_[i].parameter)
      found.insert_or_assign(segments_[i].text, actual);
    else if (segments_[i].text != actual)
      return false;
  }
  // A name already given by an outer route takes the inner route's value.
  for (auto& [name, value] : found) params.insert_or_assign(name, std::move(value));
  return true;
}

std::string RoutePattern::build(const PathParameters& params) const {
  std::string out;
  for (const auto& s : segments_) {
    if (!out.empty() || absolute_) out += '/';
    if (!s.parameter) {
      out += s.text;
      continue;
    }
    const auto it = params.find(s.text);
    // An empty value would leave an empty segment, which rawSegments() drops, so the path would no
    // longer match this pattern.
    if (it == params.end() || it->second.empty())
      throw std::invalid_argument("Route pattern \"" + text_ + "\" needs the parameter \"" + s.text + "\"");
    out += encodeSegment(it->second);
  }
  if (out.empty() && absolute_) out = "/";
  return out;
}

std::optional<std::vector<std::string>> RoutePattern::splitPath(std::string_view path) {
  std::vector<std::string> out;
  // Split before decoding, so that an escaped slash stays inside its segment: "a%2Fb" is the one
  // segment "a/b".
  for (const std::string_view raw : rawSegments(path)) {
    auto decoded = decodeSegment(raw);
    if (!decoded) return std::nullopt;
    out.push_back(std::move(*decoded));
  }
  return out;
}

std::string RoutePattern::encodeSegment(std::string_view text) {
  const std::string plain(text);
  std::unique_ptr<char, decltype(&g_free)> encoded(g_uri_escape_string(plain.c_str(), nullptr, FALSE), &g_free);
  return std::string(encoded.get());
}

}  // namespace fw
