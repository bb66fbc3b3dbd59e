#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// The key of tripReportProvider: one report per organisation and span of instants.
struct ReportParams {
  std::optional<std::string> orgId;
  std::string from;  // ISO 8601 instant in UTC
  std::string to;    // ISO 8601 instant in UTC

  bool operator==(const ReportParams&) const = default;
};

// One GPS-equipped vehicle of the trip report.
struct TripReportRow {
  std::string vehicleId;
  std::string vehicle;  // its name
  std::optional<std::string> plate;
  int count = 0;  // trips
  double distanceKm = 0;
  double durationMin = 0;
  std::string from;  // the first trip's start, or empty
  std::string to;    // the last trip's end, or empty

  // truckLabel of name, plate and id.
  std::string displayName() const;
  // Never fails: a member of the wrong kind takes its default.
  static TripReportRow fromJson(const fw::Json& object);
  bool operator==(const TripReportRow&) const = default;
};

// The trip report: one row per vehicle in the answer's order, and the fleet's totals.
struct TripReport {
  std::vector<TripReportRow> rows;
  int vehicles = 0;
  double distanceKm = 0;
  double durationMin = 0;

  // Any answer: what is not an object reads as an empty one; rows that are not objects
  // are skipped.
  static TripReport fromJson(const fw::Json& answer);
  bool operator==(const TripReport&) const = default;
};

// GET "/reports/trips" with "orgId", "from", "to". Without an organisation: the empty
// report and no request. An answer sets the online flag, a connectivity failure clears
// it; every failure reaches the watcher. Kept once loaded.
extern const fw::FutureProviderFamily<TripReport, ReportParams> tripReportProvider;

}  // namespace app

template <>
struct std::hash<app::ReportParams> {
  std::size_t operator()(const app::ReportParams& params) const;
};
