#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <channels/secret_storage_client.h>
#include <http/http_request.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/sync/permission_snapshot.h"

namespace fw {
class HttpClient;
}

namespace app {

// Registers this installation with the server and keeps the last permission snapshot of
// each organisation in the desktop's secret store. Nothing is kept in memory: every call
// reads the store, so that two instances always agree.
class PermissionSnapshots {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  static constexpr const char* kInstallIdKey = "local_first.install_id";
  static constexpr const char* kSnapshotKeyPrefix = "local_first.snapshot.";

  // `client` carries the API's headers and bearer token; it may be null for an instance
  // that only forgets (sign-out). `clock` is the system clock by default.
  PermissionSnapshots(std::shared_ptr<fw::HttpClient> client, fw::SecretStorageClient secrets, Clock clock = {});

  // A snapshot of the organisation usable now, registering again when the stored one is
  // missing, unreadable or about to expire. Never fails: any problem gives none.
  fw::Task<std::optional<PermissionSnapshot>> current(std::string orgId, fw::Cancellable cancellable = {}) const;
  // Registers the device and stores the snapshot that the server gives for `orgId`. A
  // failed request, or an answer without a snapshot of that organisation, gives none; a
  // registration cancelled through `cancellable` ends with fw::CancelledError.
  fw::Task<std::optional<PermissionSnapshot>> refresh(std::string orgId, fw::Cancellable cancellable = {}) const;
  fw::Task<void> forget(std::string orgId) const;
  // Every stored snapshot of every organisation; other keys stay.
  fw::Task<void> forgetAll() const;
  // The installation's id, made and saved on first use.
  fw::Task<std::string> installId() const;

  // The operating system as this desktop reports it: system name, release and version.
  static std::string osVersion();

 private:
  fw::Task<std::optional<PermissionSnapshot>> stored(std::string orgId) const;

  std::shared_ptr<fw::HttpClient> client_;
  fw::SecretStorageClient secrets_;
  Clock clock_;
};

// `request` with "X-Permission-Snapshot" set to the token that `snapshots` give for `orgId`
// now, so that the server judges a write by the rights the device registered with;
// unchanged without snapshots, organisation or usable token.
fw::Task<fw::HttpRequest> withPermissionSnapshot(fw::HttpRequest request,
                                                 std::shared_ptr<const PermissionSnapshots> snapshots,
                                                 std::optional<std::string> orgId);

}  // namespace app
