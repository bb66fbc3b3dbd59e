#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/dropdown.h>
#include <ui/text_field.h>

#include <cstdint>
#include <optional>
#include <string>

#include "components/office/date_field.h"
#include "components/office/office_form_dialog.h"
#include "components/office/office_record_pane.h"
#include "data/office/office_api.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

// The text and tint of an invoice's match box: without a difference "offNotMatched",
// with one "offMatchDisputed" (disputed) or "offMatchOk"; red when disputed, else grey
// without a difference and green with one.
struct InvoiceMatchView {
  std::string text;
  std::uint32_t color;
};
InvoiceMatchView invoiceMatchView(const std::string& language, const SupplierInvoice& invoice);

// One supplier invoice: its number and status, supplier, total, the server's match
// against the order, approval and payment for holders of "purchasing.invoices.manage"
// (disabled while one runs or while the pane shows a saved copy), its details, amounts
// and payment, its documents and proofs of payment, and the way to its order. Made with
// the invoice id; the container and the router must outlive it.
//
// Widget names: invoice-pane, invoice-heading, invoice-supplier-name, invoice-total,
// invoice-match (and -text), invoice-approve, invoice-pay, invoice-online-note,
// invoice-open-order, invoice-payment; the loading, error and attachment views' own.
class InvoiceDetailPane : public OfficeRecordPane {
 public:
  InvoiceDetailPane(fw::ProviderContainer& container, fw::Router& router, std::string id);

  bool busy() const { return busy_; }

 private:
  void build() override;
  void showInvoice(const Cached<InvoiceDetail>& detail, bool mayManage);
  void setBusy(bool busy);
  void refresh();
  static fw::Task<void> approve(InvoiceDetailPane* self, fw::LifetimeToken alive, SupplierInvoice invoice);
  static fw::Task<void> pay(InvoiceDetailPane* self, fw::LifetimeToken alive, SupplierInvoice invoice);

  fw::Router* router_;
  bool busy_ = false;
  bool cached_ = false;
  Gtk::Widget* approve_ = nullptr;
  Gtk::Widget* pay_ = nullptr;
  fw::Lifetime lifetime_;
};

// The payment of an approved invoice: the day paid (today at first), the method
// ("transfer" at first) and an optional reference of at most 120 characters. Closes with
// true once recorded; a failure leaves it open with its values, and the same values are
// sent again under the same key. Widget names: invoice-pay-dialog, pay-date, pay-method
// (-combo), pay-reference, cancel, save.
class PayDialog : public OfficeFormDialog {
 public:
  PayDialog(fw::ProviderContainer& container, Gtk::Widget& context, SupplierInvoice invoice);

  DateField& paidOn() { return date_; }
  fw::ui::Dropdown& method() { return method_; }
  fw::ui::TextField& reference() { return reference_; }
  void save() override;

 private:
  static fw::Task<void> sending(PayDialog* self, fw::LifetimeToken alive, fw::Json body, std::string key);

  fw::ProviderContainer* container_;
  std::string language_;
  SupplierInvoice invoice_;
  Glib::Date paidOn_;
  IdempotencyKeys keys_;
  Gtk::Label amount_;
  DateField date_;
  fw::ui::Dropdown method_;
  fw::ui::TextField reference_;
  fw::Lifetime lifetime_;
};

}  // namespace app::office
