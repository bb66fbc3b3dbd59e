#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <optional>
#include <string>
#include <vector>

#include "data/alerts/alert_feed_page.h"
#include "data/alerts/alert_feed_query.h"
#include "data/alerts/alert_rule.h"
#include "data/alerts/alert_rule_draft.h"
#include "data/alerts/alert_trigger_catalogue.h"
#include "data/alerts/fleet_alert_entry.h"

namespace app {

// The one door of the alerts feature to its data: fleet alerts, alert rules and the
// trigger catalogue. Failures of the HTTP client reach the caller as AlertFailure; an id
// that cannot be one path segment (empty, "." or "..") fails with std::invalid_argument
// before anything is sent or queued. A task of an operation holds what it needs and may
// outlive the repository.
class FleetAlertRepository {
 public:
  virtual ~FleetAlertRepository() = default;

  virtual fw::Task<AlertFeedPage> listAlerts(std::string orgId, AlertFeedQuery query,
                                             fw::Cancellable cancellable = {}) const = 0;
  // None when the server does not know the alert (404).
  virtual fw::Task<std::optional<FleetAlertEntry>> getAlert(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<FleetAlertEntry> acknowledge(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<FleetAlertEntry> resolve(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<std::vector<AlertRule>> listRules(std::string orgId, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<AlertRule> createRule(AlertRuleDraft draft, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<AlertRule> updateRule(std::string id, AlertRuleDraft draft,
                                         fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<AlertRule> setRuleEnabled(std::string id, bool enabled, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<void> deleteRule(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<AlertSeedResult> seedDefaults(std::string orgId, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<AlertTriggerCatalogue> listTriggers(std::string orgId, fw::Cancellable cancellable = {}) const = 0;
};

}  // namespace app
