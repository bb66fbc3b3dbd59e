#include "data/dispatch/plan_rules.h"

#include <array>
#include <cstdio>
#include <utility>

namespace app {

namespace {

struct TripStep {
  std::string_view status;
  std::vector<std::string_view> successors;  // in the graph's order, "cancelled" included
};

// The trip status graph. "cancelled" stands among the successors of every trip that has
// not ended, as the server allows it, and is filtered out of what is offered.
const std::array<TripStep, 7>& tripGraph() {
  static const std::array<TripStep, 7> graph = {{
      {"planned", {"loading", "loaded", "in_transit", "cancelled"}},
      {"loading", {"loaded", "in_transit", "cancelled"}},
      {"loaded", {"in_transit", "loading", "cancelled"}},
      {"in_transit", {"arrived", "delivered", "cancelled"}},
      {"arrived", {"delivered", "in_transit", "cancelled"}},
      {"delivered", {}},
      {"cancelled", {}},
  }};
  return graph;
}

}  // namespace

bool isClosedOrder(std::string_view status) {
  return status == "completed" || status == "cancelled" || status == "postponed";
}

bool isTerminalTrip(std::string_view status) { return status == "delivered" || status == "cancelled"; }

std::vector<std::string> tripAdvanceOptions(std::string_view status) {
  std::vector<std::string> offered;
  for (const TripStep& step : tripGraph()) {
    if (step.status != status) continue;
    for (std::string_view next : step.successors)
      if (next != "cancelled") offered.emplace_back(next);
  }
  return offered;
}

std::string mixLabel(bool hasMix, const std::optional<std::string>& code, const std::string& name) {
  if (!hasMix) return "—";
  if (code && !code->empty()) return *code;
  return name;
}

std::string planDayKey(const Glib::DateTime& dateTime) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", dateTime.get_year(), dateTime.get_month(),
                dateTime.get_day_of_month());
  return text;
}

}  // namespace app
