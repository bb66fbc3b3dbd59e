#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/concrete/domain/concrete_plan.h"
#include "data/production/production_data.h"

// The answers of the board's two sheets and the rules that make them; the sheets only
// collect an answer, the board sends the requests.
namespace app {

// Where a diverted truck goes: the target order, the reason as the user reads it, and the
// volume left at the first site when part was poured there.
struct DivertAnswer {
  std::string toRequestId;
  std::string reason;
  std::optional<double> kept;

  bool operator==(const DivertAnswer&) const = default;
};

// The orders a trip may be diverted to, in the day's order: not its own, open, not
// awaiting approval ("pending", "submitted", "confirmed"), and while the concrete is in
// the drum, without a mix or of the trip's mix.
std::vector<BoardOrder> divertTargets(const BoardTrip& trip, const std::vector<BoardOrder>& orders);

// Partial pouring is offered for a trip "in_transit" or "arrived".
bool offersPartialPour(const BoardTrip& trip);

// The kept volume on the first switch-on: the trip volume rounded halves away from zero,
// halved (7 -> 3.5, 7.5 -> 4).
double startKeptVolume(double tripVolume);

// The kept-volume stepper's bounds, in steps of 0.5: minus while above 0.5, plus while
// below the trip volume minus 0.5.
bool keptMayDecrease(double kept);
bool keptMayIncrease(double kept, double tripVolume);

// The reason keys in the order shown; "other" takes a typed text.
inline constexpr std::string_view kDivertReasons[] = {"divReasonNotReady", "divReasonRefused", "divReasonUrgent",
                                                      "divReasonLeftover", "other"};

// The reason text: for "other" the typed text trimmed, else the key's text in `language`;
// empty without a reason.
std::string divertReasonText(std::string_view reasonKey, std::string_view typed, std::string_view language);

// Whether the answer may be sent: a target, a reason whose text has 3 characters or
// more, and with partial pouring a kept volume strictly between 0 and the trip volume.
bool divertComplete(const std::optional<std::string>& target, std::string_view reasonText, bool partial, double kept,
                    double tripVolume);

// The truck, driver and volume of one more load of an order.
struct QuickBlAnswer {
  std::string vehicleId;
  std::optional<std::string> driverId;
  double volumeM3 = 0;

  bool operator==(const QuickBlAnswer&) const = default;
};

// The start volume: the rest of the order (requested minus delivered) rounded up to a
// half when it lies strictly between 0 and 10 (computed on twice the rest, so that
// 30 - 26.8 gives 3.5), else 10.
double quickBlStartVolume(const BoardOrder& order);

// The stepper's cap: the chosen truck's capacity, else 12.
double quickBlCap(const std::optional<TruckOption>& chosen);

// The trucks offered, in the answer's order: every one that is not unavailable.
std::vector<TruckOption> quickBlTrucks(const std::vector<TruckOption>& trucks);

// A truck's entry: the name, the driver's name, the capacity in m³ (isolated) and
// "busy", those present joined with " — ".
std::string quickBlTruckLabel(const TruckOption& truck, std::string_view language);

}  // namespace app
