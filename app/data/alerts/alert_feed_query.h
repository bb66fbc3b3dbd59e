#pragma once

#include <http/url_encoding.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "data/alerts/alert_severity.h"
#include "data/alerts/alert_status.h"

namespace app {

// The filters of a page of the fleet alert feed; the default query filters nothing.
struct AlertFeedQuery {
  std::optional<AlertSeverity> severity;
  std::optional<AlertStatus> status;

  // The query of GET /fleet-alerts: "orgId", "limit" 100, then "severity" and "status"
  // when they are set. There is no page parameter.
  fw::QueryParameters toQuery(const std::string& orgId) const;

  bool operator==(const AlertFeedQuery&) const = default;
};

// The key of one page of an organisation's feed. Every screen that refreshes the
// organisation's feed builds the unfiltered request, {orgId, {}}, so that they share it.
struct AlertFeedRequest {
  std::optional<std::string> orgId;
  AlertFeedQuery query;

  bool operator==(const AlertFeedRequest&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::AlertFeedQuery> {
  std::size_t operator()(const app::AlertFeedQuery& query) const noexcept;
};

template <>
struct std::hash<app::AlertFeedRequest> {
  std::size_t operator()(const app::AlertFeedRequest& request) const noexcept;
};
