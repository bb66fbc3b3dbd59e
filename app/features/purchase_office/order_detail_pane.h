#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/office/office_action_bar.h"
#include "components/office/office_record_pane.h"
#include "data/office/order_detail.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

// The actions an order offers, as action names: the main one ("send", "receive" or
// "invoice", none for a cancelled order) and the others in the order receive, invoice,
// edit, print, cancel.
struct OrderActions {
  std::optional<std::string> main;
  std::vector<std::string> others;
  bool operator==(const OrderActions&) const = default;
};
OrderActions orderActions(const OrderDetail& order, bool manage, bool invoices, bool mayReceive);

// The language of an order's print page: "ar" for an Arabic user, "fr" for every other.
std::string orderPrintLanguage(const std::string& language);

// The detail of one purchase order, from its office load (a saved copy under its banner):
// number, status, supplier and total; the actions its status and the user's rights allow
// (send and cancel after a confirmation, receive, edit, print); the facts; the lines as a
// table (with prices when any line has one) or cards on a compact window; its receipts and
// invoices, each opening its register for who may open it; its delivery-note scans and
// those filed on its request. `edit` opens the order form (none: no edit action); it gives
// whether the order was saved. The container and the router must outlive the pane. Widget
// names: order-pane, order-pane-number, order-pane-supplier, order-pane-total,
// order-pane-lines-table, order-pane-line-<id> (cards), order-pane-cell-<line id>-<column>
// (ordered, received, price, total), order-pane-receipt-<id>, order-pane-invoice-<id>,
// order-pane-online-note, and the action bar's.
class OrderDetailPane : public OfficeRecordPane {
 public:
  using Edit = std::function<fw::Task<bool>(Gtk::Widget& context, const OrderDetail& order)>;

  OrderDetailPane(fw::ProviderContainer& container, fw::Router& router, std::string id, Edit edit = {});

  bool busy() const { return busy_; }
  void refresh();
  void act(const std::string& action);
  void print();

 private:
  void build() override;
  Gtk::Widget& linesView(const OrderDetail& order, bool compact);
  static fw::Task<void> acting(OrderDetailPane* self, std::string action);
  static fw::Task<void> printing(OrderDetailPane* self);
  static fw::Task<void> editing(OrderDetailPane* self, OrderDetail order);
  static fw::Task<void> recordingInvoice(OrderDetailPane* self, OrderDetail order);

  fw::Router& router_;
  Edit edit_;
  bool busy_ = false;
  fw::Lifetime lifetime_;
};

}  // namespace app::office
