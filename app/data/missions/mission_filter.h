#pragma once

#include <http/url_encoding.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace app {

// One page of an organisation's missions, by status and search.
struct MissionFilter {
  static constexpr int kPageSize = 100;

  std::optional<std::string> status;
  std::optional<std::string> search;
  int page = 1;

  // "orgId", "limit" 100, then "page" above 1, "status" and "search" when not empty.
  fw::QueryParameters toQuery(const std::string& orgId) const;

  bool operator==(const MissionFilter&) const = default;
};

// The key of one page of the mission list.
struct MissionRequest {
  std::optional<std::string> orgId;
  MissionFilter filter;

  bool operator==(const MissionRequest&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::MissionFilter> {
  std::size_t operator()(const app::MissionFilter& filter) const noexcept;
};

template <>
struct std::hash<app::MissionRequest> {
  std::size_t operator()(const app::MissionRequest& request) const noexcept;
};
