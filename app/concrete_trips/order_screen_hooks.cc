/*
 * Gives the openers their starting values: two are empty functions, which callers must test
 * because calling one throws, and the delivered-load cancellation is bound to its sheet.
 */
#include "concrete_trips/order_screen_hooks.h"

#include <state/ref.h>

#include "concrete_trips/cancel_delivered_sheet.h"

namespace app {

const fw::Provider<OrderEditOpener> orderEditSheetProvider([](fw::Ref&) { return OrderEditOpener(); });
const fw::Provider<PlanningDecisionOpener> planningDecisionProvider([](fw::Ref&) { return PlanningDecisionOpener(); });
const fw::Provider<CancelDeliveredOpener> cancelDeliveredSheetProvider([](fw::Ref&) {
  return CancelDeliveredOpener(&showCancelDeliveredSheet);
});

}  // namespace app
