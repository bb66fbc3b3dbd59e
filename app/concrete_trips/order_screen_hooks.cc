#include "concrete_trips/order_screen_hooks.h"

#include <state/ref.h>

namespace app {

const fw::Provider<OrderEditOpener> orderEditSheetProvider([](fw::Ref&) { return OrderEditOpener(); });
const fw::Provider<PlanningDecisionOpener> planningDecisionProvider([](fw::Ref&) { return PlanningDecisionOpener(); });
const fw::Provider<CancelDeliveredOpener> cancelDeliveredSheetProvider([](fw::Ref&) {
  return CancelDeliveredOpener();
});

}  // namespace app
