/*
 * Shows one supplier invoice and lets a user with the manage permission approve or pay it. build()
 * watches the invoice and the permission and hands a loaded record to showInvoice(), which lays
 * out the column anew with an approve button, a pay button or neither. approve() asks for a note
 * and sends the approval; pay() opens PayDialog, which sends the payment itself and closes with
 * true once it went through. refresh() then invalidates the providers so that the pane shows the
 * new state. busy_ and cached_ together decide whether the buttons respond.
 */
#include "features/supplier_invoices/invoice_detail_pane.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include <any>
#include <cstdio>
#include <stdexcept>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/office/cached_banner.h"
#include "components/office/fact.h"
#include "components/office/office_conflict_dialog.h"
#include "components/office/office_dialog_style.h"
#include "components/office/office_more_info.h"
#include "components/office/office_note.h"
#include "components/office/office_width.h"
#include "components/office/purchase_attachments_section.h"
#include "components/office/section_title.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_views.h"
#include "data/office/office_providers.h"
#include "data/office/office_saves.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"
#include "navigation/router/route_opening.h"

namespace app::office {

namespace {

constexpr const char* kManage = "purchasing.invoices.manage";
constexpr int kReferenceLimit = 120;
constexpr int kPayWidth = 460;

// The buffer holds exactly "#", six digits and the terminator; the mask drops higher bits that
// would need more room. 0x0000FF gives "#0000FF", with its leading zeros kept.
std::string hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

Gtk::Label& big(const std::string& text, const std::string& name, int size) {
  auto& label = *Gtk::make_managed<Gtk::Label>();
  label.set_name(name);
  // Pango counts a numeric size in 1024ths of a point, so 20 becomes 20480. The text is escaped
  // because a "&" or "<" in an invoice number would break the markup.
  label.set_markup("<span size=\"" + std::to_string(size * 1024) + "\" weight=\"bold\">" +
                   Glib::Markup::escape_text(text) + "</span>");
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  label.set_selectable(true);
  return label;
}

// Takes its arguments by value so that they live in the coroutine's own frame. The lambda that
// starts it is an ordinary function whose captures may be gone before the request ends; references
// to them would dangle.
fw::Task<void> approveNow(std::shared_ptr<OfficeApi> api, std::string id, std::optional<std::string> note) {
  co_await api->approveInvoice(std::move(id), std::move(note));
}

fw::Task<void> payNow(std::shared_ptr<OfficeApi> api, std::string id, fw::Json body, std::string key) {
  co_await api->payInvoice(std::move(id), std::move(body), std::move(key));
}

}  // namespace

// A missing difference means no match was made, while a difference of zero is a result and shows
// its amount. A dispute turns either case red: disputed without a difference gives the
// "offNotMatched" text in red, undisputed gives it in grey, and an undisputed difference is green.
InvoiceMatchView invoiceMatchView(const std::string& language, const SupplierInvoice& invoice) {
  const bool disputed = invoice.status == "disputed";
  InvoiceMatchView view;
  if (!invoice.matchDifference) {
    view.text = tr("offNotMatched", language);
    view.color = disputed ? supply::status_colors::red : supply::status_colors::grey;
    return view;
  }
  view.text = supply::trArgs(language, disputed ? "offMatchDisputed" : "offMatchOk",
                             {{"amount", supply::formatDzd(*invoice.matchDifference)}});
  view.color = disputed ? supply::status_colors::red : supply::status_colors::green;
  return view;
}

InvoiceDetailPane::InvoiceDetailPane(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : OfficeRecordPane(container, std::move(id), "invoice-pane"), router_(&router) {
  start();
}

void InvoiceDetailPane::build() {
  const auto detail = ref_.watch(officeInvoiceProvider(id_));
  const bool mayManage = ref_.watch(hasOrgPermissionProvider(std::string(kManage)));
  // Cleared before the column is replaced, since setBusy() follows these pointers and the old
  // buttons go with the old column. If no record is shown, or no action applies, they stay null
  // and setBusy() skips them.
  approve_ = pay_ = nullptr;
  if (holdsRecord(detail, "office: ", "the invoice", [this] { refresh(); }))
    showInvoice(detail.requireValue(), mayManage);
}

void InvoiceDetailPane::showInvoice(const Cached<InvoiceDetail>& detail, bool mayManage) {
  Gtk::Box& column = paddedColumn(12);
  const SupplierInvoice& invoice = detail.data.invoice;
  // Set before the buttons and attachment sections are made, because both use it to refuse changes
  // on a record that came from the cache.
  cached_ = detail.cachedAt.has_value();
  column.pack_start(*Gtk::make_managed<CachedBanner>(language_, zone_, detail.cachedAt), Gtk::PACK_SHRINK);

  auto& heading = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  heading.set_name("invoice-heading");
  heading.pack_start(big(invoice.invoiceNumber.empty() ? "—" : invoice.invoiceNumber, "invoice-number-title", 20),
                     Gtk::PACK_SHRINK);
  auto& pill = *Gtk::make_managed<supply::StatusPill>(language_, "offInv_", invoice.status);
  pill.set_valign(Gtk::ALIGN_CENTER);
  heading.pack_start(pill, Gtk::PACK_SHRINK);
  column.pack_start(heading, Gtk::PACK_SHRINK);
  auto& supplier = *Gtk::make_managed<Gtk::Label>(invoice.supplierName.value_or("—"));
  supplier.set_name("invoice-supplier-name");
  supplier.set_xalign(0.0f);
  column.pack_start(supplier, Gtk::PACK_SHRINK);
  column.pack_start(big(supply::formatDzd(invoice.totalAmount), "invoice-total", 18), Gtk::PACK_SHRINK);

  const InvoiceMatchView match = invoiceMatchView(language_, invoice);
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  box.set_name("invoice-match");
  const std::string color = hex(match.color);
  applyFixedStyle(box, "box { background-color: alpha(" + color + ", 0.1); border-radius: 8px; padding: 10px; }");
  auto& text = *Gtk::make_managed<Gtk::Label>(match.text);
  text.set_name("invoice-match-text");
  text.set_xalign(0.0f);
  text.set_line_wrap(true);
  applyFixedStyle(text, "label { color: " + color + "; }");
  box.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
  column.pack_start(box, Gtk::PACK_SHRINK);

  // Approving comes first: an approvable invoice gets the approve button, one with status
  // "approved" that is not approvable gets the pay button, and in any other state the row is left
  // out.
  if (mayManage && (invoice.approvable() || invoice.status == "approved")) {
    auto& actions = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    if (invoice.approvable()) {
      auto& approveButton = *Gtk::make_managed<fw::ui::ActionButton>(
          tr("offInvoiceApprove", language_), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::check);
      approveButton.set_name("invoice-approve");
      // The handler copies the invoice because the reference belongs to a value local to build(),
      // which has returned by the time of a click.
      approveButton.signal_clicked().connect([this, invoice] {
        fw::spawn(InvoiceDetailPane::approve(this, lifetime_.token(), invoice), "office: the invoice approval");
      });
      approve_ = &approveButton;
      actions.pack_start(approveButton, Gtk::PACK_SHRINK);
    } else {
      auto& payButton = *Gtk::make_managed<fw::ui::ActionButton>(
          tr("offInvoicePay", language_), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::check);
      payButton.set_name("invoice-pay");
      payButton.signal_clicked().connect([this, invoice] {
        fw::spawn(InvoiceDetailPane::pay(this, lifetime_.token(), invoice), "office: the invoice payment");
      });
      pay_ = &payButton;
      actions.pack_start(payButton, Gtk::PACK_SHRINK);
    }
    column.pack_start(actions, Gtk::PACK_SHRINK);
    // New buttons start out enabled. If the pane rebuilds while an approval is running, this
    // carries the busy state over to them; it also disables them on a cached record.
    setBusy(busy_);
  }
  if (mayManage && !isOfficeCompact(*this)) {
    auto& note = *Gtk::make_managed<OfficeNote>(tr("offMoneyOnlineOnly", language_));
    note.set_name("invoice-online-note");
    column.pack_start(note, Gtk::PACK_SHRINK);
  }

  column.pack_start(*Gtk::make_managed<SectionTitle>(tr("offDetails", language_)), Gtk::PACK_SHRINK);
  column.pack_start(*Gtk::make_managed<Fact>(tr("offOrder", language_), invoice.orderNumber.value_or("—")),
                    Gtk::PACK_SHRINK);
  column.pack_start(*Gtk::make_managed<Fact>(tr("offInvoiceDate", language_),
                                             supply::formatDay(invoice.invoiceDate, zone_, language_)),
                    Gtk::PACK_SHRINK);
  column.pack_start(
      *Gtk::make_managed<Fact>(tr("offDue", language_), supply::formatDay(invoice.dueDate, zone_, language_)),
      Gtk::PACK_SHRINK);
  if (invoice.matchNote)
    column.pack_start(*Gtk::make_managed<Fact>(tr("offMatchNote", language_), *invoice.matchNote), Gtk::PACK_SHRINK);

  std::vector<Gtk::Widget*> amounts{
      Gtk::make_managed<Fact>(tr("offAmountHt", language_), supply::formatDzd(invoice.amountHt)),
      Gtk::make_managed<Fact>(tr("offVat", language_), supply::formatDzd(invoice.vatAmount)),
      Gtk::make_managed<Fact>(tr("offAmountTtc", language_), supply::formatDzd(invoice.totalAmount), true)};
  if (detail.data.acceptedValue) {
    auto& accepted =
        *Gtk::make_managed<Fact>(tr("offAcceptedValue", language_), supply::formatDzd(*detail.data.acceptedValue));
    accepted.set_name("invoice-accepted-value");
    amounts.push_back(&accepted);
  }
  // A dash stands for no difference known, as opposed to a formatted zero for an exact match.
  auto& difference = *Gtk::make_managed<Fact>(
      tr("offDifference", language_), invoice.matchDifference ? supply::formatDzd(*invoice.matchDifference) : "—");
  difference.set_name("invoice-difference");
  amounts.push_back(&difference);
  column.pack_start(*Gtk::make_managed<OfficeMoreInfo>(language_, amounts), Gtk::PACK_SHRINK);

  // This block depends on the payment date, whereas the proofs section further down goes by the
  // status "paid".
  if (invoice.paidAt) {
    auto& payment = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    payment.set_name("invoice-payment");
    payment.pack_start(*Gtk::make_managed<SectionTitle>(tr("offPayment", language_)), Gtk::PACK_SHRINK);
    payment.pack_start(
        *Gtk::make_managed<Fact>(tr("offPaidAt", language_), supply::formatDay(invoice.paidAt, zone_, language_)),
        Gtk::PACK_SHRINK);
    payment.pack_start(*Gtk::make_managed<Fact>(tr("offPaymentMethod", language_),
                                                invoice.paymentMethod
                                                    ? supply::statusLabel(language_, "offPm_", *invoice.paymentMethod)
                                                    : std::string("—")),
                       Gtk::PACK_SHRINK);
    payment.pack_start(*Gtk::make_managed<Fact>(tr("offPaymentRef", language_), invoice.paymentRef.value_or("—")),
                       Gtk::PACK_SHRINK);
    column.pack_start(payment, Gtk::PACK_SHRINK);
  }

  const bool paid = invoice.status == "paid";
  PurchaseAttachmentsInputs scans;
  scans.parent = PurchaseAttachmentParent::invoice;
  // Falls back to the id the pane was opened with, so the attachments have a parent even if the
  // record carries none.
  scans.parentId = invoice.id.empty() ? id_ : invoice.id;
  scans.kind = "invoice";
  scans.titleKey = "offInvoiceScans";
  scans.canAdd = mayManage && !cached_;
  column.pack_start(*Gtk::make_managed<PurchaseAttachmentsSection>(container_, scans), Gtk::PACK_SHRINK);
  // Starts as a copy so that both sections share the same parent. Before payment no proof can be
  // added and an empty section is hidden, but proofs already there still show; once paid, the
  // section shows even when empty.
  PurchaseAttachmentsInputs proofs = scans;
  proofs.kind = "payment_proof";
  proofs.titleKey = "offPaymentProofs";
  proofs.canAdd = mayManage && !cached_ && paid;
  proofs.hideWhenEmpty = !paid;
  column.pack_start(*Gtk::make_managed<PurchaseAttachmentsSection>(container_, proofs), Gtk::PACK_SHRINK);

  if (invoice.orderId && canOpenRoute(ref_, "/supply/orders")) {
    auto& open = *Gtk::make_managed<fw::ui::ActionButton>(
        tr("offOpenOrder", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::externalLink);
    open.set_name("invoice-open-order");
    open.set_halign(Gtk::ALIGN_START);
    open.signal_clicked().connect([this, orderId = *invoice.orderId] {
      // recordRoute() can return an empty route for an order id, and then the click does nothing.
      if (const std::string route = recordRoute("/supply/orders/", orderId); !route.empty())
        openRoute(container_, *router_, route);
    });
    column.pack_start(open, Gtk::PACK_SHRINK);
  }
  showColumn(column);
}

// Both conditions must allow a click: the end of a request does not enable the buttons while the
// record shown is a cached one.
void InvoiceDetailPane::setBusy(bool busy) {
  busy_ = busy;
  for (Gtk::Widget* button : {approve_, pay_})
    if (button) button->set_sensitive(!busy_ && !cached_);
}

void InvoiceDetailPane::refresh() {
  container_.invalidate(officeInvoiceProvider(id_));
  container_.invalidate(officeInvoicesProvider);
  // An approval or a payment takes the invoice off the hub's counters.
  container_.invalidate(supply::supplySummaryProvider);
}

// Each await can outlast the pane, so alive is checked before self is used again. A missing note
// means the question was dismissed, and nothing is sent. Busy starts only after the answer.
fw::Task<void> InvoiceDetailPane::approve(InvoiceDetailPane* self, fw::LifetimeToken alive, SupplierInvoice invoice) {
  if (self->busy_) co_return;
  const std::string label = tr("offInvoiceApprove", self->language_);
  fw::Task<std::optional<std::string>> asking =
      supply::askNote(*self, self->language_, label, invoice.approvalNeedsNote(), label);
  const std::optional<std::string> note = co_await std::move(asking);
  if (!alive || !note) co_return;
  self->setBusy(true);
  std::shared_ptr<OfficeApi> api = self->container_.read(officeApiProvider);
  // An empty answer is still a go-ahead: it is sent as no note at all rather than as an empty one.
  const std::optional<std::string> sent = note->empty() ? std::nullopt : note;
  const std::string id = self->id_;
  fw::Task<bool> running = runOnlineAction(
      *self, self->container_, [api, id, sent] { return approveNow(api, id, sent); }, "offInvoiceApproved");
  // The result is not looked at: the pane reloads after a failure too, so it shows the state the
  // server now holds.
  co_await std::move(running);
  if (!alive) co_return;
  self->setBusy(false);
  self->refresh();
}

fw::Task<void> InvoiceDetailPane::pay(InvoiceDetailPane* self, fw::LifetimeToken alive, SupplierInvoice invoice) {
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  auto& dialog = *Gtk::make_managed<PayDialog>(self->container_, *self, std::move(invoice));
  host->openModal(dialog);
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  if (!alive) co_return;
  // The pointer form of any_cast gives null for an empty or differently typed answer instead of
  // throwing, so a dialog closed without paying simply leaves the pane as it is.
  if (const bool* paid = std::any_cast<bool>(&answer); paid && *paid) self->refresh();
}

// The title can read invoice.invoiceNumber because the base is initialised before invoice_ moves
// the invoice away. Past that point the body has to use invoice_.
PayDialog::PayDialog(fw::ProviderContainer& container, Gtk::Widget& context, SupplierInvoice invoice)
    : OfficeFormDialog("invoice-pay-dialog", context, container.read(localeProvider),
                       tr("offInvoicePay", container.read(localeProvider)) + " — " + invoice.invoiceNumber, kPayWidth,
                       tr("offInvoicePay", container.read(localeProvider))),
      container_(&container),
      language_(container.read(localeProvider)),
      invoice_(std::move(invoice)),
      date_("pay-date", language_, tr("offPaidAt", language_), std::nullopt,
            [this](std::optional<Glib::Date> day) {
              if (day) paidOn_ = *day;
            }),
      method_("pay-method", tr("offPaymentMethod", language_)),
      reference_("pay-reference", tr("offPaymentRef", language_)) {
  // Today is the default. The picker's callback ignores an emptied date, so paidOn_ keeps the last
  // real day and save() can use it unchecked.
  paidOn_.set_time_current();
  date_.setValue(paidOn_);
  amount_.set_markup("<span size=\"18432\" weight=\"bold\">" +
                     Glib::Markup::escape_text(supply::formatDzd(invoice_.totalAmount)) + "</span>");
  amount_.set_xalign(0.0f);
  // Each label key is built from the method code, "transfer" giving "offPm_transfer", the same
  // prefix the pane uses to show a recorded payment. A new method needs its own text under that
  // prefix.
  for (const std::string& m : paymentMethods()) method_.addOption(m, tr("offPm_" + m, language_));
  method_.setSelected("transfer");
  reference_.setMaxLength(kReferenceLimit);
  reference_.showCounter(false);
  content().pack_start(amount_, Gtk::PACK_SHRINK);
  content().pack_start(date_, Gtk::PACK_SHRINK);
  content().pack_start(method_, Gtk::PACK_SHRINK);
  content().pack_start(reference_, Gtk::PACK_SHRINK);
  if (!isOfficeCompact(context))
    content().pack_start(*Gtk::make_managed<OfficeNote>(tr("offMoneyOnlineOnly", language_)), Gtk::PACK_SHRINK);
  finish();
  focusPanel();
}

void PayDialog::save() {
  // Drops a second save while the first is still on its way, so one dialog does not send two
  // payments at once.
  if (busy()) return;
  setBusy(true);
  const std::string method = method_.selected();
  fw::Json body = invoicePaymentBody(officeDayStart(paidOn_), method, reference_.text().raw());
  // The key is asked for with the finished body and in a statement of its own, because the next
  // one moves the body away.
  std::string key = keys_.keyFor(body);
  fw::spawn(sending(this, lifetime_.token(), std::move(body), std::move(key)), "office: the invoice payment");
}

fw::Task<void> PayDialog::sending(PayDialog* self, fw::LifetimeToken alive, fw::Json body, std::string key) {
  std::shared_ptr<OfficeApi> api = self->container_->read(officeApiProvider);
  const std::string id = self->invoice_.id;
  // The lambda holds copies of all it sends, so the request does not depend on the dialog still
  // being there.
  fw::Task<bool> running = runOnlineAction(
      self->saveButton(), *self->container_, [api, id, body, key] { return payNow(api, id, body, key); },
      "offInvoicePaid");
  const bool paid = co_await std::move(running);
  if (!alive) co_return;
  self->setBusy(false);
  // After a failure the dialog stays open and usable with its entries kept. It may also have been
  // closed during the request, hence the check before closing; the true it returns is what makes
  // pay() refresh the pane.
  if (paid && !self->closed()) self->close(std::any(true));
}

}  // namespace app::office
