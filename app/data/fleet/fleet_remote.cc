/*
 * Turns calls about vehicles and drivers into HTTP requests and their JSON answers into typed
 * values. The public methods are plain functions, not coroutines: path and body are built during
 * the call, so a refused id throws from the call itself and not from the awaited task. The
 * finished request then goes to a small reading coroutine, which fetches the answer and parses it,
 * or straight to the wire helpers where the raw body or no body is wanted. The only state is the
 * shared API client, which is handed on with each request.
 */
#include "data/fleet/fleet_remote.h"

#include <http/http_request.h>

#include <nlohmann/json.hpp>

#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"
#include "json/format_error.h"
#include "json/json_members.h"

namespace app {

namespace {

constexpr const char* kUnexpected = "Unexpected server response";

fw::HttpRequest withJson(std::string method, std::string path, const fw::Json& body) {
  return fw::HttpRequest::make(std::move(method), std::move(path), fw::HttpBody::json(body));
}

// The parameters are taken by value so that the coroutine frame owns them. References to the
// caller's temporaries would dangle once the task is suspended, and the FleetRemote itself may be
// gone by then.
fw::Task<Driver> readDriver(std::shared_ptr<KavriApi> api, fw::HttpRequest request, fw::Cancellable cancellable) {
  fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  co_return FleetRemote::driverFromResponse(body);
}

fw::Task<VehicleDetail> readVehicle(std::shared_ptr<KavriApi> api, fw::HttpRequest request,
                                    fw::Cancellable cancellable) {
  fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  co_return FleetRemote::vehicleFromResponse(body);
}

fw::Task<DriverInviteResult> readInvite(std::shared_ptr<KavriApi> api, fw::HttpRequest request,
                                        fw::Cancellable cancellable) {
  fw::Json body = co_await wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  // The invite answer is read whole, with no inner object to unwrap, so the check that
  // driverFromResponse and vehicleFromResponse make for the other answers has to stand here.
  if (!body.is_object()) throw fw::FormatError(kUnexpected);
  co_return DriverInviteResult::fromJson(body);
}

// Only the id passes through the encoding. Callers add "/invite", "/phone" or "/profile" to the
// result, so the slash of the suffix stays a separator and does not become part of the id's
// segment.
std::string driverPath(const std::string& driverId) { return requestPath("/drivers/", driverId); }
std::string vehiclePath(const std::string& vehicleId) { return requestPath("/vehicles/", vehicleId); }

// Only an absent text becomes null; an empty one is sent as "". Both branches are spelled as
// fw::Json because the conditional needs one common type.
fw::Json orNull(const std::optional<std::string>& text) { return text ? fw::Json(*text) : fw::Json(nullptr); }

}  // namespace

FleetRemote::FleetRemote(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

Driver FleetRemote::driverFromResponse(const fw::Json& body) {
  if (!body.is_object()) throw fw::FormatError(kUnexpected);
  // Both shapes of answer are accepted: {"driver": {"name": "Ana"}} is read from the inner object,
  // {"name": "Ana"} from the body.
  const fw::Json* driver = fw::json::objectMember(body, "driver");
  return Driver::fromJson(driver ? *driver : body);
}

VehicleDetail FleetRemote::vehicleFromResponse(const fw::Json& body) {
  if (!body.is_object()) throw fw::FormatError(kUnexpected);
  const fw::Json* vehicle = fw::json::objectMember(body, "vehicle");
  return VehicleDetail::fromJson(vehicle ? *vehicle : body);
}

fw::Task<fw::Json> FleetRemote::vehiclesReply(const std::string& orgId, fw::Cancellable cancellable) const {
  return wire::fetchJson(api_, fw::HttpRequest::get("/vehicles", {{"orgId", orgId}}), std::move(cancellable));
}

fw::Task<fw::Json> FleetRemote::driversReply(const std::string& orgId, fw::Cancellable cancellable) const {
  return wire::fetchJson(api_, fw::HttpRequest::get("/drivers", {{"orgId", orgId}}), std::move(cancellable));
}

fw::Task<VehicleDetail> FleetRemote::vehicleDetail(const std::string& vehicleId, fw::Cancellable cancellable) const {
  // The id is needed only until the path is built, and the coroutine owns the request, so the
  // caller's string may end before the task does.
  return readVehicle(api_, fw::HttpRequest::get(vehiclePath(vehicleId)), std::move(cancellable));
}

fw::Task<VehicleDetail> FleetRemote::patchVehicle(const std::string& vehicleId, fw::Json changes,
                                                  fw::Cancellable cancellable) const {
  return readVehicle(api_, withJson("PATCH", vehiclePath(vehicleId), changes), std::move(cancellable));
}

fw::Task<void> FleetRemote::setVehicleStatus(const std::string& vehicleId, const std::optional<std::string>& reason,
                                             const std::string& status, fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["status"] = status;
  // An absent and an empty reason are treated alike: the key is left out, and the body holds
  // "status" alone.
  if (reason && !reason->empty()) body["reason"] = *reason;
  return wire::fetchNothing(api_, withJson("PATCH", vehiclePath(vehicleId) + "/status", body), std::move(cancellable));
}

fw::Task<Driver> FleetRemote::createDriver(const std::string& name, const std::string& orgId,
                                           const std::optional<std::string>& phone, fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  body["name"] = name;
  // Unlike the reason of a status change, an empty phone is sent as it is. An absent one leaves
  // the key out here, whereas the two updates of an existing driver's phone send null.
  if (phone) body["phone"] = *phone;
  return readDriver(api_, withJson("POST", "/drivers", body), std::move(cancellable));
}

fw::Task<DriverInviteResult> FleetRemote::inviteDriver(const std::string& driverId, const std::string& email,
                                                       fw::Cancellable cancellable) const {
  // The doubled braces matter: a list of pairs that start with a string becomes the object
  // {"email": ...}, while a single pair of braces would make an array of two strings.
  return readInvite(api_, withJson("POST", driverPath(driverId) + "/invite", fw::Json{{"email", email}}),
                    std::move(cancellable));
}

fw::Task<void> FleetRemote::deleteDriver(const std::string& driverId, fw::Cancellable cancellable) const {
  return wire::fetchNothing(api_, fw::HttpRequest::del(driverPath(driverId)), std::move(cancellable));
}

fw::Task<Driver> FleetRemote::renameDriver(const std::string& driverId, const std::string& name,
                                           fw::Cancellable cancellable) const {
  // The body names "name" alone, so the request says nothing about the phone.
  return readDriver(api_, withJson("PATCH", driverPath(driverId), fw::Json{{"name", name}}), std::move(cancellable));
}

fw::Task<void> FleetRemote::setDriverPhone(const std::string& driverId, const std::optional<std::string>& phone,
                                           fw::Cancellable cancellable) const {
  return wire::fetchNothing(api_,
                            withJson("PATCH", driverPath(driverId) + "/phone", fw::Json{{"phone", orNull(phone)}}),
                            std::move(cancellable));
}

// The driver is returned as the server answered it, not as it was asked for. updateIdentity
// compares the two and repeats whatever differs through renameDriver and setDriverPhone, so
// filling in the sent values here would hide a difference from it.
fw::Task<Driver> FleetRemote::updateDriverProfile(const std::string& driverId, const std::string& name,
                                                  const std::optional<std::string>& phone,
                                                  fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["name"] = name;
  // The key is present even without a phone: name "Ana" and no phone give {"name": "Ana", "phone":
  // null}.
  body["phone"] = orNull(phone);
  return readDriver(api_, withJson("PATCH", driverPath(driverId) + "/profile", body), std::move(cancellable));
}

}  // namespace app
