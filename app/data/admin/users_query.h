#pragma once

#include <http/url_encoding.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace app {

// One page of the users list, and the cache key of that page: equal queries share one
// cached page.
struct UsersQuery {
  static constexpr int kPageSize = 25;

  std::string orgId;
  std::string search;
  std::optional<std::string> status;
  int page = 1;

  // orgId; search (trimmed) when not blank; status when present; page; pageSize 25.
  fw::QueryParameters toQuery() const;

  bool operator==(const UsersQuery&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::UsersQuery> {
  std::size_t operator()(const app::UsersQuery& query) const noexcept;
};
