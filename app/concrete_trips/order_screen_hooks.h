#pragma once

#include <async/task.h>
#include <glibmm/datetime.h>
#include <state/provider.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/concrete_plan.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

// The sheets and dialogs that the order screen opens but that other parts of concrete
// planning build: the order's edit sheet, the planning decision and the cancellation of a
// delivered load. Each is reached through one provider, empty until the part that builds
// it fills it; the screen then shows "planNotAvailable" for that action and logs it.
namespace app {

// Opens the order's edit sheet for the organisation and the order's day; true when it
// saved (the sheet refreshes the order and the days itself).
using OrderEditOpener = std::function<fw::Task<bool>(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     std::string orgId, std::string deliveryDate, ConcreteOrder order)>;
extern const fw::Provider<OrderEditOpener> orderEditSheetProvider;

// The planner's decision on an order that waits for approval.
struct PlanningDecision {
  bool approve = false;
  std::optional<std::string> reason;                   // a decline's trimmed reason
  std::optional<std::string> confirmedDate;            // an approval's day, "yyyy-MM-dd"
  std::optional<Glib::DateTime> confirmedWindowStart;  // an approval's start, when a time was chosen
};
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
