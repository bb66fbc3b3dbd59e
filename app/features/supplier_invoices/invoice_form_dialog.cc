/*
 * Shows the modal form that records a supplier invoice and hands the new id to whoever awaits
 * openInvoiceForm(). Provider updates run rebuild(), which refills the supplier and order boxes
 * from supplierId_ and orderId_, so a choice outlasts a reload of the lists. Typed text stays in
 * the fields until values() gathers it for the checks and for the save. writing_ is raised around
 * changes the code makes itself, so that the signal handlers do not take them for the user's. A
 * refused or failed save leaves the form open; a recorded invoice closes it.
 */
#include "features/supplier_invoices/invoice_form_dialog.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/modal_closed.h"
#include "components/more_details.h"
#include "components/office/fact.h"
#include "components/office/office_field_row.h"
#include "components/office/office_form_saves.h"
#include "components/office/office_note.h"
#include "components/office/office_width.h"
#include "data/office/office_providers.h"
#include "data/office/office_saves.h"
#include "data/supply/supply_labels.h"

namespace app::office {

namespace {

constexpr int kMaxWidth = 620;
constexpr int kNumberLimit = 80;

// Works on the inserted text alone, be it one key or a paste: refused characters drop out and the
// others keep their order, so "12a,5" goes in as "12,5".
Glib::ustring amountFilter(const Glib::ustring&, int, const Glib::ustring& inserted) {
  Glib::ustring kept;
  for (gunichar c : inserted)
    if (invoiceAmountCharacter(c)) kept += c;
  return kept;
}

// A default Glib::Date holds no valid day, so the clock's day is set before it is handed out.
Glib::Date today() {
  Glib::Date day;
  day.set_time_current();
  return day;
}

// get_children() returns a list of its own, so taking children out while walking it does not
// disturb the loop.
void clear(Gtk::Box& box) {
  for (Gtk::Widget* child : box.get_children()) box.remove(*child);
}

}  // namespace

// Members are built in the order the class declares them, so language_, params_ and invoiceDay_
// are ready for the fields that read them. The body connects the handlers, packs the boxes and
// then runs the first rebuild(), which fills them.
InvoiceFormDialog::InvoiceFormDialog(fw::ProviderContainer& container, Gtk::Widget& context, InvoiceFormParams params)
    : OfficeFormDialog("invoice-form", context, container.read(localeProvider),
                       tr("offInvoiceNew", container.read(localeProvider)), kMaxWidth),
      container_(&container),
      language_(container.read(localeProvider)),
      params_(std::move(params)),
      supplierId_(params_.supplierId),
      orderId_(params_.orderId),
      invoiceDay_(today()),
      supplier_("invoice-supplier", tr("offSupplier", language_) + " *"),
      number_("invoice-number", tr("offInvoiceNumber", language_) + " *"),
      date_("invoice-date", language_, tr("offInvoiceDate", language_), invoiceDay_,
            [this](std::optional<Glib::Date> day) {
              // Not clearable: a closed calendar keeps the day.
              if (day) invoiceDay_ = *day;
            }),
      ht_("invoice-ht", tr("offAmountHt", language_) + " *"),
      vat_("invoice-vat", tr("offVat", language_)),
      ttc_("invoice-ttc", tr("offAmountTtc", language_)),
      due_(
          "invoice-due", language_, tr("offDue", language_), std::nullopt,
          [this](std::optional<Glib::Date> day) { dueDay_ = day; }, true),
      ref_(container, [this] { rebuild(); }) {
  // Refilling the options in showSuppliers() can raise this signal too. Without the writing_ test
  // a mere reload would count as a new choice and drop the order and the due day.
  supplier_.signalChanged().connect([this] {
    if (writing_) return;
    const std::string chosen = supplier_.selected();
    if (!chosen.empty()) chooseSupplier(chosen);
  });
  number_.setMaxLength(kNumberLimit);
  number_.showCounter(false);
  for (fw::ui::TextField* amount : {&ht_, &vat_, &ttc_}) {
    amount->entry().setFilter(amountFilter);
    amount->entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    amount->entry().set_width_chars(6);
  }
  // Set before the handlers below are connected, so the default neither computes a total nor
  // starts a check.
  vat_.setText("0");
  ht_.signalChanged().connect([this] {
    recomputeTtc();
    recheck();
  });
  vat_.signalChanged().connect([this] {
    recomputeTtc();
    recheck();
  });
  number_.signalChanged().connect([this] { recheck(); });
  // A change that recomputeTtc() did not make is the user's, emptying the field included. From
  // then on the total no longer follows the other two amounts.
  ttc_.signalChanged().connect([this] {
    if (!writing_) totalEdited_ = true;
  });

  content().pack_start(supplierBox_, Gtk::PACK_SHRINK);
  content().pack_start(supplierError_, Gtk::PACK_SHRINK);
  content().pack_start(orderBox_, Gtk::PACK_SHRINK);
  content().pack_start(*Gtk::make_managed<OfficeFieldRow>(std::vector<Gtk::Widget*>{&number_, &date_}),
                       Gtk::PACK_SHRINK);
  content().pack_start(*Gtk::make_managed<OfficeFieldRow>(std::vector<Gtk::Widget*>{&ht_, &vat_, &ttc_}),
                       Gtk::PACK_SHRINK);
  content().pack_start(*Gtk::make_managed<MoreDetails>(tr("moreDetails", language_), std::vector<Gtk::Widget*>{&due_}),
                       Gtk::PACK_SHRINK);
  if (!isOfficeCompact(context)) {
    content().pack_start(*Gtk::make_managed<OfficeNote>(tr("offInvoiceMatchNote", language_)), Gtk::PACK_SHRINK);
    content().pack_start(*Gtk::make_managed<OfficeNote>(tr("offMoneyOnlineOnly", language_)), Gtk::PACK_SHRINK);
  }
  // The first fill; later changes of a watched provider come back through the callback given to
  // ref_.
  ref_.rebuild();
  finish();
  if (!isOfficeCompact(context))
    number_.entry().grab_focus();
  else
    focusPanel();
}

// A list that failed counts as loaded, since listsLoaded() asks whether an answer came and not
// whether it was good. suppliers_ keeps the last good list, so chooseSupplier() still finds
// payment terms after a failed reload. The list pointers refer to the local results and hold for
// this call only.
void InvoiceFormDialog::rebuild() {
  const auto suppliers = ref_.watch(officeSuppliersProvider);
  const auto orders = ref_.watch(officeOrdersProvider);
  const std::vector<Supplier>* supplierList =
      suppliers.hasValue() && !suppliers.hasError() ? &suppliers.requireValue().data : nullptr;
  ordersLoaded_ = orders.hasValue() || orders.hasError();
  suppliersLoaded_ = suppliers.hasValue() || suppliers.hasError();
  if (supplierList) {
    suppliers_ = *supplierList;
    // Once, the first time the list has suppliers: the fixed supplier's terms, mostly.
    if (!dueTried_ && !suppliers_.empty()) {
      // Marked even when no supplier is chosen yet, as chooseSupplier() sets the due day itself
      // later. Without the mark, a reload would fill in again a due day the user has cleared.
      dueTried_ = true;
      defaultDue(suppliers_);
    }
  }
  showSuppliers(supplierList);
  showOrders(orders.hasValue() && !orders.hasError() ? &orders.requireValue().data : nullptr);
}

// Null means the list has not come or has failed: the drop-down is then empty, without a note. An
// empty list does get the note. A fixed supplier never reaches the drop-down and shows as a fact,
// with a dash when its name is missing.
void InvoiceFormDialog::showSuppliers(const std::vector<Supplier>* suppliers) {
  // The drop-down is a member that is used again, so it leaves the box before the rest is cleared
  // and is packed anew further down.
  if (supplier_.get_parent()) supplierBox_.remove(supplier_);
  clear(supplierBox_);
  if (params_.supplierId) {
    auto& fact = *Gtk::make_managed<Fact>(tr("offSupplier", language_), params_.supplierName.value_or("—"));
    fact.set_name("invoice-supplier-fact");
    supplierBox_.pack_start(fact, Gtk::PACK_SHRINK);
    supplierBox_.show_all();
    return;
  }
  writing_ = true;
  supplier_.clearOptions();
  if (suppliers)
    for (const Supplier& s : *suppliers) supplier_.addOption(s.id, s.name);
  // The options were just cleared, so the supplier held in supplierId_ is selected again, still
  // under writing_.
  if (supplierId_) supplier_.setSelected(*supplierId_);
  writing_ = false;
  supplierBox_.pack_start(supplier_, Gtk::PACK_SHRINK);
  if (suppliers && suppliers->empty()) {
    auto& note = *Gtk::make_managed<OfficeNote>(tr("offNoSupplierYet", language_));
    note.set_name("invoice-no-supplier");
    supplierBox_.pack_start(note, Gtk::PACK_SHRINK);
  }
  supplierBox_.show_all();
}

// Until a supplier is known the box stays empty, because the orders on offer depend on it. With a
// null list the drop-down still appears, offering just the entry for no order.
void InvoiceFormDialog::showOrders(const std::vector<OrderSummary>* orders) {
  clear(orderBox_);
  if (params_.orderId) {
    auto& fact = *Gtk::make_managed<Fact>(tr("offOrder", language_), params_.orderNumber.value_or("—"));
    fact.set_name("invoice-order-fact");
    orderBox_.pack_start(fact, Gtk::PACK_SHRINK);
    orderBox_.show_all();
    return;
  }
  if (!supplierId_) return;
  // Made again for each supplier: the choice starts afresh.
  auto& choice = *Gtk::make_managed<fw::ui::Dropdown>("orders-" + *supplierId_, tr("offOrder", language_));
  // The empty id stands for no order; the handler below turns it back into an unset orderId_.
  choice.addOption("", tr("offNoOrder", language_));
  if (orders)
    for (const OrderSummary& order : *orders) {
      if (order.supplierId != *supplierId_ || order.status == "draft" || order.status == "cancelled") continue;
      choice.addOption(order.id, order.number + " · " + supply::statusLabel(language_, "supPo_", order.status));
    }
  // Selected before the handler is connected, so showing the current order does not write orderId_
  // again.
  choice.setSelected(orderId_.value_or(""));
  choice.signalChanged().connect([this, &choice] {
    const std::string chosen = choice.selected();
    if (chosen.empty())
      orderId_.reset();
    else
      orderId_ = chosen;
  });
  orderBox_.pack_start(choice, Gtk::PACK_SHRINK);
  orderBox_.show_all();
}

// Reached from the drop-down and from direct calls. What hung on the former supplier goes first:
// dueDay_ must be empty before defaultDue(), which leaves a day already set alone. due_ is then
// written in either case, so a supplier without terms blanks the field.
void InvoiceFormDialog::chooseSupplier(const std::string& id) {
  supplierId_ = id;
  orderId_.reset();
  dueDay_.reset();
  defaultDue(suppliers_);
  due_.setValue(dueDay_);
  // The drop-down already holds the id when it started the call. After a direct call it is brought
  // into line, and writing_ keeps its signal from entering this method a second time.
  if (!params_.supplierId && supplier_.selected() != id) {
    writing_ = true;
    supplier_.setSelected(id);
    writing_ = false;
  }
  const auto orders = ref_.read(officeOrdersProvider);
  showOrders(orders.hasValue() && !orders.hasError() ? &orders.requireValue().data : nullptr);
  recheck();
}

// Counts the terms from the invoice day held at the time of the call: 20 January with 30 days
// gives 19 February. A due day already set, a missing supplier or a supplier without terms changes
// nothing.
void InvoiceFormDialog::defaultDue(const std::vector<Supplier>& suppliers) {
  if (dueDay_ || !supplierId_) return;
  for (const Supplier& s : suppliers) {
    if (s.id != *supplierId_) continue;
    if (s.paymentTermsDays) {
      Glib::Date due = invoiceDay_;
      due.add_days(static_cast<int>(*s.paymentTermsDays));
      dueDay_ = due;
      due_.setValue(dueDay_);
    }
    return;
  }
}

void InvoiceFormDialog::recomputeTtc() {
  if (totalEdited_) return;
  // Without the flag, setText() would look like typing and set totalEdited_, and the total would
  // stop following after its first update.
  writing_ = true;
  ttc_.setText(invoiceTotalText(ht_.text().raw(), vat_.text().raw()));
  writing_ = false;
}

// Amounts go out as the text typed, not as numbers. A due day that is not set leaves dueDate
// unset.
InvoiceFormValues InvoiceFormDialog::values() const {
  InvoiceFormValues values;
  values.supplierId = supplierId_;
  values.orderId = orderId_;
  values.invoiceNumber = number_.text().raw();
  values.amountHt = ht_.text().raw();
  values.vatAmount = vat_.text().raw();
  values.totalAmount = ttc_.text().raw();
  values.invoiceDate = officeDayStart(invoiceDay_);
  if (dueDay_) values.dueDate = officeDayStart(*dueDay_);
  return values;
}

// A field without a problem is given an empty text, which takes away its earlier message. Once a
// check finds nothing, problemsShown_ falls back to false and recheck() rests until the next
// refused save.
bool InvoiceFormDialog::showProblems() {
  const InvoiceProblems problems = invoiceProblems(values());
  const auto text = [this](const std::optional<std::string>& key) { return key ? tr(*key, language_) : std::string(); };
  supplierError_.say(text(problems.supplier));
  number_.setError(text(problems.number));
  ht_.setError(text(problems.amountHt));
  vat_.setError(text(problems.vat));
  problemsShown_ = problems.any();
  return problemsShown_;
}

// The busy() test stops a second send while one runs. keys_ belongs to the dialog, so repeated
// tries draw on the same keys.
void InvoiceFormDialog::save() {
  if (busy()) return;
  if (showProblems()) return;
  const InvoiceFormValues typed = values();
  SaveView view;
  view.context = &saveButton();
  // The callbacks below hold a bare pointer to the dialog; this token tells the save whether the
  // dialog still exists.
  view.open = lifetime_.token();
  view.setSaving = [this](bool on) { setBusy(on); };
  view.setError = [this](const std::optional<std::string>& error) { setError(error); };
  fw::spawn(saving(this, lifetime_.token(), saveInvoice(std::move(view), *container_, typed, keys_)),
            "office: the invoice save");
}

// Static, because the dialog may be gone when the save ends: alive has to be tested before self is
// touched. No id means nothing was recorded, so the form stays open. The closed() test avoids
// closing a second time after a cancel.
fw::Task<void> InvoiceFormDialog::saving(InvoiceFormDialog* self, fw::LifetimeToken alive,
                                         fw::Task<std::optional<std::string>> running) {
  const std::optional<std::string> id = co_await std::move(running);
  if (alive && id && !self->closed()) self->close(std::any(*id));
}

// The widget must already sit inside a window host, otherwise this throws. The task ends when the
// dialog closes, with no id after a cancel.
fw::Task<std::optional<std::string>> openInvoiceForm(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     InvoiceFormParams params) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("openInvoiceForm: the opening widget is not inside a window host");
  auto& dialog = *Gtk::make_managed<InvoiceFormDialog>(container, context, std::move(params));
  host->openModal(dialog);
  fw::Task<std::optional<std::string>> closing = closedWithId(dialog);
  co_return co_await std::move(closing);
}

}  // namespace app::office
