/*
 * Builds the fleet rows with two index orders over them, and answers list and chip questions from
 * the result. step() is a state machine that goes through rows, runs, merges, ranks and done,
 * doing one part per call; next_ is the position within the current stage and returns to 0 between
 * stages. work() repeats it up to a deadline, and take() repeats it to the end and gives the set
 * away. fleetVisibleIn then filters along a finished order without sorting, while fleetChipCounts
 * goes over the rows in any order.
 */
#include "data/fleet/fleet_row_set.h"

#include <algorithm>
#include <numeric>

namespace app {

namespace {

// How many rows are made between two looks at the clock.
constexpr std::size_t kRowsBetweenLooks = 32;

}  // namespace

FleetRowSetMaker::FleetRowSetMaker(const std::vector<ApiVehicle>& vehicles, const std::vector<FleetBase>& bases,
                                   const FleetLocations* locations, const FleetPapersSummary* summary)
    : vehicles_(vehicles),
      bases_(bases),
      locations_(locations),
      summary_(summary),
      set_(std::make_shared<FleetRowSet>()) {
  // Reserved in full so that adding rows over many steps never has to move those already made.
  set_->rows.reserve(vehicles_.size());
  names_.reserve(vehicles_.size());
  plates_.reserve(vehicles_.size());
}

// By name, then plate, then the vehicles' own order: the same order a full sort by name and
// plate gives, whatever the runs.
bool FleetRowSetMaker::less(std::uint32_t a, std::uint32_t b) const {
  if (const int byName = NaturalKey::compare(names_[a], names_[b]); byName != 0) return byName < 0;
  if (const int byPlate = NaturalKey::compare(plates_[a], plates_[b]); byPlate != 0) return byPlate < 0;
  // Two different indexes never compare as equal, so the unstable std::sort of the runs still has
  // just one possible result.
  return a < b;
}

void FleetRowSetMaker::step() {
  FleetRowSet& set = *set_;
  const std::size_t n = vehicles_.size();
  switch (stage_) {
    case Stage::rows: {
      // With 70 vehicles the stage takes three steps, ending at 32, 64 and 70. Rows and both key
      // lists grow together, so one index serves all three.
      const std::size_t end = std::min(n, next_ + kRowsBetweenLooks);
      for (; next_ < end; ++next_) {
        const ApiVehicle& vehicle = vehicles_[next_];
        set.rows.push_back(FleetRow::of(vehicle, bases_, locations_, summary_));
        names_.emplace_back(vehicle.name);
        plates_.emplace_back(vehicle.plate);
      }
      if (next_ < n) return;
      // An empty fleet passes through here as well: each later stage finds nothing to do and moves
      // on to the next.
      set.byName.resize(n);
      std::iota(set.byName.begin(), set.byName.end(), std::uint32_t{0});
      next_ = 0;
      stage_ = Stage::runs;
      return;
    }
    case Stage::runs: {
      const auto begin = set.byName.begin() + static_cast<std::ptrdiff_t>(next_);
      const std::size_t end = std::min(n, next_ + kRun);
      // Sorts one run in place: 300 rows give the runs 0 to 128, 128 to 256 and 256 to 300, the
      // end excluded.
      std::sort(begin, set.byName.begin() + static_cast<std::ptrdiff_t>(end),
                [this](std::uint32_t a, std::uint32_t b) { return less(a, b); });
      next_ = end;
      if (next_ < n) return;
      next_ = 0;
      stage_ = Stage::merges;
      // std::merge writes through plain iterators, so the target needs its full size beforehand.
      merged_.resize(n);
      return;
    }
    case Stage::merges: {
      // A run as wide as the fleet means that the order is whole; up to 128 rows need no merge at
      // all.
      if (width_ >= n) {
        stage_ = Stage::ranks;
        return;
      }
      // One pair of neighbouring runs of `width_` merged; the pass ends at the last pair.
      const std::size_t middle = std::min(n, next_ + width_);
      // With 300 rows, the first pass merges 0 to 128 with 128 to 256, then finds middle and end
      // both at 300, so the last 44 indexes are merely copied. That copy is needed because the
      // swap below exchanges the whole list. The second pass merges 0 to 256 with the rest, and
      // width 512 ends the stage.
      const std::size_t end = std::min(n, next_ + 2 * width_);
      const auto at = [&](std::size_t i) { return set.byName.begin() + static_cast<std::ptrdiff_t>(i); };
      std::merge(at(next_), at(middle), at(middle), at(end), merged_.begin() + static_cast<std::ptrdiff_t>(next_),
                 [this](std::uint32_t a, std::uint32_t b) { return less(a, b); });
      next_ = end;
      if (next_ < n) return;
      // The old order becomes the scratch space of the next pass, which overwrites all of it.
      set.byName.swap(merged_);
      next_ = 0;
      width_ *= 2;
      return;
    }
    case Stage::ranks: {
      // Needs attention first; within a rank the order by name stays.
      set.byAttention = set.byName;
      // Has to be stable: the comparison knows only ranks, and the order by name within a rank
      // comes from the copy above. Unlike the other stages, this one handles the whole fleet in a
      // single step.
      std::stable_sort(set.byAttention.begin(), set.byAttention.end(), [&set](std::uint32_t a, std::uint32_t b) {
        return set.rows[a].attentionRank() < set.rows[b].attentionRank();
      });
      names_.clear();
      plates_.clear();
      merged_.clear();
      stage_ = Stage::done;
      return;
    }
    case Stage::done:
      return;
  }
}

// The clock is read only between steps, so a call can pass `until` by the length of one step. A
// deadline already gone still gets one step done, so repeated calls reach the end.
bool FleetRowSetMaker::work(Clock::time_point until) {
  do step();
  while (stage_ != Stage::done && Clock::now() < until);
  return done();
}

std::shared_ptr<const FleetRowSet> FleetRowSetMaker::take() {
  while (!done()) step();
  // Leaves set_ null while the stage stays at done, so the set can be taken once.
  return std::move(set_);
}

std::shared_ptr<const FleetRowSet> fleetRowSet(const std::vector<ApiVehicle>& vehicles,
                                               const std::vector<FleetBase>& bases, const FleetLocations* locations,
                                               const FleetPapersSummary* summary) {
  return FleetRowSetMaker(vehicles, bases, locations, summary).take();
}

// The pointers lead into set.rows, so the caller must keep the set alive for as long as it uses
// them.
std::vector<const FleetRow*> fleetVisibleIn(const FleetRowSet& set, const FleetFilters& filters, bool papersKnown,
                                            const std::string& query) {
  const FleetQuery prepared(query);
  std::vector<const FleetRow*> shown;
  for (std::uint32_t index : set.order(filters.sort)) {
    const FleetRow& row = set.rows[index];
    if (filters.matchesPrepared(row, papersKnown, prepared)) shown.push_back(&row);
  }
  return shown;
}

FleetChipCounts fleetChipCounts(const std::vector<FleetRow>& rows, const FleetFilters& filters, bool papersKnown,
                                const std::string& query) {
  const FleetQuery prepared(query);
  constexpr FleetPapersFilter kPapers[] = {FleetPapersFilter::expired, FleetPapersFilter::expiring,
                                           FleetPapersFilter::missing, FleetPapersFilter::ok};
  FleetChipCounts counts;
  counts.total = static_cast<int>(rows.size());
  for (const FleetRow& row : rows) {
    // The tiles are counted before the search test below, since neither search nor filters may
    // change them.
    counts.connected += row.gps == FleetGps::connected;
    counts.atBase += row.base.has_value();
    counts.expired += row.papers && row.papers->expired >= 1;
    counts.kindHeld[static_cast<std::size_t>(row.kind)] = true;
    // Each of the filters' tests on its own; a chip replaces one of them with its own.
    if (!prepared.matches(row)) continue;
    const bool kind = !filters.kind || *filters.kind == row.kind;
    const bool gps = !filters.gps || *filters.gps == row.gps;
    // While the papers are not known, their filter lets every row through.
    const bool papers = !papersKnown || !filters.papers || row.matchesPapers(*filters.papers);
    const bool driver = !filters.noDriver || !row.vehicle.driver;
    const bool base = !filters.atBase || row.base.has_value();
    // Leaves out the kind test alone. With the filters on mixer and connected, a connected pump
    // that passes the rest adds to anyKind and to the pump chip, but to no other chip.
    const bool notKind = gps && papers && driver && base;
    if (notKind) {
      ++counts.anyKind;
      ++counts.kind[static_cast<std::size_t>(row.kind)];
    }
    if (kind && papers && driver && base) ++counts.gps[static_cast<std::size_t>(row.gps)];
    // A row with both expired and missing papers counts in both chips, so their sum may exceed the
    // number of rows. Before the papers are known it counts in all four.
    if (kind && gps && driver && base)
      for (FleetPapersFilter p : kPapers)
        counts.papers[static_cast<std::size_t>(p)] += !papersKnown || row.matchesPapers(p);
    if (kind && gps && papers && driver) counts.atBaseChip += row.base.has_value();
    // The chip's own condition takes the place of `driver`, so the number is the same whether or
    // not that filter is on.
    if (kind && gps && papers && base) counts.noDriverChip += !row.vehicle.driver;
  }
  return counts;
}

}  // namespace app
