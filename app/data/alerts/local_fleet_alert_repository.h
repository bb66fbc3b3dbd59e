#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/alerts/dio_fleet_alert_repository.h"
#include "data/alerts/fleet_alert_repository.h"
#include "data/local/local_first_parts.h"
#include "data/local/local_rows.h"

namespace app {

class LocalStore;

// The alerts feature while the offline store is open. Alerts are read from the scope
// "fleetAlerts" and rules from "alertRules" once the engine has pulled them; before that
// from the server, caching what comes; when the server cannot be reached, from the rows
// the store holds. A lifecycle change or a rule write on a row that the store holds (a
// rule create: for the store's organisation) is queued in the outbox and answers the
// local row at once; everything else goes to the server through the remote twin.
//
// Alerts and rules of another organisation than the store's always come from the server,
// so that an organisation never shows the store's rows under its name.
class LocalFleetAlertRepository final : public FleetAlertRepository {
 public:
  // Milliseconds since the epoch; the system clock when empty.
  using Clock = std::function<std::int64_t()>;

  LocalFleetAlertRepository(std::shared_ptr<LocalStore> store, std::shared_ptr<DioFleetAlertRepository> remote,
                            Clock clock = {});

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

  // The page of composed rows as the server would give it: the rows whose raw "severity"
  // and "status" equal the query's wire values (when set), newest "occurredAt" first
  // (compared by UTF-16 code units), the first 100 read as entries; total the rows kept.
  static AlertFeedPage localPage(std::vector<fw::Json> rows, const AlertFeedQuery& query);
  // The same page from a ready store, filtered, ordered, cut and counted by SQLite over
  // the store's indexes, so that its cost follows the page and not the alerts held.
  static fw::Task<AlertFeedPage> storePage(LocalRows rows, AlertFeedQuery query);

  using Parts = LocalFirstParts<DioFleetAlertRepository, Clock>;

 private:
  std::shared_ptr<const Parts> parts_;
};

}  // namespace app
