#pragma once

#include <glibmm/date.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/concrete/domain/concrete_plan.h"
#include "data/concrete/domain/planning_decision.h"
#include "data/dispatch/order_draft.h"
#include "data/sites/construction_site.h"
#include "json/json.h"

// The rules of the order sheet below its widgets: what it opens with, the start on the
// chosen day, the site and pump choices, what Save checks and what it sends.
namespace app {

struct OrderSheetState {
  std::string customerId;
  std::optional<std::string> customerName;
  std::string mixId;
  std::string siteId;
  std::string priority = "normal";
  bool pumpRequired = false;
  std::optional<std::string> pumpVehicleId;
  std::chrono::year_month_day day;
  std::string quantityText;
  std::string instructionsText;
  // An ISO 8601 instant; the sheet sends it projected onto `day`.
  std::optional<std::string> requestedStart;

  bool operator==(const OrderSheetState&) const = default;
};

// A new order for the initial day ("YYYY-MM-DD", else `today`), or the order to edit.
OrderSheetState newOrderSheetState(std::string_view initialDay, std::chrono::year_month_day today);
OrderSheetState editOrderSheetState(const ConcreteOrder& order, std::string_view initialDay,
                                    std::chrono::year_month_day today);

// A volume as the quantity field shows it: 8.0 as "8", 7.5 as "7.5".
std::string orderQuantityText(double m3);
// The typed quantity ("," read as "."), or none when it is no number above zero.
std::optional<double> orderQuantity(std::string_view text);

// The priority of a choice of the priority picker: an absent or empty choice is "normal".
std::string orderPriorityOf(const std::optional<std::string>& choice);

// The start moved onto `day` at the same hour and minute of the organisation's clock, as
// an instant in UTC ("2026-03-14T06:30:00.000Z"); none without a start that parses.
std::optional<std::string> orderStartOnDay(const std::optional<std::string>& start, std::chrono::year_month_day day,
                                           std::string_view zone);
// The instant of `time` on `day` on the organisation's clock.
std::string orderStartAt(std::chrono::year_month_day day, WallTime time, std::string_view zone);

// The sites the site picker offers: the chosen one always; with a customer, its own and
// those of no customer; without one, no other. Active ones first, then by name.
std::vector<ConstructionSite> orderSiteOptions(const std::vector<ConstructionSite>& sites, const std::string& siteId,
                                               const std::string& customerId);

// Whether the pump chooser lets the user take that pump: it is on this order already, or
// available.
bool orderPumpChoosable(const FleetPumpOption& pump);

// The translation keys of everything that keeps Save from sending, in the form's order:
// a missing customer, a missing mix, then an empty quantity or one that is no number
// above zero.
std::vector<std::string> orderSheetProblems(const OrderSheetState& state);
// The first of them, or none.
std::optional<std::string> orderSheetProblem(const OrderSheetState& state);
// Whether the order as the sheet holds it starts before `now`: its start moved onto its day,
// or, without a start, a day before the organisation's today. A new order may not.
bool orderStartsBefore(const OrderSheetState& state, std::string_view zone, std::chrono::system_clock::time_point now);

// The new order as sent, for the organisation, its start projected onto the day.
OrderDraft orderDraftOf(const OrderSheetState& state, const std::string& orgId, std::string_view zone);
// What an edit changed, in the order the server takes it; empty when nothing changed.
fw::Json orderChangesOf(const ConcreteOrder& order, const OrderSheetState& state, std::string_view zone);

// The start a time picker opens on when none is set.
inline constexpr WallTime kPlanDefaultStart{8, 0};
// The days a plan's date pickers offer: from 30 days before today to 365 after.
std::pair<Glib::Date, Glib::Date> planPickableDays();

// The same day as the kit's date pickers hold it, and back; the desktop's date today.
Glib::Date planGlibDate(std::chrono::year_month_day day);
std::chrono::year_month_day planChronoDay(const Glib::Date& day);
std::chrono::year_month_day planLocalToday();

}  // namespace app
