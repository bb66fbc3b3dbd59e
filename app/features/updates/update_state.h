#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "features/updates/verified_update.h"

namespace app {

enum class UpdatePhase {
  idle, checking, upToDate, available, needsPermission, awaitingPermission, downloading, readyToInstall,
  installing, failed, disabled,
};

// No check starts while one of these holds.
bool isBusy(UpdatePhase phase);

// Where the in-app update stands, as the update screens show it.
struct UpdateState {
  UpdatePhase phase = UpdatePhase::idle;
  std::optional<VerifiedUpdate> update;
  bool snoozed = false;
  std::int64_t received = 0;
  std::int64_t total = 0;
  std::optional<std::string> errorKey;
  bool checkFailed = false;
  std::string currentVersion;
  std::int64_t currentBuild = 0;
  std::optional<std::chrono::system_clock::time_point> lastCheck;

  // received / total within 0..1; none while the total is not known.
  std::optional<double> progress() const;
  // An optional update that was not put off, while the phase still speaks of it.
  bool showBanner() const;
  bool mandatory() const { return update && update->mandatory; }

  friend bool operator==(const UpdateState&, const UpdateState&) = default;
};

}  // namespace app
