/*
 * Sends each alert and rule operation as one HTTP request and turns the answer into a typed value.
 * Requests go through answerOf(), which leaves failures as they are, or guardedAnswerOf(), which
 * hands them to AlertFailure; readWith() then awaits the answer and applies a reader. Operations
 * on an id go through sendTo(), except getAlert(), whose readAlert() treats a missing alert as a
 * result. The members are plain functions that pass a copy of the client pointer to these
 * coroutines, so a running task does not depend on the repository object.
 */
#include "data/alerts/dio_fleet_alert_repository.h"

#include <http/http_exception.h>
#include <http/http_request.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "base/api/record_route.h"
#include "data/alerts/alert_failure.h"
#include "data/alerts/fleet_alert_dto_mapper.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace fleet_alert_paths {

std::string alert(const std::string& id) { return requestPath("/fleet-alerts/", id); }

// Only the id is encoded; the action is appended as it stands, so it must already be a valid path
// segment. For id "a1" and "resolve" the path is "/fleet-alerts/a1/resolve".
std::string alertAction(const std::string& id, const std::string& action) { return alert(id) + "/" + action; }

std::string rule(const std::string& id) { return requestPath("/fleet-alert-rules/", id); }

}  // namespace fleet_alert_paths

namespace {

namespace mapper = fleet_alert_dto_mapper;

// A null body sends none.
fw::Task<fw::Json> answerOf(std::shared_ptr<KavriApi> api, std::string method, std::string path,
                            fw::QueryParameters query, fw::Json body, fw::Cancellable cancellable) {
  // Only null means no body: an empty object is not null and is sent as "{}".
  fw::HttpRequest request = fw::HttpRequest::make(std::move(method), std::move(path),
                                                  body.is_null() ? fw::HttpBody() : fw::HttpBody::json(body));
  request.query = std::move(query);
  fw::Task<fw::Json> fetching = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await std::move(fetching);
}

// Wraps answerOf() so that callers see alert failures instead of those of the HTTP client. The
// awaiting stays inside the try, since a failure of the request surfaces there.
fw::Task<fw::Json> guardedAnswerOf(std::shared_ptr<KavriApi> api, std::string method, std::string path,
                                   fw::QueryParameters query, fw::Json body, fw::Cancellable cancellable) {
  std::exception_ptr failure;
  try {
    fw::Task<fw::Json> asking = answerOf(std::move(api), std::move(method), std::move(path), std::move(query),
                                         std::move(body), std::move(cancellable));
    co_return co_await std::move(asking);
  } catch (...) {
    failure = std::current_exception();
  }
  // Runs after the handler has ended, on the stored exception. It must not return, because the
  // coroutine has no value to give from here on.
  AlertFailure::rethrow(failure);
}

// Uses answerOf() rather than guardedAnswerOf(), because wire::isNotFound() has to examine the
// failure before AlertFailure converts it.
fw::Task<std::optional<FleetAlertEntry>> readAlert(std::shared_ptr<KavriApi> api, std::string id,
                                                   fw::Cancellable cancellable) {
  std::exception_ptr failure;
  try {
    // The path is built within the try, so the exception for an unusable id also takes the route
    // through the handler below.
    fw::Task<fw::Json> asking =
        answerOf(std::move(api), "GET", fleet_alert_paths::alert(id), {}, nullptr, std::move(cancellable));
    const fw::Json answer = co_await std::move(asking);
    // A successful answer without an "alert" object counts as no alert, the same result as not
    // found.
    if (!fw::json::hasObject(answer, "alert")) co_return std::nullopt;
    co_return FleetAlertEntry::fromJson(*fw::json::member(answer, "alert"));
  } catch (...) {
    failure = std::current_exception();
  }
  // Has to come before the rethrow, or an alert that is gone would reach the caller as an error
  // instead of none.
  if (wire::isNotFound(failure)) co_return std::nullopt;
  AlertFailure::rethrow(failure);
}

// Each reader takes the answer of one guarded request.
template <class T>
fw::Task<T> readWith(fw::Task<fw::Json> asking, T (*read)(const fw::Json&)) {
  // Owns the request task in its own frame. The reader runs only after a successful answer and
  // outside the guarded try, so an exception thrown by a reader reaches the caller unconverted.
  const fw::Json answer = co_await std::move(asking);
  co_return read(answer);
}

// Awaits the answer before dropping it, so a failed request still fails the returned task.
fw::Task<void> withoutAnswer(fw::Task<fw::Json> asking) { co_await std::move(asking); }

AlertTriggerCatalogue catalogueOf(const fw::Json& answer) { return AlertTriggerCatalogue::fromJson(answer); }

// The path is made inside the task, so that a refused id fails the task, not the call.
fw::Task<fw::Json> sendTo(std::shared_ptr<KavriApi> api, std::string method, std::string (*path)(const std::string&),
                          std::string id, fw::Json body, fw::Cancellable cancellable) {
  // path(id) is evaluated before guardedAnswerOf() starts its try, so the std::invalid_argument
  // for a refused id arrives as it is, not through AlertFailure.
  fw::Task<fw::Json> asking =
      guardedAnswerOf(std::move(api), std::move(method), path(id), {}, std::move(body), std::move(cancellable));
  co_return co_await std::move(asking);
}

// Fixes the action, since sendTo() takes a path function with the id as its only argument.
std::string acknowledgePath(const std::string& id) { return fleet_alert_paths::alertAction(id, "acknowledge"); }
std::string resolvePath(const std::string& id) { return fleet_alert_paths::alertAction(id, "resolve"); }

}  // namespace

DioFleetAlertRepository::DioFleetAlertRepository(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<fw::Json> DioFleetAlertRepository::send(std::string method, std::string path, fw::QueryParameters query,
                                                 fw::Json body, fw::Cancellable cancellable) const {
  // Copies the shared pointer, which keeps the client alive for the whole request even if the
  // repository is destroyed meanwhile.
  return guardedAnswerOf(api_, std::move(method), std::move(path), std::move(query), std::move(body),
                         std::move(cancellable));
}

fw::Task<fw::Json> DioFleetAlertRepository::sendRaw(std::string method, std::string path, fw::QueryParameters query,
                                                    fw::Json body, fw::Cancellable cancellable) const {
  return answerOf(api_, std::move(method), std::move(path), std::move(query), std::move(body), std::move(cancellable));
}

fw::Task<AlertFeedPage> DioFleetAlertRepository::listAlerts(std::string orgId, AlertFeedQuery query,
                                                            fw::Cancellable cancellable) const {
  return readWith(send("GET", "/fleet-alerts", query.toQuery(orgId), nullptr, std::move(cancellable)), &mapper::feed);
}

fw::Task<std::optional<FleetAlertEntry>> DioFleetAlertRepository::getAlert(std::string id,
                                                                           fw::Cancellable cancellable) const {
  return readAlert(api_, std::move(id), std::move(cancellable));
}

fw::Task<FleetAlertEntry> DioFleetAlertRepository::acknowledge(std::string id, fw::Cancellable cancellable) const {
  // Passes an empty object rather than null, so the POST carries the JSON body "{}".
  return readWith(sendTo(api_, "POST", &acknowledgePath, std::move(id), fw::Json::object(), std::move(cancellable)),
                  &mapper::entry);
}

fw::Task<FleetAlertEntry> DioFleetAlertRepository::resolve(std::string id, fw::Cancellable cancellable) const {
  return readWith(sendTo(api_, "POST", &resolvePath, std::move(id), fw::Json::object(), std::move(cancellable)),
                  &mapper::entry);
}

fw::Task<std::vector<AlertRule>> DioFleetAlertRepository::listRules(std::string orgId,
                                                                    fw::Cancellable cancellable) const {
  return readWith(send("GET", "/fleet-alert-rules", {{"orgId", orgId}}, nullptr, std::move(cancellable)),
                  &mapper::rules);
}

// Nothing here validates the draft, and its conditions() would silently replace an unreadable
// number by the default, so validationErrorKey() belongs before this call. The organisation
// travels in the body, through toJson().
fw::Task<AlertRule> DioFleetAlertRepository::createRule(AlertRuleDraft draft, fw::Cancellable cancellable) const {
  return readWith(send("POST", "/fleet-alert-rules", {}, draft.toJson(), std::move(cancellable)), &mapper::rule);
}

fw::Task<AlertRule> DioFleetAlertRepository::updateRule(std::string id, AlertRuleDraft draft,
                                                        fw::Cancellable cancellable) const {
  // Sends body() rather than toJson(): the id in the path names the rule, and "orgId" is left out
  // of an update.
  return readWith(sendTo(api_, "PATCH", &fleet_alert_paths::rule, std::move(id), draft.body(), std::move(cancellable)),
                  &mapper::rule);
}

fw::Task<AlertRule> DioFleetAlertRepository::setRuleEnabled(std::string id, bool enabled,
                                                            fw::Cancellable cancellable) const {
  // Carries the flag alone, for example {"enabled":false}, so switching a rule needs no draft and
  // sends none of its other values.
  fw::Json body = fw::Json::object();
  body["enabled"] = enabled;
  return readWith(
      sendTo(api_, "PATCH", &fleet_alert_paths::rule, std::move(id), std::move(body), std::move(cancellable)),
      &mapper::rule);
}

fw::Task<void> DioFleetAlertRepository::deleteRule(std::string id, fw::Cancellable cancellable) const {
  // The null makes answerOf() send the DELETE without a body.
  return withoutAnswer(
      sendTo(api_, "DELETE", &fleet_alert_paths::rule, std::move(id), nullptr, std::move(cancellable)));
}

fw::Task<fw::Json> DioFleetAlertRepository::seedDefaultsRaw(std::string orgId, fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  return send("POST", "/fleet-alert-rules/seed-defaults", {}, std::move(body), std::move(cancellable));
}

fw::Task<AlertSeedResult> DioFleetAlertRepository::seedDefaults(std::string orgId, fw::Cancellable cancellable) const {
  // Built on seedDefaultsRaw(), so the typed and the raw variant send the same request and differ
  // only in the reading.
  return readWith(seedDefaultsRaw(std::move(orgId), std::move(cancellable)), &mapper::seed);
}

fw::Task<AlertTriggerCatalogue> DioFleetAlertRepository::listTriggers(std::string orgId,
                                                                      fw::Cancellable cancellable) const {
  // An answer without a list of triggers gives an empty catalogue, not a failure, so an empty
  // result does not prove that the server publishes none.
  return readWith(send("GET", "/fleet-alert-triggers", {{"orgId", orgId}}, nullptr, std::move(cancellable)),
                  &catalogueOf);
}

}  // namespace app
