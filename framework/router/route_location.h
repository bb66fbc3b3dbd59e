#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>

#include "router/route_query.h"

namespace fw {

// Where a navigation goes: a path (kept as written, escapes and all), its query, and the
// extra value handed along with an in-app navigation. The extra never appears in the
// location's text; a screen tests its kind before using it.
class RouteLocation {
 public:
  RouteLocation() = default;
  // A `const char*` extra is stored as a std::string, so that go("/mfa", "code") and
  // go("/mfa", std::string("code")) hand the screen the same kind of value.
  explicit RouteLocation(std::string path, RouteQuery query = {}, std::any extra = {});

  // Reads "/path?query#fragment"; the fragment is dropped and an empty path reads as "/".
  static RouteLocation parse(std::string_view uri, std::any extra = {});

  const std::string& path() const { return path_; }
  const RouteQuery& query() const { return query_; }
  const std::any& extra() const { return extra_; }

  // The path followed by "?" and the form-encoded query when there is one.
  std::string uri() const;
  std::optional<std::string> queryParameter(std::string_view name) const { return query_.get(name); }

  // The extra when it holds a T, else nullptr.
  template <class T>
  const T* extraAs() const {
    return std::any_cast<T>(&extra_);
  }

 private:
  std::string path_ = "/";
  RouteQuery query_;
  std::any extra_;
};

}  // namespace fw
