/*
 * Keeps the order sheet's rules as plain functions over an OrderSheetState, apart from its
 * widgets. newOrderSheetState or editOrderSheetState fills the state, the option and problem
 * functions read it, and then orderDraftOf turns it into a new order while orderChangesOf compares
 * it with the stored one. Quantity and start stay text until then, so both ways out go through
 * orderQuantity and orderStartOnDay. Nothing is remembered between calls; planLocalToday and
 * planPickableDays read the clock, while the others are handed today, now and the zone.
 */
#include "features/concrete/order_sheet_state.h"

#include <json/json_text.h>
#include <text/trimmed_text.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/time/iso_date_time.h"
#include "base/time/org_time.h"
#include "components/fleet_values.h"
#include "data/concrete/domain/iso_instant.h"

namespace app {

namespace {

std::chrono::year_month_day dayOrToday(std::string_view text, std::chrono::year_month_day today) {
  return planDayOf(std::string(text)).value_or(today);
}

// Two start texts name the same start: both none, or the same instant however written.
bool sameStart(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  // An absent start and an empty text become the same value here, so both count as no start.
  const std::string left = a.value_or(""), right = b.value_or("");
  if (left == right) return true;
  // Differing texts that both parse are compared as instants, so "2026-03-14T06:30:00Z" and
  // "2026-03-14T06:30:00.000Z" are one start. If either does not parse, they count as different.
  const std::optional<Glib::DateTime> x = parseIsoDateTime(left), y = parseIsoDateTime(right);
  return x && y && x->compare(*y) == 0;
}

// In orderChangesOf a missing key means unchanged, so an emptied field needs an explicit null to
// be cleared.
fw::Json textOrNull(const std::string& text) { return text.empty() ? fw::Json(nullptr) : fw::Json(text); }

}  // namespace

// The day must be a real calendar date, since GDate checks what it is set to. The chrono parts
// convert only explicitly to unsigned or int, hence the double casts.
Glib::Date planGlibDate(std::chrono::year_month_day day) {
  return Glib::Date(static_cast<Glib::Date::Day>(static_cast<unsigned>(day.day())),
                    static_cast<Glib::Date::Month>(static_cast<unsigned>(day.month())),
                    static_cast<Glib::Date::Year>(static_cast<int>(day.year())));
}

std::chrono::year_month_day planChronoDay(const Glib::Date& day) {
  return std::chrono::year_month_day{std::chrono::year(day.get_year()),
                                     std::chrono::month(static_cast<unsigned>(day.get_month())),
                                     std::chrono::day(static_cast<unsigned>(day.get_day()))};
}

// Both ends count from the desktop's local date, not the organisation's: on 2026-03-14 they are
// 2026-02-12 and 2027-03-14.
std::pair<Glib::Date, Glib::Date> planPickableDays() {
  constexpr int kDaysBack = 30;
  constexpr int kDaysAhead = 365;
  Glib::Date first, last;
  first.set_time_current();
  last.set_time_current();
  first.subtract_days(kDaysBack);
  last.add_days(kDaysAhead);
  return {first, last};
}

// Near midnight this can differ from the organisation's today, which orderStartsBefore uses.
std::chrono::year_month_day planLocalToday() {
  Glib::Date today;
  today.set_time_current();
  return planChronoDay(today);
}

OrderSheetState newOrderSheetState(std::string_view initialDay, std::chrono::year_month_day today) {
  OrderSheetState state;
  state.day = dayOrToday(initialDay, today);
  return state;
}

// Absent customer, mix and site ids become empty strings, the same form orderChangesOf gives the
// order's ids when it compares, so leaving them untouched reports no change.
OrderSheetState editOrderSheetState(const ConcreteOrder& order, std::string_view initialDay,
                                    std::chrono::year_month_day today) {
  OrderSheetState state;
  state.customerId = order.customerId.value_or("");
  state.customerName = order.customer ? order.customer->name : std::string("—");
  state.mixId = order.mixId.value_or("");
  state.siteId = order.constructionSiteId.value_or("");
  state.priority = order.priority;
  state.pumpRequired = order.pumpRequired;
  state.pumpVehicleId = order.pumpVehicleId;
  // The order's own delivery date wins; the initial day counts only when that yields no day, and
  // today only when neither does.
  state.day = planDayOf(order.deliveryDate).value_or(dayOrToday(initialDay, today));
  state.quantityText = orderQuantityText(order.requestedVolumeM3);
  state.instructionsText = order.instructions.value_or("");
  state.requestedStart = order.requestedStartAt;
  return state;
}

std::string orderQuantityText(double m3) {
  // Whole volumes are printed as integers to avoid a trailing ".0". The bound keeps the cast
  // within long long, since converting a double beyond its range is undefined; 7.5, huge and
  // non-finite values go to the JSON writer below.
  if (std::isfinite(m3) && m3 == std::trunc(m3) && std::fabs(m3) < 1e15)
    return std::to_string(static_cast<long long>(m3));
  return fw::textOf(fw::Json(m3));
}

std::optional<double> orderQuantity(std::string_view text) {
  const std::optional<double> number = fleetNumber(std::string(text));
  // The finite test is needed beside the comparison: NaN <= 0 is false, so NaN would otherwise
  // pass as a quantity.
  if (!number || !std::isfinite(*number) || *number <= 0) return std::nullopt;
  return number;
}

std::string orderPriorityOf(const std::optional<std::string>& choice) {
  return choice && !choice->empty() ? *choice : std::string("normal");
}

// In a zone one hour ahead of UTC, 07:30 on 2026-03-14 becomes "2026-03-14T06:30:00.000Z".
std::string orderStartAt(std::chrono::year_month_day day, WallTime time, std::string_view zone) {
  return isoUtcInstant(orgLocalToUtc(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                                     static_cast<int>(static_cast<unsigned>(day.day())), time.hour, time.minute, zone));
}

// Takes the wall time out of the old instant and builds a new instant from it, rather than adding
// days to the old one. Across a clock change the local hour therefore stays and the UTC hour
// moves: in Europe/Berlin, 06:30Z on 2026-03-14 is 07:30, which on 2026-04-14 is 05:30Z.
std::optional<std::string> orderStartOnDay(const std::optional<std::string>& start, std::chrono::year_month_day day,
                                           std::string_view zone) {
  const std::optional<WallTime> time = orgWallTimeOf(start, zone);
  if (!time) return std::nullopt;
  return orderStartAt(day, *time, zone);
}

std::vector<ConstructionSite> orderSiteOptions(const std::vector<ConstructionSite>& sites, const std::string& siteId,
                                               const std::string& customerId) {
  std::vector<ConstructionSite> kept;
  for (const ConstructionSite& site : sites) {
    // The chosen site stays listed even if it belongs to another customer, so the current choice
    // does not vanish. The empty test keeps a site with an empty id from matching when nothing is
    // chosen.
    const bool chosen = !siteId.empty() && site.id == siteId;
    const bool offered = !customerId.empty() && (!site.customerId || *site.customerId == customerId);
    if (chosen || offered) kept.push_back(site);
  }
  // Sites equal in activity and name keep their incoming order. Names compare byte by byte, so "Z"
  // sorts before "a".
  std::stable_sort(kept.begin(), kept.end(), [](const ConstructionSite& a, const ConstructionSite& b) {
    const bool activeA = a.status == "active", activeB = b.status == "active";
    if (activeA != activeB) return activeA;
    return a.name < b.name;
  });
  return kept;
}

bool orderPumpChoosable(const FleetPumpOption& pump) { return pump.onThisOrder || pump.availability == "available"; }

std::vector<std::string> orderSheetProblems(const OrderSheetState& state) {
  std::vector<std::string> problems;
  if (state.customerId.empty()) problems.emplace_back("custPickTitle");
  if (state.mixId.empty()) problems.emplace_back("planMixRequired");
  // Blank text is tested first, so an untouched field asks for a value instead of complaining
  // about zero; at most one quantity key is added.
  if (fw::trimmedText(state.quantityText).empty())
    problems.emplace_back("planFieldRequired");
  else if (!orderQuantity(state.quantityText))
    problems.emplace_back("planQuantityAboveZero");
  return problems;
}

bool orderStartsBefore(const OrderSheetState& state, std::string_view zone, std::chrono::system_clock::time_point now) {
  // Cut to whole seconds to match to_unix, so a start within the current second does not count as
  // before now.
  const std::int64_t nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  if (const std::optional<std::string> start = orderStartOnDay(state.requestedStart, state.day, zone)) {
    if (const std::optional<Glib::DateTime> at = parseIsoDateTime(*start)) return at->to_unix() < nowSeconds;
  }
  // Reached when there is no usable start. Only whole days are compared, so an order for today is
  // not before now at any hour.
  const std::chrono::year_month_day today =
      orgToday(zone, Glib::DateTime::create_now_utc(static_cast<gint64>(nowSeconds)));
  return std::chrono::sys_days(state.day) < std::chrono::sys_days(today);
}

std::optional<std::string> orderSheetProblem(const OrderSheetState& state) {
  std::vector<std::string> problems = orderSheetProblems(state);
  if (problems.empty()) return std::nullopt;
  return std::move(problems.front());
}

OrderDraft orderDraftOf(const OrderSheetState& state, const std::string& orgId, std::string_view zone) {
  OrderDraft draft;
  draft.orgId = orgId;
  draft.customerId = state.customerId;
  draft.mixId = state.mixId;
  // The 0 is reached only by a quantity that orderSheetProblems reports, so that check belongs
  // before this call.
  draft.requestedVolumeM3 = orderQuantity(state.quantityText).value_or(0);
  draft.requestedStartAt = orderStartOnDay(state.requestedStart, state.day, zone);
  draft.deliveryDate = planDateText(state.day);
  if (!state.siteId.empty()) draft.constructionSiteId = state.siteId;
  draft.priority = orderPriorityOf(state.priority);
  draft.pumpRequired = state.pumpRequired;
  // A pump picked before the requirement was switched off stays in the state but is left out of
  // the draft.
  if (state.pumpRequired) draft.pumpVehicleId = state.pumpVehicleId;
  draft.instructions = fw::trimmedText(state.instructionsText);
  return draft;
}

fw::Json orderChangesOf(const ConcreteOrder& order, const OrderSheetState& state, std::string_view zone) {
  fw::Json changes = fw::Json::object();
  if (state.customerId != order.customerId.value_or("")) changes["customerId"] = state.customerId;
  if (state.mixId != order.mixId.value_or("")) changes["mixId"] = state.mixId;
  if (state.siteId != order.constructionSiteId.value_or("")) changes["constructionSiteId"] = textOrNull(state.siteId);
  const std::string priority = orderPriorityOf(state.priority);
  if (priority != order.priority) changes["priority"] = priority;
  if (state.pumpRequired != order.pumpRequired) changes["pumpRequired"] = state.pumpRequired;
  // Without a required pump the vehicle counts as none, so switching the requirement off on an
  // order that has a vehicle sends both pumpRequired false and pumpVehicleId null.
  const std::string pump = state.pumpRequired ? state.pumpVehicleId.value_or("") : std::string();
  if (pump != order.pumpVehicleId.value_or("")) changes["pumpVehicleId"] = textOrNull(pump);
  const std::string instructions = fw::trimmedText(state.instructionsText);
  if (instructions != order.instructions.value_or("")) changes["instructions"] = textOrNull(instructions);
  // A quantity that is not valid adds no key, which looks the same as an unchanged one;
  // orderSheetProblems is what tells them apart.
  const std::optional<double> quantity = orderQuantity(state.quantityText);
  if (quantity && *quantity != order.requestedVolumeM3) changes["requestedVolumeM3"] = *quantity;
  // Only the first ten characters of the stored date count, so "2026-03-14T00:00:00Z" equals the
  // day "2026-03-14" and is no change.
  const std::string day = planDateText(state.day);
  if (day != order.deliveryDate.substr(0, std::min<std::size_t>(10, order.deliveryDate.size())))
    changes["deliveryDate"] = day;
  // The start follows the day, so changing just the day of an order with a start sends
  // deliveryDate and requestedStartAt together. Comparing through sameStart keeps a mere
  // difference in spelling out of the changes.
  const std::optional<std::string> start = orderStartOnDay(state.requestedStart, state.day, zone);
  if (!sameStart(start, order.requestedStartAt))
    changes["requestedStartAt"] = start ? fw::Json(*start) : fw::Json(nullptr);
  return changes;
}

}  // namespace app
