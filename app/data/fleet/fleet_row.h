#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/fleet_base.h"
#include "data/fleet/fleet_filters.h"
#include "data/fleet/vehicle_papers.h"
#include "data/tracking/vehicle_location.h"

namespace app {

using FleetLocations = std::map<std::string, VehicleLocation>;

// One vehicle of the fleet list joined with its position, kind, tracker state, papers and
// base; built afresh at every recompute.
struct FleetRow {
  ApiVehicle vehicle;
  FleetKind kind = FleetKind::other;
  FleetGps gps = FleetGps::unknown;
  std::optional<VehicleLocation> location;
  std::optional<VehiclePapersStatus> papers;
  std::optional<FleetBase> base;

  // `locations` none while the positions have no value; `summary` none without papers.
  static FleetRow of(const ApiVehicle& vehicle, const std::vector<FleetBase>& bases, const FleetLocations* locations,
                     const FleetPapersSummary* summary);

  // The trimmed, lower-cased query in the name, the plate or the label; else, with
  // blanks, hyphens, underscores and full stops taken out of both, in the plate.
  bool matchesQuery(const std::string& query) const;
  // False without a paper state.
  bool matchesPapers(FleetPapersFilter filter) const;

  // 0 expired papers, 1 offline, 2 missing papers, 3 expiring papers, 4 the rest.
  int attentionRank() const;

  bool operator==(const FleetRow&) const = default;

  // The texts the search looks in, lower-cased once when the row is built: name, plate,
  // label, and the plate without blanks, hyphens, underscores and full stops.
  struct SearchTexts {
    std::string name;
    std::string plate;
    std::string label;
    std::string compactPlate;

    bool operator==(const SearchTexts&) const = default;
  };
  SearchTexts search;
};

// A search text made ready once for many rows: trimmed and lower-cased, and compacted
// like the plates.
struct FleetQuery {
  explicit FleetQuery(const std::string& text);

  std::string lowered;
  std::string compact;

  bool matches(const FleetRow& row) const;
};

// The kind of a vehicle by its category alone, or by its name when the category gives
// `other`; cargo, service and car read as `other`.
FleetKind fleetKindOf(const ApiVehicle& vehicle);

// The matching rows, in the filters' order; the input is left as it is.
std::vector<FleetRow> fleetVisible(const std::vector<FleetRow>& rows, const FleetFilters& filters, bool papersKnown,
                                   const std::string& query);
// How many rows match.
int fleetCount(const std::vector<FleetRow>& rows, const FleetFilters& filters, bool papersKnown,
               const std::string& query);

}  // namespace app
