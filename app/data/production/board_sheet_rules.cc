/*
 * Decides what the divert sheet and the extra-load sheet offer, start with and accept. The
 * functions keep no state between calls, so a sheet can ask again after each change. For a partial
 * pour, the start volume and the stepper bounds guide the input, and divertComplete checks the
 * resulting volume once more.
 */
#include "data/production/board_sheet_rules.h"

#include <glib.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <cmath>

#include "base/i18n/tr.h"
#include "data/production/production_format.h"

namespace app {

std::vector<BoardOrder> divertTargets(const BoardTrip& trip, const std::vector<BoardOrder>& orders) {
  std::vector<BoardOrder> targets;
  for (const BoardOrder& order : orders) {
    // An order without an id is left out too, since the answer names its target by id.
    if (order.id.empty() || order.id == trip.orderId || !order.isOpen || order.awaitsApproval()) continue;
    if (trip.inDrum() && order.mixId && *order.mixId != trip.mixId) continue;
    targets.push_back(order);
  }
  return targets;
}

bool offersPartialPour(const BoardTrip& trip) { return trip.status == "in_transit" || trip.status == "arrived"; }

double startKeptVolume(double tripVolume) {
  // The cast comes before the halving, as integer division would turn 7 into 3. A volume that
  // cannot be rounded starts at 0, which divertComplete refuses.
  return static_cast<double>(fw::json::roundHalfAway(tripVolume).value_or(0)) / 2;
}

bool keptMayDecrease(double kept) { return kept > 0.5; }

// For a trip of 7 the last step up goes from 6 to 6.5, so some volume remains to be diverted.
bool keptMayIncrease(double kept, double tripVolume) { return kept < tripVolume - 0.5; }

std::string divertReasonText(std::string_view reasonKey, std::string_view typed, std::string_view language) {
  if (reasonKey.empty()) return {};
  if (reasonKey == "other") return fw::trimmedText(std::string(typed));
  return tr(reasonKey, language);
}

bool divertComplete(const std::optional<std::string>& target, std::string_view reasonText, bool partial, double kept,
                    double tripVolume) {
  if (!target) return false;
  const std::string text(reasonText);
  // Counts characters, not bytes: two Arabic letters take four bytes but are still too short.
  if (g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())) < 3) return false;
  return !partial || (kept > 0 && kept < tripVolume);
}

double quickBlStartVolume(const BoardOrder& order) {
  const double rest = order.requestedVolumeM3 - order.deliveredM3;
  // An order delivered in full or beyond has a rest of 0 or less and starts at 10.
  if (rest > 0 && rest < 10) return std::ceil(rest * 2) / 2;
  return 10;
}

double quickBlCap(const std::optional<TruckOption>& chosen) {
  return chosen && chosen->capacityM3 ? *chosen->capacityM3 : 12;
}

std::vector<TruckOption> quickBlTrucks(const std::vector<TruckOption>& trucks) {
  std::vector<TruckOption> offered;
  for (const TruckOption& truck : trucks)
    if (!truck.isUnavailable()) offered.push_back(truck);
  return offered;
}

std::string quickBlTruckLabel(const TruckOption& truck, std::string_view language) {
  std::string label = truck.name;
  // The dash is written only after existing text, so a truck without a name begins with its next
  // part.
  auto add = [&label](const std::string& part) { label += (label.empty() ? "" : " \u2014 ") + part; };
  if (truck.driver) add(truck.driver->name);
  if (truck.capacityM3) add(isolateLeftToRight(shortDecimal(*truck.capacityM3) + " m\u00B3"));
  if (truck.availability == "busy") add(tr("planBusy", language));
  return label;
}

}  // namespace app
