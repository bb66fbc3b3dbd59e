#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <any>

#include "components/ops_sheet.h"
#include "data/concrete/domain/concrete_plan.h"

namespace app {

// The history of one order: "History · <number>" over the order's audit as the server
// answers it, one PlanAuditTile per entry in the order received; the loading view, the
// error view (whose retry asks again) or "planJournalEmpty" in its place. Widget names:
// order-history-sheet, order-history-body.
class OrderHistorySheet : public OpsSheet {
 public:
  static constexpr const char* kKey = "order-history-sheet";

  // The container must outlive the sheet.
  OrderHistorySheet(fw::ProviderContainer& container, ConcreteOrder order);

 private:
  void build();

  fw::ProviderContainer& container_;
  ConcreteOrder order_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 4};
  fw::WidgetRef ref_;
};

// Opens the sheet over the window of `context`, after dropping the order's audit so that
// every opening asks the server again. The sheet opens at once; the task completes when
// it has closed.
fw::Task<std::any> showOrderHistorySheet(Gtk::Widget& context, fw::ProviderContainer& container, ConcreteOrder order);

}  // namespace app
