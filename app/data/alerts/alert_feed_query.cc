/*
 * Builds the parameters of an alert feed request and the hashes of its keys.
 */
#include "data/alerts/alert_feed_query.h"

#include <state/family_arg.h>

#include "data/alerts/alert_feed_page.h"

namespace app {

// The organisation is a parameter because the filters do not hold it; AlertFeedRequest pairs the
// two. With no filter set, the result is just orgId and limit=100.
fw::QueryParameters AlertFeedQuery::toQuery(const std::string& orgId) const {
  fw::QueryParameters query{{"orgId", orgId}, {"limit", std::to_string(AlertFeedPage::kLimit)}};
  if (severity) query.emplace_back("severity", std::string(alertSeverityWire(*severity)));
  if (status) query.emplace_back("status", std::string(alertStatusWire(*status)));
  return query;
}

}  // namespace app

std::size_t std::hash<app::AlertFeedQuery>::operator()(const app::AlertFeedQuery& query) const noexcept {
  return fw::hashValues(query.severity, query.status);
}

std::size_t std::hash<app::AlertFeedRequest>::operator()(const app::AlertFeedRequest& request) const noexcept {
  return fw::hashValues(request.orgId, request.query);
}
