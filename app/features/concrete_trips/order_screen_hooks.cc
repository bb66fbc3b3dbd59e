/*
 * Fills the three opener providers with the functions that show the sheets and the dialog. Reading
 * a provider only hands over a callable; nothing opens until the caller invokes it with a widget,
 * the container and its order or trip.
 */
#include "features/concrete_trips/order_screen_hooks.h"

#include <state/ref.h>

#include "features/concrete/order_create_sheet.h"
#include "features/concrete/planning_decision_dialog.h"
#include "features/concrete_trips/cancel_delivered_sheet.h"

namespace app {

const fw::Provider<OrderEditOpener> orderEditSheetProvider([](fw::Ref&) {
  return OrderEditOpener([](Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                            std::string deliveryDate, ConcreteOrder order) {
    // The create sheet also serves for editing, because it is handed the existing order as its
    // last argument.
    return showOrderCreateSheet(context, container, std::move(orgId), std::move(deliveryDate), std::move(order));
  });
});
const fw::Provider<PlanningDecisionOpener> planningDecisionProvider([](fw::Ref&) {
  return PlanningDecisionOpener([](Gtk::Widget& context, fw::ProviderContainer& container, ConcreteOrder order) {
    return showPlanningDecisionDialog(context, container, std::move(order));
  });
});
const fw::Provider<CancelDeliveredOpener> cancelDeliveredSheetProvider([](fw::Ref&) {
  return CancelDeliveredOpener(&showCancelDeliveredSheet);
});

}  // namespace app
