/*
 * Stands between the providers and the repository: reads that take an optional organisation get an
 * empty value when there is none, and the other calls are passed on. The methods are plain
 * functions that return the repository's task without awaiting it, so a failure in the task
 * reaches the caller unchanged and the task does not depend on the service object.
 */
#include "data/alerts/fleet_alert_service.h"

namespace app {

namespace {

// None and "" both count as no organisation. Callers dereference the id only after this test,
// since reading an empty optional is undefined.
bool hasOrg(const std::optional<std::string>& orgId) { return orgId && !orgId->empty(); }

// The methods below are not coroutines, so their empty answers must come as tasks too.
fw::Task<AlertFeedPage> emptyPage() { co_return AlertFeedPage(); }
fw::Task<AlertTriggerCatalogue> emptyCatalogue() { co_return AlertTriggerCatalogue(); }
fw::Task<std::vector<AlertRule>> noRules() { co_return std::vector<AlertRule>(); }

}  // namespace

FleetAlertService::FleetAlertService(std::shared_ptr<const FleetAlertRepository> repository)
    : repository_(std::move(repository)) {}

fw::Task<AlertFeedPage> FleetAlertService::list(AlertFeedRequest request, fw::Cancellable cancellable) const {
  if (!hasOrg(request.orgId)) return emptyPage();
  return repository_->listAlerts(*request.orgId, request.query, std::move(cancellable));
}

fw::Task<std::optional<FleetAlertEntry>> FleetAlertService::getAlert(std::string id,
                                                                     fw::Cancellable cancellable) const {
  // The id is not checked here; the repository refuses one that cannot be a path segment.
  return repository_->getAlert(std::move(id), std::move(cancellable));
}

fw::Task<AlertTriggerCatalogue> FleetAlertService::listTriggers(std::optional<std::string> orgId,
                                                                fw::Cancellable cancellable) const {
  if (!hasOrg(orgId)) return emptyCatalogue();
  return repository_->listTriggers(*orgId, std::move(cancellable));
}

fw::Task<std::vector<AlertRule>> FleetAlertService::listRules(std::optional<std::string> orgId,
                                                              fw::Cancellable cancellable) const {
  if (!hasOrg(orgId)) return noRules();
  return repository_->listRules(*orgId, std::move(cancellable));
}

// The draft carries its own orgId, so there is no test for an organisation here.
fw::Task<AlertRule> FleetAlertService::createRule(AlertRuleDraft draft, fw::Cancellable cancellable) const {
  return repository_->createRule(std::move(draft), std::move(cancellable));
}

fw::Task<AlertRule> FleetAlertService::updateRule(std::string id, AlertRuleDraft draft,
                                                  fw::Cancellable cancellable) const {
  return repository_->updateRule(std::move(id), std::move(draft), std::move(cancellable));
}

fw::Task<AlertRule> FleetAlertService::setRuleEnabled(std::string id, bool enabled, fw::Cancellable cancellable) const {
  return repository_->setRuleEnabled(std::move(id), enabled, std::move(cancellable));
}

fw::Task<void> FleetAlertService::deleteRule(std::string id, fw::Cancellable cancellable) const {
  return repository_->deleteRule(std::move(id), std::move(cancellable));
}

// The organisation is not optional here: an empty one is passed on, not turned into an empty
// result.
fw::Task<AlertSeedResult> FleetAlertService::seedDefaults(std::string orgId, fw::Cancellable cancellable) const {
  return repository_->seedDefaults(std::move(orgId), std::move(cancellable));
}

}  // namespace app
