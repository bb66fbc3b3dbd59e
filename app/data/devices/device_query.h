#pragma once

#include <http/url_encoding.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace app {

// The filter of one page of the tracker inventory; an absent or empty member means "any".
struct DeviceQuery {
  static constexpr int kPageSize = 200;

  std::optional<std::string> status;
  std::optional<std::string> search;
  int page = 1;

  // "orgId", "limit" 200, "page" only above 1, then "status" and "search" when not empty.
  fw::QueryParameters toQuery(const std::string& orgId) const;

  bool operator==(const DeviceQuery&) const = default;
};

// The key of one list read: the effective organisation (none when none is chosen) and the
// query. Equal requests share one cached result.
struct DeviceRequest {
  std::optional<std::string> orgId;
  DeviceQuery query;

  bool operator==(const DeviceRequest&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::DeviceQuery> {
  std::size_t operator()(const app::DeviceQuery& query) const noexcept;
};

template <>
struct std::hash<app::DeviceRequest> {
  std::size_t operator()(const app::DeviceRequest& request) const noexcept;
};
