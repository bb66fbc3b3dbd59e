#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/dropdown.h>
#include <ui/text_field.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/field_error_line.h"
#include "components/office/date_field.h"
#include "components/office/office_form_dialog.h"
#include "data/office/office_api.h"
#include "data/office/office_saves.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app::office {

// What the invoice form is opened with: a supplier given here is fixed, and so is an order.
struct InvoiceFormParams {
  std::optional<std::string> supplierId;
  std::optional<std::string> supplierName;
  std::optional<std::string> orderId;
  std::optional<std::string> orderNumber;
};

// The form that records a supplier invoice, online only. It closes with the new invoice's
// id, or with nothing when cancelled. The supplier (a choice among every supplier, or a
// fact when fixed), the order (none, or one of the supplier's orders that are neither
// draft nor cancelled), the invoice number and day, the three amounts (digits of the three
// sets, point, comma and blank only) with the total following HT + VAT until typed by
// hand, and the due day under "More details", set from the supplier's payment terms.
// Ctrl+Enter saves unless a save runs.
//
// Widget names: invoice-form, invoice-supplier (-combo), invoice-supplier-fact,
// invoice-no-supplier, orders-<supplier id> (-combo), invoice-order-fact, invoice-number,
// invoice-date, invoice-ht, invoice-vat, invoice-ttc, invoice-due, invoice-form-error,
// cancel, save.
class InvoiceFormDialog : public OfficeFormDialog {
 public:
  // The container and `context` (the widget that opens it) must outlive the dialog.
  InvoiceFormDialog(fw::ProviderContainer& container, Gtk::Widget& context, InvoiceFormParams params);

  fw::ui::TextField& number() { return number_; }
  fw::ui::TextField& amountHt() { return ht_; }
  fw::ui::TextField& vat() { return vat_; }
  fw::ui::TextField& total() { return ttc_; }
  DateField& invoiceDate() { return date_; }
  DateField& dueDate() { return due_; }
  std::optional<std::string> supplierId() const { return supplierId_; }
  std::optional<std::string> orderId() const { return orderId_; }
  // Both the supplier and the order lists have come.
  bool listsLoaded() const { return suppliersLoaded_ && ordersLoaded_; }
  // Picks a supplier as the drop-down does.
  void chooseSupplier(const std::string& id);
  void save() override;

 private:
  void rebuild();
  void showSuppliers(const std::vector<Supplier>* suppliers);
  void showOrders(const std::vector<OrderSummary>* orders);
  void defaultDue(const std::vector<Supplier>& suppliers);
  void recomputeTtc();
  InvoiceFormValues values() const;
  // Each problem under its field; after a refused save, again at every change, so that a
  // mended field's message goes.
  bool showProblems();
  void recheck() {
    if (problemsShown_) showProblems();
  }
  static fw::Task<void> saving(InvoiceFormDialog* self, fw::LifetimeToken alive,
                               fw::Task<std::optional<std::string>> running);

  fw::ProviderContainer* container_;
  std::string language_;
  InvoiceFormParams params_;
  std::optional<std::string> supplierId_;
  std::optional<std::string> orderId_;
  Glib::Date invoiceDay_;
  std::optional<Glib::Date> dueDay_;
  bool totalEdited_ = false;
  bool dueTried_ = false;
  bool writing_ = false;
  bool problemsShown_ = false;
  bool suppliersLoaded_ = false;
  bool ordersLoaded_ = false;
  IdempotencyKeys keys_;
  std::vector<Supplier> suppliers_;
  std::string shownOrdersFor_;

  Gtk::Box supplierBox_{Gtk::ORIENTATION_VERTICAL, 6};
  FieldErrorLine supplierError_{"invoice-supplier-error"};
  Gtk::Box orderBox_{Gtk::ORIENTATION_VERTICAL, 6};
  fw::ui::Dropdown supplier_;
  fw::ui::TextField number_;
  DateField date_;
  fw::ui::TextField ht_;
  fw::ui::TextField vat_;
  fw::ui::TextField ttc_;
  DateField due_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the form over the window of `context` and gives the new invoice's id, or none.
fw::Task<std::optional<std::string>> openInvoiceForm(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     InvoiceFormParams params = {});

}  // namespace app::office
