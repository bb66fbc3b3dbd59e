#pragma once

#include <async/task.h>
#include <glibmm/datetime.h>
#include <state/provider.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/concrete_plan.h"
#include "data/concrete/domain/planning_decision.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

// The sheets and dialogs that the order screen opens but that other parts of concrete
// planning build: the order's edit sheet, the planning decision and the cancellation of a
// delivered load. Each is reached through one provider (tests give their own); an empty
// one makes the screen show "planNotAvailable" for that action and log it.
namespace app {

// Opens the order's edit sheet for the organisation and the order's day; true when it
// saved (the sheet refreshes the order and the days itself).
using OrderEditOpener = std::function<fw::Task<bool>(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     std::string orgId, std::string deliveryDate, ConcreteOrder order)>;
extern const fw::Provider<OrderEditOpener> orderEditSheetProvider;

// The planner's decision on an order that waits for approval.
using PlanningDecisionOpener = std::function<fw::Task<std::optional<PlanningDecision>>(
    Gtk::Widget& context, fw::ProviderContainer& container, ConcreteOrder order)>;
extern const fw::Provider<PlanningDecisionOpener> planningDecisionProvider;

// The reason and the proof photos of cancelling a delivered load.
struct CancelDelivered {
  std::string reason;
  std::vector<std::string> mediaIds;
};
using CancelDeliveredOpener = std::function<fw::Task<std::optional<CancelDelivered>>(
    Gtk::Widget& context, fw::ProviderContainer& container, ConcreteTrip trip)>;
extern const fw::Provider<CancelDeliveredOpener> cancelDeliveredSheetProvider;

}  // namespace app
