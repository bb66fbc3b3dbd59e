#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "data/production/production_data.h"

// The production board's rules that need no window: which materials it lists and how,
// which actions an order and a trip offer, the split dialog's preview and first truck,
// the day buttons and what a refused diversion says.
namespace app {

// How the board lists a material: critical when it has a low threshold and its level is
// at or below it, or when it falls short for the day; else needed today when the day
// needs some of it; else not at all.
enum class MaterialListing { hidden, neededToday, critical };
MaterialListing materialListing(const BoardMaterial& material);

// The material card's fill: level over capacity within 0..1, 0 without a capacity.
double materialFill(const BoardMaterial& material);

// The user's rights on the board, read from the permissions.
struct BoardGates {
  bool canOperate = false;         // "deliveries.load" or "deliveries.execute"
  bool canAllocate = false;        // "deliveries.allocate"
  bool canPlan = false;            // "planning.manage" or "concrete.requests.create"
  bool canManagePlanning = false;  // "planning.manage"
  bool canApprove = false;         // "planning.schedule"

  bool operator==(const BoardGates&) const = default;
};

// An order's action row (split, quick delivery note): for a user who can allocate, on an
// open order that does not await approval.
bool offersOrderActions(const BoardOrder& order, const BoardGates& gates);
// Split shows in that row while less is planned than ordered.
bool offersSplit(const BoardOrder& order);
// A trip may be diverted by a user who can approve while it is planned or in the drum.
bool offersDivert(const BoardTrip& trip, const BoardGates& gates);

// The split dialog's choices, in order.
inline constexpr double kSplitCapacities[] = {10, 9, 8, 6, 4};
inline constexpr std::int64_t kSplitIntervals[] = {15, 20, 25, 30, 40, 60};

// The trucks an order still needs at one capacity: the rest of the order (ordered minus
// planned, at least 0), the number of full trucks in it, and what is left after them to
// one decimal.
struct SplitPlan {
  std::int64_t trucks = 0;
  std::int64_t full = 0;
  double rest = 0;

  bool operator==(const SplitPlan&) const = default;
};
SplitPlan splitPlan(double ordered, double planned, double capacity);

// "3 truck(s): 2 × 10 m³ + 2 m³" with a rest, else "3 truck(s) of 10 m³".
std::string splitPreview(const SplitPlan& plan, double capacity, std::string_view language);

// The first truck's time of day the dialog starts on: the order's first delivery on the
// wall clock of `zone`, else 07:30. Minutes since midnight.
int splitStartMinutes(const BoardOrder& order, std::string_view zone);

// The instant at which the clock of `zone` shows the day "yyyy-MM-dd" at that time of day.
// std::invalid_argument for a day that does not read.
Glib::DateTime splitFirstAt(std::string_view day, int minutes, std::string_view zone);

// The chosen day moved by whole calendar days, at the same wall time (not by multiples of
// 24 hours, which skip or repeat a day across a summer-time change).
Glib::DateTime shiftBoardDay(const Glib::DateTime& chosen, int days);

// What a failed diversion says about itself: an HTTP refusal whose answer is an object
// may be resent with acceptOverAllocation ("overrideable" true) and may carry the
// server's "message".
struct DivertRefusal {
  bool http = false;  // the HTTP client's failure
  bool overrideable = false;
  std::optional<std::string> message;
};
DivertRefusal divertRefusal(const std::exception_ptr& failure);

}  // namespace app
