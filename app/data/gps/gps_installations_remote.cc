#include "data/gps/gps_installations_remote.h"

#include <http/http_exception.h>
#include <http/http_request.h>
#include <http/url_encoding.h>

#include <nlohmann/json.hpp>

#include "base/api/record_route.h"
#include "data/gps/gps_lists.h"
#include "data/wire/api_fetch.h"
#include "json/format_error.h"
#include "json/json_members.h"

namespace app {

namespace {

constexpr const char* kUnexpected = "Unexpected server response";

std::string installationPath(const std::string& id, const char* leaf = "") {
  return requestPath("/gps/installations/", id, leaf);
}

fw::HttpRequest withJson(std::string method, std::string path, const fw::Json& body) {
  return fw::HttpRequest::make(std::move(method), std::move(path), fw::HttpBody::json(body));
}

fw::Json objectOrEmpty(fw::Json body) { return body.is_object() ? std::move(body) : fw::Json::object(); }

fw::Task<std::vector<GpsInstallation>> readInstallations(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return parseInstallations(co_await wire::fetchJson(std::move(api), std::move(request)));
}

fw::Task<InstallationDetail> readDetail(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  const fw::Json body = objectOrEmpty(co_await wire::fetchJson(std::move(api), std::move(request)));
  const fw::Json& installation = fw::json::requiredObject(body, "installation", "Installation missing from response");
  co_return InstallationDetail{GpsInstallation::fromJson(installation), parseCommands(body), parseAuditLogs(body)};
}

fw::Task<InstallationStatusSnapshot> readStatus(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return InstallationStatusSnapshot::fromJson(
      objectOrEmpty(co_await wire::fetchJson(std::move(api), std::move(request))));
}

fw::Task<InstallationReadiness> readReadiness(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return InstallationReadiness::fromJson(
      objectOrEmpty(co_await wire::fetchJson(std::move(api), std::move(request))));
}

fw::Task<GpsInstallation> readInstallation(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return GpsInstallationsRemote::installationAnswer(co_await wire::fetchJson(std::move(api), std::move(request)));
}

fw::Task<CommandPreview> readPreview(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  if (!body.is_object()) throw fw::FormatError(kUnexpected);
  co_return CommandPreview::fromJson(body);
}

fw::Task<CommandCreateResult> readCommand(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return GpsInstallationsRemote::commandAnswer(co_await wire::fetchJson(std::move(api), std::move(request)));
}

fw::Task<RecordedCommandResult> readRecorded(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  const fw::Json& command = fw::json::requiredObject(body, "command", kUnexpected);
  const fw::Json& installation = fw::json::requiredObject(body, "installation", kUnexpected);
  co_return RecordedCommandResult{GpsCommand::fromJson(command), GpsInstallation::fromJson(installation)};
}

fw::Task<InstallationCompletion> readCompletion(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  const fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request));
  if (!body.is_object()) throw fw::FormatError(kUnexpected);
  co_return InstallationCompletion::fromJson(body);
}

fw::Task<VerifyOutcome> readVerify(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  try {
    co_return GpsInstallationsRemote::verifyAnswer(co_await wire::fetchJson(std::move(api), std::move(request)));
  } catch (const fw::HttpException& e) {
    if (e.statusCode() != 502) throw;
  }
  co_return VerifyOutcome{false, "traccar_unavailable", "", std::nullopt};
}

}  // namespace

GpsInstallationsRemote::GpsInstallationsRemote(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

GpsInstallation GpsInstallationsRemote::installationAnswer(const fw::Json& body) {
  return GpsInstallation::fromJson(fw::json::requiredObject(body, "installation", kUnexpected));
}

CommandCreateResult GpsInstallationsRemote::commandAnswer(const fw::Json& body) {
  const fw::Json& command = fw::json::requiredObject(body, "command", kUnexpected);
  const fw::Json& sms = fw::json::requiredObject(body, "sms", kUnexpected);
  return CommandCreateResult{GpsCommand::fromJson(command), fw::json::text(sms, "to"), fw::json::text(sms, "body")};
}

VerifyOutcome GpsInstallationsRemote::verifyAnswer(const fw::Json& answer) {
  const fw::Json body = objectOrEmpty(answer);
  if (fw::json::flag(body, "verified")) {
    VerifyOutcome outcome{true, "", "", std::nullopt};
    if (const fw::Json* installation = fw::json::objectMember(body, "installation"))
      outcome.installation = GpsInstallation::fromJson(*installation);
    return outcome;
  }
  return VerifyOutcome{false, fw::json::text(body, "reason"), fw::json::text(body, "message"), std::nullopt};
}

fw::Task<std::vector<GpsInstallation>> GpsInstallationsRemote::installations(const std::string& orgId,
                                                                             fw::Cancellable cancellable) const {
  return readInstallations(api_,
                           fw::HttpRequest::get("/gps/installations", {{"orgId", orgId}}).withCancellable(cancellable));
}

fw::Task<InstallationDetail> GpsInstallationsRemote::detail(const std::string& installationId,
                                                            fw::Cancellable cancellable) const {
  return readDetail(api_, fw::HttpRequest::get(installationPath(installationId)).withCancellable(cancellable));
}

fw::Task<InstallationStatusSnapshot> GpsInstallationsRemote::status(const std::string& installationId,
                                                                    fw::Cancellable cancellable) const {
  return readStatus(api_,
                    fw::HttpRequest::get(installationPath(installationId, "/status")).withCancellable(cancellable));
}

fw::Task<InstallationReadiness> GpsInstallationsRemote::readiness(const std::string& installationId,
                                                                  fw::Cancellable cancellable) const {
  return readReadiness(
      api_, fw::HttpRequest::get(installationPath(installationId, "/readiness")).withCancellable(cancellable));
}

fw::Task<fw::Json> GpsInstallationsRemote::deviceProfilesPage(const std::string& search, int page, int limit,
                                                              fw::Cancellable cancellable) const {
  fw::QueryParameters query;
  if (!search.empty()) query.emplace_back("search", search);
  query.emplace_back("page", std::to_string(page));
  query.emplace_back("limit", std::to_string(limit));
  return wire::fetchJson(api_, fw::HttpRequest::get("/gps/device-profiles", std::move(query)), std::move(cancellable));
}

fw::Task<GpsInstallation> GpsInstallationsRemote::create(const NewInstallation& n, fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["orgId"] = n.orgId;
  body["profileId"] = n.profileId;
  body["deviceName"] = n.deviceName;
  body["serialNumber"] = n.serialNumber;
  body["simPhoneNumber"] = n.simPhoneNumber;
  if (!n.simOperator.empty()) body["simOperator"] = n.simOperator;
  if (!n.simIccid.empty()) body["simIccid"] = n.simIccid;
  if (!n.simImei.empty()) body["simImei"] = n.simImei;
  if (n.vehicleId && !n.vehicleId->empty()) body["vehicleId"] = *n.vehicleId;
  if (!n.originalServerHost.empty()) body["originalServerHost"] = n.originalServerHost;
  if (n.originalServerPort) body["originalServerPort"] = *n.originalServerPort;
  return readInstallation(api_, withJson("POST", "/gps/installations", body).withCancellable(cancellable));
}

fw::Task<GpsInstallation> GpsInstallationsRemote::update(const std::string& installationId, fw::Json changes,
                                                         fw::Cancellable cancellable) const {
  return readInstallation(api_,
                          withJson("PATCH", installationPath(installationId), changes).withCancellable(cancellable));
}

fw::Task<CommandPreview> GpsInstallationsRemote::previewCommand(const std::string& installationId,
                                                                fw::Cancellable cancellable) const {
  return readPreview(
      api_, withJson("POST", installationPath(installationId, "/commands/preview"), fw::Json{{"type", "set_server"}})
                .withCancellable(cancellable));
}

fw::Task<CommandCreateResult> GpsInstallationsRemote::prepareCommand(const std::string& installationId,
                                                                     const std::string& type,
                                                                     fw::Cancellable cancellable) const {
  return readCommand(api_, withJson("POST", installationPath(installationId, "/commands"), fw::Json{{"type", type}})
                               .withCancellable(cancellable));
}

fw::Task<RecordedCommandResult> GpsInstallationsRemote::recordCommandResult(const std::string& commandId,
                                                                            const std::string& installationId,
                                                                            const std::string& response,
                                                                            fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["response"] = response;
  body["result"] = "success";
  body["deliveryStatus"] = "delivered";
  return readRecorded(api_,
                      withJson("PATCH", requestPath(installationPath(installationId, "/commands/"), commandId), body)
                          .withCancellable(cancellable));
}

fw::Task<VerifyOutcome> GpsInstallationsRemote::verify(const std::string& installationId,
                                                       fw::Cancellable cancellable) const {
  return readVerify(api_,
                    fw::HttpRequest::post(installationPath(installationId, "/verify")).withCancellable(cancellable));
}

fw::Task<CommandCreateResult> GpsInstallationsRemote::recover(const std::string& installationId,
                                                              fw::Cancellable cancellable) const {
  return readCommand(api_,
                     fw::HttpRequest::post(installationPath(installationId, "/recover")).withCancellable(cancellable));
}

fw::Task<InstallationCompletion> GpsInstallationsRemote::complete(const std::string& installationId,
                                                                  fw::Cancellable cancellable) const {
  return readCompletion(
      api_, fw::HttpRequest::post(installationPath(installationId, "/complete")).withCancellable(cancellable));
}

}  // namespace app
