#pragma once

#include <http/url_encoding.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace app {

// The filter of one page of the paper list; an absent or empty member means "any".
struct DocumentQuery {
  static constexpr int kPageSize = 200;

  std::optional<std::string> entityType;
  std::optional<std::string> entityId;
  std::optional<std::string> documentType;
  int page = 1;

  // "orgId", "limit" 200, "page" only above 1, then "entityType", "entityId",
  // "documentType" when not empty.
  fw::QueryParameters toQuery(const std::string& orgId) const;

  bool operator==(const DocumentQuery&) const = default;
};

// The key of one page of the list: the effective organisation (none when none is chosen)
// and the query.
struct DocumentRequest {
  std::optional<std::string> orgId;
  DocumentQuery query;

  bool operator==(const DocumentRequest&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::DocumentQuery> {
  std::size_t operator()(const app::DocumentQuery& query) const noexcept;
};

template <>
struct std::hash<app::DocumentRequest> {
  std::size_t operator()(const app::DocumentRequest& request) const noexcept;
};
