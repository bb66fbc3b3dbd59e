/*
 * Supplies the default actions behind a silo's buttons, opening the restock dialog or the history;
 * a recorded receipt also invalidates the movements held for that silo.
 */
#include "features/production/silo_actions.h"

#include <state/provider_container.h>

#include "data/production/stock_movements.h"
#include "features/production/restock_dialog.h"
#include "features/production/silo_history.h"

namespace app {

namespace {

// A recorded receipt is a new movement: the silo's history is read again when next shown.
fw::Task<bool> restockSilo(Gtk::Widget* context, fw::ProviderContainer* container, BoardMaterial silo) {
  fw::Task<bool> asking = showRestockDialog(*context, *container, silo);
  const bool recorded = co_await std::move(asking);
  // `silo` is the coroutine's own copy, so its id is still valid after the wait; a cancelled
  // dialog leaves the movements as they are.
  if (recorded) container->invalidate(stockMovementsProvider(silo.id));
  co_return recorded;
}

}  // namespace

const fw::Provider<SiloActions> siloActionsProvider([](fw::Ref&) {
  SiloActions actions;
  actions.restock = [](Gtk::Widget& context, fw::ProviderContainer& container, const BoardMaterial& silo) {
    // The coroutine outlives this call, so it takes the silo by value; the context and the
    // container go in as pointers, and the container must last until the dialog closes.
    return restockSilo(&context, &container, silo);
  };
  actions.history = [](Gtk::Widget& context, fw::ProviderContainer& container, const BoardMaterial& silo) {
    return showSiloHistory(context, container, silo);
  };
  return actions;
});

}  // namespace app
