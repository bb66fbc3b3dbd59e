/*
 * Holds the answer to completing an installation as one flag and plain strings, with JSON
 * conversion and memberwise equality.
 */
#pragma once

#include <string>

#include "json/json.h"

namespace app {

// The answer to completing an installation.
struct InstallationCompletion {
  // Keep the order of these fields in step with fromJson, which fills them by position.
  bool completed = false;
  std::string completedAt;
  std::string installationId;
  std::string deviceName;
  std::string vehicleId;
  std::string model;
  std::string simMasked;
  std::string tenant;
  std::string ownerId;

  static InstallationCompletion fromJson(const fw::Json& object);
  fw::Json toJson() const;

  bool operator==(const InstallationCompletion&) const = default;
};

}  // namespace app
