#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/supply/big_button.h"
#include "components/supply/supply_page.h"
#include "data/supply/purchase_order.h"

namespace fw {
class Router;
}

namespace app::supply {

// What is left to receive of an order line: ordered less already received, never below 0.
double remainingOf(const PurchaseOrderLine& line);

// The quantities a receipt of `order` starts with: each line, in the order's line order,
// at what is left to receive of it.
std::vector<std::pair<std::string, double>> startingQuantities(const PurchaseOrder& order);

// "/supply/receive": the receipts waiting for their quality check, then the orders still
// expected, in the server's order. A pull on the list or on the empty panel, and F5,
// reload both. Widget names: supply-receive, supply-receive-list, supply-receive-to-check,
// supply-receive-expected, supply-pending-<id>, supply-expected-<id> with
// supply-expected-day-<id>, supply-expected-line-<id>-<index>, supply-expected-more-<id>
// and supply-expected-receive-<id>; supply-empty and supply-error.
class ExpectedOrdersScreen : public SupplyPage {
 public:
  // The container and the router must outlive the screen.
  ExpectedOrdersScreen(fw::ProviderContainer& container, fw::Router& router);

  void refresh();

 private:
  void build();

  fw::WidgetRef ref_;
};

// "/supply/receive/:orderId": one receipt of one order. The quantities start once, from
// the first load of the order, and stay as the user set them through retries, reloads and
// failed saves, as do the delivery-note number and the note. Widget names:
// supply-receive-order, supply-receive-form, supply-receive-header, supply-receive-number,
// supply-receive-supplier, supply-receive-delivery-note, supply-receive-note, supply-receive-no-lines,
// supply-receive-line-<id> with supply-receive-ordered-<id>, supply-receive-nothing-<id>
// and supply-receive-all-<id>, supply-receive-submit; attachments-delivery_note.
class ReceiveOrderScreen : public SupplyPage {
 public:
  // The container and the router must outlive the screen.
  ReceiveOrderScreen(fw::ProviderContainer& container, fw::Router& router, std::string orderId);

  // The quantity of each line, once the order has shown.
  const std::optional<std::vector<std::pair<std::string, double>>>& quantities() const { return quantities_; }
  void submit();

 private:
  void build();
  Gtk::Widget& lineCard(const PurchaseOrderLine& line, const std::string& language);
  void setQuantity(const std::string& lineId, double quantity);
  bool anyToReceive() const;
  static fw::Task<void> saving(ReceiveOrderScreen* self);

  const std::string orderId_;
  BigButton submit_;
  std::string deliveryNote_;
  std::string note_;
  std::optional<std::vector<std::pair<std::string, double>>> quantities_;
  bool busy_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app::supply
