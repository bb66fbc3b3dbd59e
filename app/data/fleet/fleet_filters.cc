/*
 * Implements the fleet list's filters: copying, clearing, matching rows and hashing, along with
 * the names of the enumerations. A filter value is not changed in place by these methods; copy and
 * cleared return a new one. A row must pass each filter that is set and then the search text.
 */
#include "data/fleet/fleet_filters.h"

#include "data/fleet/fleet_row.h"

namespace app {

namespace {

// Assigning the inner optional is what lets a given none clear the field, while an absent outer
// one leaves it alone.
template <class T>
void replaceWhenGiven(std::optional<T>& field, const std::optional<std::optional<T>>& given) {
  if (given) field = *given;
}

template <class T>
std::size_t hashOf(const std::optional<T>& value) {
  // One is added so that none and the first member differ: none gives 0, mixer gives 1.
  return value ? static_cast<std::size_t>(*value) + 1 : 0;
}

}  // namespace

const char* fleetKindLabelKey(FleetKind kind) {
  switch (kind) {
    case FleetKind::mixer:
      return "flKindMixer";
    case FleetKind::dump:
      return "flKindDump";
    case FleetKind::pump:
      return "flKindPump";
    case FleetKind::tanker:
      return "flKindTanker";
    case FleetKind::other:
      break;
  }
  return "flKindOther";
}

const char* fleetKindName(FleetKind kind) {
  // Indexed by the member's value, so the names must follow the order of FleetKind; a member added
  // there without a name here would read past the end. The two tables below depend on their
  // enumerations in the same way.
  constexpr const char* kNames[] = {"mixer", "dump", "pump", "tanker", "other"};
  return kNames[static_cast<int>(kind)];
}

const char* fleetGpsName(FleetGps gps) {
  constexpr const char* kNames[] = {"connected", "offline", "none", "unknown"};
  return kNames[static_cast<int>(gps)];
}

const char* fleetPapersFilterName(FleetPapersFilter papers) {
  constexpr const char* kNames[] = {"expired", "expiring", "missing", "ok"};
  return kNames[static_cast<int>(papers)];
}

const char* fleetSortName(FleetSort sort) { return sort == FleetSort::attention ? "attention" : "name"; }

std::string fleetText(FleetKind kind) { return std::string("FleetKind.") + fleetKindName(kind); }
std::string fleetText(FleetGps gps) { return std::string("FleetGps.") + fleetGpsName(gps); }
std::string fleetText(FleetPapersFilter papers) {
  return std::string("FleetPapersFilter.") + fleetPapersFilterName(papers);
}
std::string fleetText(FleetSort sort) { return std::string("FleetSort.") + fleetSortName(sort); }

FleetFilters FleetFilters::copy(const Change& change) const {
  FleetFilters next = *this;
  replaceWhenGiven(next.kind, change.kind);
  replaceWhenGiven(next.gps, change.gps);
  replaceWhenGiven(next.papers, change.papers);
  next.noDriver = change.noDriver.value_or(noDriver);
  next.atBase = change.atBase.value_or(atBase);
  next.sort = change.sort.value_or(sort);
  return next;
}

FleetFilters FleetFilters::cleared() const {
  // Starts from the defaults, so a filter added later is cleared without a change here.
  FleetFilters next;
  next.sort = sort;
  return next;
}

bool FleetFilters::matches(const FleetRow& row, bool papersKnown, const std::string& query) const {
  // Prepares the search anew on each call; for a whole list, prepare it once and use
  // matchesPrepared.
  return matchesPrepared(row, papersKnown, FleetQuery(query));
}

bool FleetFilters::matchesPrepared(const FleetRow& row, bool papersKnown, const FleetQuery& query) const {
  if (kind && *kind != row.kind) return false;
  if (gps && *gps != row.gps) return false;
  // While the papers are not known this filter is ignored, so rows stay instead of all vanishing.
  if (papersKnown && papers && !row.matchesPapers(*papers)) return false;
  if (noDriver && row.vehicle.driver) return false;
  if (atBase && !row.base) return false;
  return query.matches(row);
}

}  // namespace app

std::size_t std::hash<app::FleetFilters>::operator()(const app::FleetFilters& f) const noexcept {
  // Uses the same six fields as the equality, so equal filters give equal hashes. A field left out
  // of equality must not be added here.
  std::size_t h = 17;
  for (std::size_t part :
       {app::hashOf(f.kind), app::hashOf(f.gps), app::hashOf(f.papers), static_cast<std::size_t>(f.noDriver),
        static_cast<std::size_t>(f.atBase), static_cast<std::size_t>(f.sort)})
    h = h * 31 + part;
  return h;
}
