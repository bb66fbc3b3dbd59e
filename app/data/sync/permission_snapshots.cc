/*
 * Obtains, stores and deletes the permission tokens that writes carry. withPermissionSnapshot asks
 * current, which returns the stored snapshot while it is usable and otherwise calls refresh; that
 * takes the install id, registers the device and saves the answer. A failed save is logged and the
 * value is still returned, whereas forget and forgetAll catch nothing. The methods change no
 * member, so the secret store is the only state that calls share.
 */
#include "data/sync/permission_snapshots.h"

#include <http/http_client.h>
#include <json/json_members.h>
#include <log/debug_log.h>
#include <sys/utsname.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>
#include <vector>

#include "base/profile/client_app.h"
#include "data/sync/ids.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "permission snapshots: ";

std::string snapshotKey(const std::string& orgId) { return PermissionSnapshots::kSnapshotKeyPrefix + orgId; }

fw::HttpRequest registration(const std::string& orgId, const std::string& deviceId) {
  const fw::Json body{{"orgId", orgId},
                      {"deviceId", deviceId},
                      {"platform", "desktop"},
                      {"appProfile", wireName(buildProfile())},
                      {"osVersion", PermissionSnapshots::osVersion()}};
  return fw::HttpRequest::post("/security/devices", fw::HttpBody::json(body));
}

}  // namespace

PermissionSnapshots::PermissionSnapshots(std::shared_ptr<fw::HttpClient> client, fw::SecretStorageClient secrets,
                                         Clock clock)
    : client_(std::move(client)),
      secrets_(std::move(secrets)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

std::string PermissionSnapshots::osVersion() {
  struct utsname info {};
  // The registration still carries a system name when uname fails.
  if (uname(&info) != 0) return "Linux";
  return std::string(info.sysname) + " " + info.release + " " + info.version;
}

fw::Task<std::string> PermissionSnapshots::installId() const {
  std::optional<std::string> saved;
  try {
    saved = co_await secrets_.read(kInstallIdKey);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the install id could not be read: ") + e.what());
    // A failed read is handled like a missing id: a new one is made below and saved under the same
    // key.
    saved.reset();
  }
  // An empty saved id counts as none and is replaced.
  if (saved && !saved->empty()) co_return *saved;
  std::string id = newUuidV4();
  try {
    co_await secrets_.write(kInstallIdKey, id);
  } catch (const std::exception& e) {
    // Kept for this call only; the next call makes another one.
    fw::debugLog(kLogPrefix, std::string("the install id could not be saved: ") + e.what());
  }
  co_return id;
}

fw::Task<std::optional<PermissionSnapshot>> PermissionSnapshots::refresh(std::string orgId,
                                                                         fw::Cancellable cancellable) const {
  // An instance without a client gives none before it touches the store, so no install id is made
  // for it.
  if (!client_) co_return std::nullopt;
  const std::string deviceId = co_await installId();
  fw::HttpRequest request = registration(orgId, deviceId);
  request.cancellable = std::move(cancellable);
  fw::HttpResponse answer;
  try {
    answer = co_await client_->fetch(std::move(request));
  } catch (const fw::HttpException& e) {
    // Only HTTP failures become "no snapshot" here; other exceptions, such as a cancellation, pass
    // to the caller.
    fw::debugLog(kLogPrefix, std::string("the device registration failed: ") + e.what());
    co_return std::nullopt;
  }
  // Parsing with exceptions turned off yields a discarded value for malformed text, which the
  // object test below rejects.
  const fw::Json reply = fw::Json::parse(answer.body, nullptr, false);
  if (!reply.is_object()) co_return std::nullopt;
  auto snapshot = PermissionSnapshot::fromJson(fw::json::memberOrNull(reply, "snapshot"));
  // The snapshot is saved under the key of the requested organisation, so one issued for another
  // must not get there.
  if (!snapshot || snapshot->orgId != orgId) co_return std::nullopt;
  try {
    co_await secrets_.write(snapshotKey(orgId), snapshot->toJson().dump());
  } catch (const std::exception& e) {
    // The token still serves this write; the next call registers again.
    fw::debugLog(kLogPrefix, std::string("the snapshot could not be saved: ") + e.what());
  }
  co_return snapshot;
}

// Expiry is not checked here but in current. Text that is no JSON gives none, while an exception
// of the store passes through.
fw::Task<std::optional<PermissionSnapshot>> PermissionSnapshots::stored(std::string orgId) const {
  auto text = co_await secrets_.read(snapshotKey(orgId));
  if (!text) co_return std::nullopt;
  const fw::Json value = fw::Json::parse(*text, nullptr, false);
  if (value.is_discarded()) co_return std::nullopt;
  co_return PermissionSnapshot::fromJson(value);
}

fw::Task<std::optional<PermissionSnapshot>> PermissionSnapshots::current(std::string orgId,
                                                                         fw::Cancellable cancellable) const {
  try {
    auto snapshot = co_await stored(orgId);
    // A missing, malformed or expiring snapshot leads to a registration. If reading the store
    // throws, the catch below ends the call with none and nothing is registered.
    if (snapshot && snapshot->usableAt(clock_())) co_return snapshot;
    co_return co_await refresh(orgId, std::move(cancellable));
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("no snapshot could be had: ") + e.what());
    co_return std::nullopt;
  }
}

fw::Task<void> PermissionSnapshots::forget(std::string orgId) const { co_await secrets_.remove(snapshotKey(orgId)); }

fw::Task<void> PermissionSnapshots::forgetAll() const {
  const std::string prefix = kSnapshotKeyPrefix;
  std::vector<std::string> doomed;
  // The keys are collected first, so nothing is removed while the entries are being walked.
  for (const auto& [key, value] : co_await secrets_.readAll()) {
    (void)value;
    // rfind from position 0 matches only at the start of the key. The install id has another
    // prefix, so it survives and the next registration uses the same device id.
    if (key.rfind(prefix, 0) == 0) doomed.push_back(key);
  }
  for (const auto& key : doomed) co_await secrets_.remove(key);
}

// A missing snapshot does not hold the write back: the request is then returned without the
// header.
fw::Task<fw::HttpRequest> withPermissionSnapshot(fw::HttpRequest request,
                                                 std::shared_ptr<const PermissionSnapshots> snapshots,
                                                 std::optional<std::string> orgId) {
  if (!snapshots || !orgId || orgId->empty()) co_return request;
  fw::Task<std::optional<PermissionSnapshot>> asking = snapshots->current(*orgId);
  const std::optional<PermissionSnapshot> snapshot = co_await std::move(asking);
  if (snapshot) request.headers.set("X-Permission-Snapshot", snapshot->token);
  co_return request;
}

}  // namespace app
