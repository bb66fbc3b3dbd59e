/*
 * Describes the outcome of an update check as one of three alternatives, of which only the last
 * carries data: the release, where to download it and whether it is mandatory.
 */
#pragma once

#include <string>
#include <variant>

#include "features/updates/update_release.h"

namespace app {

// A release whose answer passed the signature and payload checks.
struct VerifiedUpdate {
  UpdateRelease release;
  std::string downloadUrl;  // absolute
  bool mandatory = false;

  friend bool operator==(const VerifiedUpdate&, const VerifiedUpdate&) = default;
};

// Having no members, two of these always compare equal, so comparing two check results comes down
// to which alternative each holds.
struct UpdatesDisabled {
  friend bool operator==(const UpdatesDisabled&, const UpdatesDisabled&) = default;
};
struct UpToDate {
  friend bool operator==(const UpToDate&, const UpToDate&) = default;
};
struct UpdateFound {
  VerifiedUpdate update;
  friend bool operator==(const UpdateFound&, const UpdateFound&) = default;
};

using UpdateCheckResult = std::variant<UpdatesDisabled, UpToDate, UpdateFound>;

}  // namespace app
