#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/alerts/alert_feed_query.h"
#include "data/alerts/fleet_alert_repository.h"

namespace app {

// What the alerts screens ask of the repository. Without an organisation a list is empty
// and nothing is sent. Acknowledge and resolve are not here: the detail sheet calls the
// repository itself.
class FleetAlertService {
 public:
  explicit FleetAlertService(std::shared_ptr<const FleetAlertRepository> repository);

  const std::shared_ptr<const FleetAlertRepository>& repository() const { return repository_; }

  fw::Task<AlertFeedPage> list(AlertFeedRequest request, fw::Cancellable cancellable = {}) const;
  fw::Task<std::optional<FleetAlertEntry>> getAlert(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<AlertTriggerCatalogue> listTriggers(std::optional<std::string> orgId,
                                               fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<AlertRule>> listRules(std::optional<std::string> orgId, fw::Cancellable cancellable = {}) const;
  fw::Task<AlertRule> createRule(AlertRuleDraft draft, fw::Cancellable cancellable = {}) const;
  fw::Task<AlertRule> updateRule(std::string id, AlertRuleDraft draft, fw::Cancellable cancellable = {}) const;
  fw::Task<AlertRule> setRuleEnabled(std::string id, bool enabled, fw::Cancellable cancellable = {}) const;
  fw::Task<void> deleteRule(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<AlertSeedResult> seedDefaults(std::string orgId, fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<const FleetAlertRepository> repository_;
};

}  // namespace app
