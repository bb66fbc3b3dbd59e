#pragma once

#include <string>

#include "components/office/office_record_pane.h"
#include "data/supply/goods_receipt.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

// The text of a stored refusal reason: the label of "supReject_" + reason when the
// dictionary has one (the codes), the reason as stored otherwise.
std::string receiptReasonText(const std::string& language, const std::string& reason);

// The detail of one goods receipt, from its office load (a saved copy under its banner):
// the number with its status, the way to the quality check while it waits for one and to
// its purchase order (each only for who may open it), the facts, and the lines with the
// outcome of the check, as cards on a compact window and as a table otherwise. The
// container and the router must outlive the pane. Widget names: receipt-pane,
// receipt-pane-number, receipt-pane-check, receipt-pane-order, receipt-pane-lines-title,
// receipt-pane-card-<line id>, receipt-pane-table, receipt-pane-cell-<line id>-<column>
// (received, accepted, reason).
class ReceiptDetailPane : public OfficeRecordPane {
 public:
  ReceiptDetailPane(fw::ProviderContainer& container, fw::Router& router, std::string id);

 private:
  void build() override;
  Gtk::Widget& lineCards(const supply::GoodsReceipt& receipt);
  Gtk::Widget& lineTable(const supply::GoodsReceipt& receipt);

  fw::Router& router_;
};

}  // namespace app::office
