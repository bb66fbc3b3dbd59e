/*
 * Decides what the production board shows and offers, from values already read out of the server's
 * answers and the user's rights. The functions keep no state and can be called in any order. For
 * the split dialog, splitStartMinutes proposes a time, splitPlan counts the trucks, splitPreview
 * words that count, and splitFirstAt turns the chosen day and minutes into the instant that
 * ProductionApi::split takes. After a failed ProductionApi::divert, divertRefusal tells whether
 * the same call may be repeated with the override.
 */
#include "data/production/production_board_rules.h"

#include <http/http_exception.h>
#include <json/json_members.h>
#include <text/filled_text.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/api/failure_kind.h"
#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/time/org_time.h"
#include "data/auth/session_failure.h"
#include "data/production/production_format.h"

namespace app {

MaterialListing materialListing(const BoardMaterial& material) {
  // A level equal to the threshold is already low: 20 left with a threshold of 20 is critical even
  // when the day needs none.
  const bool low = material.lowThreshold && material.level <= *material.lowThreshold;
  if (low || material.shortBy > 0) return MaterialListing::critical;
  if (material.needToday > 0) return MaterialListing::neededToday;
  return MaterialListing::hidden;
}

double materialFill(const BoardMaterial& material) {
  // Capacity is 0 by default, so this guards the division. Below, a level of 120 in a capacity of
  // 100 is held at 1.
  if (material.capacity <= 0) return 0;
  return std::clamp(material.level / material.capacity, 0.0, 1.0);
}

bool offersOrderActions(const BoardOrder& order, const BoardGates& gates) {
  return gates.canAllocate && order.isOpen && !order.awaitsApproval();
}

// Compares volumes alone; rights, openness and approval are tested by offersOrderActions, so both
// must hold.
bool offersSplit(const BoardOrder& order) { return order.plannedM3 < order.requestedVolumeM3; }

bool offersDivert(const BoardTrip& trip, const BoardGates& gates) {
  return gates.canApprove && (trip.status == "planned" || trip.inDrum());
}

// With 30 ordered, 8 planned and a capacity of 10, 22 remain: 2 full trucks, a rest of 2 and so 3
// trucks. An order planned beyond its volume gives zeros.
SplitPlan splitPlan(double ordered, double planned, double capacity) {
  SplitPlan plan;
  if (capacity <= 0) return plan;
  const double remaining = std::max(0.0, ordered - planned);
  plan.full = static_cast<std::int64_t>(std::floor(remaining / capacity));
  // Rounding comes before the test for an extra truck, so a leftover that rounds to 0.0 adds none.
  plan.rest = std::round((remaining - static_cast<double>(plan.full) * capacity) * 10) / 10;
  plan.trucks = plan.full + (plan.rest > 0 ? 1 : 0);
  return plan;
}

std::string splitPreview(const SplitPlan& plan, double capacity, std::string_view language) {
  // The count takes its plural; the sizes are quantities in the language.
  std::string text = pluralText(plan.rest > 0 ? "prodSplitPreviewRest" : "prodSplitPreview", plan.trucks, language);
  text = fw::filled(text, "{full}", formatNumber(plan.full, language));
  text = fw::filled(text, "{cap}", formatQuantity(capacity, "m³", language, 1));
  return fw::filled(text, "{rest}", formatQuantity(plan.rest, "m³", language, 1));
}

int splitStartMinutes(const BoardOrder& order, std::string_view zone) {
  // 450 minutes, which is 07:30.
  if (!order.firstAt) return 7 * 60 + 30;
  const Glib::DateTime local = toOrgLocal(*order.firstAt, zone);
  return local.get_hour() * 60 + local.get_minute();
}

Glib::DateTime splitFirstAt(std::string_view day, int minutes, std::string_view zone) {
  int year = 0, month = 0, dayOfMonth = 0;
  const std::string text(day);
  // The length test refuses unpadded days such as "2025-6-1", which sscanf alone would accept. The
  // copy above gives sscanf the terminated string that a string_view does not promise.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d", &year, &month, &dayOfMonth) != 3)
    throw std::invalid_argument("not a day: " + text);
  return orgLocalToUtc(year, month, dayOfMonth, minutes / 60, minutes % 60, zone);
}

Glib::DateTime shiftBoardDay(const Glib::DateTime& chosen, int days) { return chosen.add_days(days); }

DivertRefusal divertRefusal(const std::exception_ptr& failure) {
  DivertRefusal refusal;
  const ClassifiedFailure read = classifyFailure(failure);
  // Any other kind of failure keeps the defaults, so it is never offered for resending. An HTTP
  // failure whose body is not an object still sets `http`.
  if (read.source != FailureSource::httpClient) return refusal;
  refusal.http = true;
  if (read.body.is_object()) {
    refusal.overrideable = fw::json::flag(read.body, "overrideable");
    refusal.message = fw::json::optionalString(read.body, "message");
  }
  return refusal;
}

}  // namespace app
