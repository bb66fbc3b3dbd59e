#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/fleet/compare_natural.h"
#include "data/fleet/fleet_row.h"

namespace app {

// The rows of the fleet list made ready for any filter, search and order: every row, in
// the vehicles' order, and their indexes in each of the two orders (by name, then plate;
// by attention rank, then as by name). Made once per change of the vehicles, positions,
// papers or bases; a filter or a search then only goes through one order.
struct FleetRowSet {
  std::vector<FleetRow> rows;
  std::vector<std::uint32_t> byName;
  std::vector<std::uint32_t> byAttention;

  const std::vector<std::uint32_t>& order(FleetSort sort) const {
    return sort == FleetSort::attention ? byAttention : byName;
  }
};

// Makes a FleetRowSet a part at a time, so that a fleet of thousands does not hold the
// main loop up: the rows with their sort keys, then the sort (short sorted runs, merged two
// by two), then the attention order. The result is the same however the work is cut. The
// vehicles, bases, positions and paper summary must outlive the maker.
class FleetRowSetMaker {
 public:
  using Clock = std::chrono::steady_clock;

  // `locations` none while the positions have no value; `summary` none without papers.
  FleetRowSetMaker(const std::vector<ApiVehicle>& vehicles, const std::vector<FleetBase>& bases,
                   const FleetLocations* locations, const FleetPapersSummary* summary);

  // Works until `until`, at least one part; true once the set is whole.
  bool work(Clock::time_point until);
  bool done() const { return stage_ == Stage::done; }
  // The whole set; the maker is spent.
  std::shared_ptr<const FleetRowSet> take();

 private:
  enum class Stage { rows, runs, merges, ranks, done };
  static constexpr std::size_t kRun = 128;

  bool less(std::uint32_t a, std::uint32_t b) const;
  void step();

  const std::vector<ApiVehicle>& vehicles_;
  const std::vector<FleetBase>& bases_;
  const FleetLocations* locations_;
  const FleetPapersSummary* summary_;
  Stage stage_ = Stage::rows;
  std::size_t next_ = 0;
  std::size_t width_ = kRun;
  std::vector<NaturalKey> names_;
  std::vector<NaturalKey> plates_;
  std::vector<std::uint32_t> merged_;
  std::shared_ptr<FleetRowSet> set_;
};

// The whole set at once.
std::shared_ptr<const FleetRowSet> fleetRowSet(const std::vector<ApiVehicle>& vehicles,
                                               const std::vector<FleetBase>& bases, const FleetLocations* locations,
                                               const FleetPapersSummary* summary);

// The rows that match, in the filters' order (as fleetVisible gives them).
std::vector<const FleetRow*> fleetVisibleIn(const FleetRowSet& set, const FleetFilters& filters, bool papersKnown,
                                            const std::string& query);

// What every tile and chip of the fleet list counts, in one pass over the rows. A chip
// counts what the list would show once it is selected: the filters and the search with its
// own field replaced (as fleetCount of those filters gives it).
struct FleetChipCounts {
  // The tiles: over all rows, whatever the filters and the search.
  int total = 0;
  int connected = 0;
  int atBase = 0;
  int expired = 0;
  std::array<bool, 5> kindHeld{};  // by FleetKind: whether some row is of it
  // The chips.
  int anyKind = 0;
  std::array<int, 5> kind{};    // by FleetKind
  std::array<int, 4> gps{};     // by FleetGps
  std::array<int, 4> papers{};  // by FleetPapersFilter
  int atBaseChip = 0;
  int noDriverChip = 0;

  bool operator==(const FleetChipCounts&) const = default;
};
FleetChipCounts fleetChipCounts(const std::vector<FleetRow>& rows, const FleetFilters& filters, bool papersKnown,
                                const std::string& query);

}  // namespace app
