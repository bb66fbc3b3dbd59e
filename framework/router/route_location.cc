/*
 * Splits a location's text into path and query, and joins the two back into text.
 */
#include "router/route_location.h"

#include <utility>

namespace fw {
namespace {

std::any normalisedExtra(std::any extra) {
  if (const auto* text = std::any_cast<const char*>(&extra)) return std::string(*text ? *text : "");
  return extra;
}

}  // namespace

RouteLocation::RouteLocation(std::string path, RouteQuery query, std::any extra)
    : path_(path.empty() ? std::string("/") : std::move(path)),
      query_(std::move(query)),
      extra_(normalisedExtra(std::move(extra))) {}

RouteLocation RouteLocation::parse(std::string_view uri, std::any extra) {
  // The fragment goes first, so that a "?" inside it starts no query: "/a#b?c" reads as "/a".
  uri = uri.substr(0, uri.find('#'));
  const std::size_t mark = uri.find('?');
  const std::string_view path = uri.substr(0, mark);
  // Without the test, npos + 1 would wrap to 0 and the whole path would be read as the query.
  const std::string_view query = mark == std::string_view::npos ? std::string_view() : uri.substr(mark + 1);
  return RouteLocation(std::string(path), RouteQuery::parse(query), std::move(extra));
}

std::string RouteLocation::uri() const {
  if (query_.empty()) return path_;
  return path_ + "?" + query_.encode();
}

}  // namespace fw
