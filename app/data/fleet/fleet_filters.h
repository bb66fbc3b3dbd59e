#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace app {

// The fleet list's value types, each in declaration order (the chips follow it).
enum class FleetKind { mixer, dump, pump, tanker, other };
enum class FleetGps { connected, offline, none, unknown };
enum class FleetPapersFilter { expired, expiring, missing, ok };
enum class FleetSort { name, attention };

// "flKindMixer", …; the member names as the element keys spell them ("mixer", …).
const char* fleetKindLabelKey(FleetKind kind);
const char* fleetKindName(FleetKind kind);
const char* fleetGpsName(FleetGps gps);
const char* fleetPapersFilterName(FleetPapersFilter papers);
const char* fleetSortName(FleetSort sort);

// The text form of a member: the enumeration's name, a point and the member's name
// ("FleetSort.name"), as logs and keys of saved state spell them.
std::string fleetText(FleetKind kind);
std::string fleetText(FleetGps gps);
std::string fleetText(FleetPapersFilter papers);
std::string fleetText(FleetSort sort);

struct FleetRow;
struct FleetQuery;

// What the fleet list shows: a kind, a tracker state and a paper state to keep (none for
// any), the vehicles without a driver or at a base only, and the order.
struct FleetFilters {
  std::optional<FleetKind> kind;
  std::optional<FleetGps> gps;
  std::optional<FleetPapersFilter> papers;
  bool noDriver = false;
  bool atBase = false;
  FleetSort sort = FleetSort::name;

  // The fields a copy replaces. For kind, gps and papers the outer optional says whether
  // the field is given, so that a given none clears the filter; for the others an absent
  // value keeps the field.
  struct Change {
    std::optional<std::optional<FleetKind>> kind = {};
    std::optional<std::optional<FleetGps>> gps = {};
    std::optional<std::optional<FleetPapersFilter>> papers = {};
    std::optional<bool> noDriver = {};
    std::optional<bool> atBase = {};
    std::optional<FleetSort> sort = {};
  };
  FleetFilters copy(const Change& change) const;
  FleetFilters copy() const { return *this; }

  // No kind, tracker or paper filter, both flags off, the same sort.
  FleetFilters cleared() const;

  // In this order, the first test that fails gives false: the kind, the tracker state,
  // the paper state (only while `papersKnown`), no driver, at a base; then the search.
  bool matches(const FleetRow& row, bool papersKnown, const std::string& query) const;
  // The same with the search made ready once, for many rows.
  bool matchesPrepared(const FleetRow& row, bool papersKnown, const FleetQuery& query) const;

  bool operator==(const FleetFilters&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::FleetFilters> {
  std::size_t operator()(const app::FleetFilters& f) const noexcept;
};
