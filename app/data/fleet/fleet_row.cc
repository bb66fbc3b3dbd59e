/*
 * Joins each vehicle with its position, papers and base into a row, then filters, orders and
 * counts such rows. FleetRow::of derives everything the later steps need, including the
 * lower-cased search texts. A FleetQuery prepares the typed text in the same way once, so that
 * matching a row is only a substring search. fleetVisible and fleetCount put the same test to each
 * row, which keeps the count equal to the length of the list.
 */
#include "data/fleet/fleet_row.h"

#include <glib.h>
#include <text/letter_case.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include <json/json_members.h>
#include <text/trimmed_text.h>
#include "data/fleet/compare_natural.h"
#include "data/fleet/truck_label.h"
#include "data/fleet/vehicle_type.h"

namespace app {

namespace {

// The text without white space, hyphens, underscores and full stops.
std::string compacted(std::string_view text) {
  std::string out;
  // Walks whole UTF-8 characters, so the text must be valid UTF-8: the step to the next character
  // is taken from the lead byte. For example "34 ab-12.c" becomes "34ab12c".
  for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (g_unichar_isspace(c) || c == '-' || c == '_' || c == '.') continue;
    out.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
  }
  return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

FleetGps gpsOf(const ApiVehicle& vehicle, const std::optional<VehicleLocation>& location,
               const FleetLocations* locations) {
  // A known location decides alone, even for a vehicle without a device. A stale one, or one
  // without coordinates, counts as offline.
  if (location) return location->hasPosition() && !location->stale ? FleetGps::connected : FleetGps::offline;
  if (!vehicle.device) return FleetGps::none;
  // With the positions loaded, a device missing from them is offline; before that nothing can be
  // said about it.
  return locations ? FleetGps::offline : FleetGps::unknown;
}

}  // namespace

FleetKind fleetKindOf(const ApiVehicle& vehicle) {
  const std::string category = fw::trimmedText(vehicle.category.value_or(""));
  VehicleType type = category.empty() ? VehicleType::other : vehicleTypeOf({category});
  // The name is consulted only when the category gave `other`. A category read as some type that
  // the switch does not list keeps the name out of it and still ends as FleetKind::other.
  if (type == VehicleType::other) type = vehicleTypeOf({vehicle.name});
  switch (type) {
    case VehicleType::mixer:
      return FleetKind::mixer;
    case VehicleType::dump:
      return FleetKind::dump;
    case VehicleType::pump:
      return FleetKind::pump;
    case VehicleType::tanker:
      return FleetKind::tanker;
    default:
      return FleetKind::other;
  }
}

FleetRow FleetRow::of(const ApiVehicle& vehicle, const std::vector<FleetBase>& bases, const FleetLocations* locations,
                      const FleetPapersSummary* summary) {
  FleetRow row;
  row.vehicle = vehicle;
  if (locations) {
    auto it = locations->find(vehicle.id);
    if (it != locations->end()) row.location = it->second;
  }
  // Must follow the lookup above, since the tracker state is read from row.location.
  row.gps = gpsOf(vehicle, row.location, locations);
  row.kind = fleetKindOf(vehicle);
  if (summary)
    if (const VehiclePapersStatus* status = summary->statusOf(vehicle.id)) row.papers = *status;
  // Staleness is not asked about here, so a vehicle shown as offline can still have the base of
  // its last position.
  if (row.location && row.location->hasPosition())
    row.base = baseAt(bases, row.location->latitude, row.location->longitude);
  row.search.name = fw::lowerCasedText(vehicle.name);
  row.search.plate = fw::lowerCasedText(vehicle.plate);
  row.search.label = fw::lowerCasedText(truckLabel(vehicle.name, vehicle.plate, vehicle.id));
  // Made from the lower-cased plate, because FleetQuery also lowers first and compacts second; the
  // two must agree for the search to find anything.
  row.search.compactPlate = compacted(row.search.plate);
  return row;
}

// `compact` is built from `lowered`, so `lowered` must stay declared first in the struct. The text
// " 34-AB " gives "34-ab" and "34ab".
FleetQuery::FleetQuery(const std::string& text)
    : lowered(fw::lowerCasedText(fw::trimmedText(text))), compact(compacted(lowered)) {}

bool FleetQuery::matches(const FleetRow& row) const {
  if (lowered.empty()) return true;
  if (contains(row.search.name, lowered) || contains(row.search.plate, lowered) || contains(row.search.label, lowered))
    return true;
  // A query such as "-" is compacted to nothing, and an empty string is found in every text;
  // without the first test it would match every row.
  return !compact.empty() && contains(row.search.compactPlate, compact);
}

bool FleetRow::matchesQuery(const std::string& query) const { return FleetQuery(query).matches(*this); }

bool FleetRow::matchesPapers(FleetPapersFilter filter) const {
  if (!papers) return false;
  switch (filter) {
    case FleetPapersFilter::expired:
      return papers->expired > 0;
    case FleetPapersFilter::expiring:
      return papers->expiring > 0;
    case FleetPapersFilter::missing:
      return papers->missing > 0;
    case FleetPapersFilter::ok:
      break;
  }
  // Reached by the `ok` filter only, the other cases having returned.
  return papers->allValid();
}

int FleetRow::attentionRank() const {
  const int expired = papers ? papers->expired : 0;
  const int missing = papers ? papers->missing : 0;
  const int expiring = papers ? papers->expiring : 0;
  // The first test that holds wins: an offline vehicle with two missing papers ranks 1, and 0 if
  // one paper is also expired. An unknown tracker state does not raise the rank, and absent papers
  // count as zeros.
  if (expired >= 1) return 0;
  if (gps == FleetGps::offline) return 1;
  if (missing >= 1) return 2;
  if (expiring >= 1) return 3;
  return 4;
}

std::vector<FleetRow> fleetVisible(const std::vector<FleetRow>& rows, const FleetFilters& filters, bool papersKnown,
                                   const std::string& query) {
  const FleetQuery prepared(query);
  // Keeps the natural keys beside a pointer to the row, so they are made once per row and not at
  // each comparison, and the sort moves no whole rows.
  struct Shown {
    const FleetRow* row;
    NaturalKey name;
    NaturalKey plate;
    int rank;
  };
  std::vector<Shown> shown;
  for (const auto& row : rows)
    if (filters.matchesPrepared(row, papersKnown, prepared))
      shown.push_back({&row, NaturalKey(row.vehicle.name), NaturalKey(row.vehicle.plate),
                       filters.sort == FleetSort::attention ? row.attentionRank() : 0});
  std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
    // For any sort but attention each rank is 0, so this test is passed over and the name decides.
    if (a.rank != b.rank) return a.rank < b.rank;
    const int byName = NaturalKey::compare(a.name, b.name);
    if (byName != 0) return byName < 0;
    return NaturalKey::compare(a.plate, b.plate) < 0;
  });
  std::vector<FleetRow> out;
  out.reserve(shown.size());
  for (const auto& s : shown) out.push_back(*s.row);
  return out;
}

int fleetCount(const std::vector<FleetRow>& rows, const FleetFilters& filters, bool papersKnown,
               const std::string& query) {
  // Prepared once outside the loop; the count needs neither sort keys nor an order.
  const FleetQuery prepared(query);
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const FleetRow& row) {
    return filters.matchesPrepared(row, papersKnown, prepared);
  }));
}

}  // namespace app
