#pragma once

#include <http/url_encoding.h>

#include <memory>

#include "data/alerts/fleet_alert_repository.h"
#include "json/json.h"

namespace app {

class KavriApi;

// The alerts feature against the REST backend. It keeps no state. Every id goes into the
// path as one encoded segment.
class DioFleetAlertRepository final : public FleetAlertRepository {
 public:
  explicit DioFleetAlertRepository(std::shared_ptr<KavriApi> api);

  fw::Task<AlertFeedPage> listAlerts(std::string orgId, AlertFeedQuery query,
                                     fw::Cancellable cancellable = {}) const override;
  fw::Task<std::optional<FleetAlertEntry>> getAlert(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<FleetAlertEntry> acknowledge(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<FleetAlertEntry> resolve(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<std::vector<AlertRule>> listRules(std::string orgId, fw::Cancellable cancellable = {}) const override;
  fw::Task<AlertRule> createRule(AlertRuleDraft draft, fw::Cancellable cancellable = {}) const override;
  fw::Task<AlertRule> updateRule(std::string id, AlertRuleDraft draft, fw::Cancellable cancellable = {}) const override;
  fw::Task<AlertRule> setRuleEnabled(std::string id, bool enabled, fw::Cancellable cancellable = {}) const override;
  fw::Task<void> deleteRule(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<AlertSeedResult> seedDefaults(std::string orgId, fw::Cancellable cancellable = {}) const override;
  fw::Task<AlertTriggerCatalogue> listTriggers(std::string orgId, fw::Cancellable cancellable = {}) const override;

  // The decoded answer of POST /fleet-alert-rules/seed-defaults, unread.
  fw::Task<fw::Json> seedDefaultsRaw(std::string orgId, fw::Cancellable cancellable = {}) const;

  // The answer of one request as decoded JSON, failures of the HTTP client as AlertFailure.
  // The local repository sends its own fetches through it.
  fw::Task<fw::Json> send(std::string method, std::string path, fw::QueryParameters query, fw::Json body,
                          fw::Cancellable cancellable) const;
  // The same, failures of the HTTP client unchanged (the local repository tells a lost
  // connection from a refusal on them).
  fw::Task<fw::Json> sendRaw(std::string method, std::string path, fw::QueryParameters query, fw::Json body,
                             fw::Cancellable cancellable) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

namespace fleet_alert_paths {

// "/fleet-alerts/<id>" and "/fleet-alert-rules/<id>", the id as one encoded segment;
// std::invalid_argument for an id that cannot be one.
std::string alert(const std::string& id);
std::string alertAction(const std::string& id, const std::string& action);
std::string rule(const std::string& id);

}  // namespace fleet_alert_paths

}  // namespace app
