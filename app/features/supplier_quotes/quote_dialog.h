#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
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
#include "data/supply/purchase_request.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app::office {

// One supplier's quote for an approved purchase request, sent at once and never queued:
// the supplier (the active ones), the amount excluding VAT or, when the request has lines,
// a proposed price per line (the total is then theirs), the delivery days, and under
// "More details" the validity day, the supplier's reference (at most 120) and notes (at
// most 1000). Closes with true once recorded; a failure leaves it open with its values,
// and the same values are sent again under the same key. Ctrl+Enter saves unless busy.
//
// Widget names: quote-dialog, quote-supplier (-combo), quote-no-supplier, quote-amount,
// quote-days, quote-price-<line id>, quote-valid-until, quote-reference, quote-notes,
// quote-dialog-error, cancel, save.
class QuoteDialog : public OfficeFormDialog {
 public:
  // The container and `context` must outlive the dialog.
  QuoteDialog(fw::ProviderContainer& container, Gtk::Widget& context, std::string requestId,
              std::vector<app::supply::PurchaseRequestLine> lines);

  fw::ui::Dropdown& supplier() { return supplier_; }
  fw::ui::TextField& amount() { return amount_; }
  fw::ui::TextField& deliveryDays() { return days_; }
  fw::ui::TextField& reference() { return reference_; }
  Gtk::TextView& notes() { return notes_; }
  DateField& validUntil() { return validUntil_; }
  // The price field of a request line.
  fw::ui::TextField* price(const std::string& lineId);
  bool suppliersLoaded() const { return suppliersLoaded_; }
  void save() override;

 private:
  void rebuild();
  QuoteFormValues values() const;
  // Each problem under its field; after a refused save, again at every change, so that a
  // mended field's message goes.
  bool showProblems();
  void recheck() {
    if (problemsShown_) showProblems();
  }
  static fw::Task<void> saving(QuoteDialog* self, fw::LifetimeToken alive, fw::Task<bool> running);

  fw::ProviderContainer* container_;
  std::string language_;
  std::string requestId_;
  std::vector<app::supply::PurchaseRequestLine> lines_;
  std::optional<Glib::Date> validDay_;
  bool writing_ = false;
  bool problemsShown_ = false;
  bool suppliersLoaded_ = false;
  IdempotencyKeys keys_;

  Gtk::Box supplierBox_{Gtk::ORIENTATION_VERTICAL, 6};
  FieldErrorLine supplierError_{"quote-supplier-error"};
  fw::ui::Dropdown supplier_;
  fw::ui::TextField amount_;
  fw::ui::TextField days_;
  std::vector<std::unique_ptr<fw::ui::TextField>> prices_;
  DateField validUntil_;
  fw::ui::TextField reference_;
  Gtk::Label notesLabel_;
  Gtk::ScrolledWindow notesScroller_;
  Gtk::TextView notes_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the dialog over the window of `context`; true once the quote is recorded.
fw::Task<bool> openQuoteDialog(Gtk::Widget& context, fw::ProviderContainer& container, std::string requestId,
                               std::vector<app::supply::PurchaseRequestLine> lines);

}  // namespace app::office
