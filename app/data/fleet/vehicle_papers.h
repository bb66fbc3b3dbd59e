#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One regulatory paper of a vehicle as the server judges it.
struct VehiclePaper {
  std::string documentType = "other";
  // "valid", "expiring", "expired" or "missing"; anything else reads as "missing".
  std::string status = "missing";
  // Each kept only when a non-empty text.
  std::optional<std::string> documentId;
  std::optional<std::string> documentNumber;
  std::optional<std::string> expiresAt;

  static VehiclePaper fromJson(const fw::Json& object);

  // Missing: the status says so, or no document is on file.
  bool isMissing() const;
  // Due: not missing, and expired or expiring.
  bool isDue() const;

  bool operator==(const VehiclePaper&) const = default;
};

// The papers of one vehicle, in the order received.
struct VehiclePapers {
  std::vector<VehiclePaper> papers;

  // An answer that is not an object reads as an empty one; non-object papers are skipped.
  static VehiclePapers fromJson(const fw::Json& body);

  bool operator==(const VehiclePapers&) const = default;
};

// The paper state of one vehicle within the fleet summary.
struct VehiclePapersStatus {
  std::string vehicleId;
  // "expired", "missing", "expiring" or "valid"; anything else reads as "missing".
  std::string worst = "missing";
  // Numbers truncated, integer texts read, anything else 0.
  int expired = 0;
  int expiring = 0;
  int missing = 0;

  static VehiclePapersStatus fromJson(const fw::Json& object);

  bool allValid() const { return worst == "valid"; }

  bool operator==(const VehiclePapersStatus&) const = default;
};

// The fleet's paper states by vehicle id: entries without a vehicle id are dropped, and of
// two naming the same vehicle the later wins.
struct FleetPapersSummary {
  std::map<std::string, VehiclePapersStatus> byVehicle;

  static FleetPapersSummary fromJson(const fw::Json& body);

  const VehiclePapersStatus* statusOf(const std::string& vehicleId) const;

  bool operator==(const FleetPapersSummary&) const = default;
};

}  // namespace app
