#include "features/purchase_office/order_detail_pane.h"

#include <async/spawn.h>
#include <glibmm/convert.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/alert_dialog.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <any>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/office/cached_banner.h"
#include "components/office/fact.h"
#include "components/office/office_conflict_dialog.h"
#include "components/office/office_list_frame.h"
#include "components/office/office_more_info.h"
#include "components/office/office_note.h"
#include "components/office/office_pane_head.h"
#include "components/office/office_row_card.h"
#include "components/office/purchase_attachments_section.h"
#include "components/office/section_title.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "components/supply/supply_views.h"
#include "components/url_opener_provider.h"
#include "data/office/office_conflict.h"
#include "data/office/office_providers.h"
#include "data/office/order_print_file.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"
#include "features/supplier_invoices/invoice_form_dialog.h"
#include "navigation/router/route_opening.h"

namespace app::office {

namespace {

constexpr const char* kLogPrefix = "order pane: ";
constexpr const char* kNone = "—";

std::string quantityText(const std::string& language, double quantity, const std::string& unit) {
  const std::string label = supply::supUnitLabel(language, unit);
  return supply::formatQty(quantity) + (label.empty() ? "" : " " + label);
}

Gtk::Label& cell(const std::string& text, const std::string& name, bool end) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(end ? 1 : 0);
  return label;
}

// A row of a receipt or an invoice: the title, the facts under it and the status at the
// end; it opens its register when `tap` is given.
Gtk::Widget& linkRow(const std::string& name, const std::string& title, const std::string& facts, Gtk::Widget& pill,
                     std::function<void()> tap) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  button.set_relief(Gtk::RELIEF_NONE);
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(supply::clippedLabel(title, 1, "font-weight: 700;"), Gtk::PACK_SHRINK);
  if (!facts.empty()) texts.pack_start(supply::clippedLabel(facts, 1, "color: #6B7280;"), Gtk::PACK_SHRINK);
  line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  pill.set_valign(Gtk::ALIGN_CENTER);
  line.pack_start(pill, Gtk::PACK_SHRINK);
  button.add(line);
  if (tap)
    button.signal_clicked().connect(std::move(tap));
  else
    button.set_sensitive(false);
  return button;
}

}  // namespace

OrderActions orderActions(const OrderDetail& detail, bool manage, bool invoices, bool mayReceive) {
  const std::string& status = detail.order.status;
  const bool send = manage && status == "draft";
  const bool receive = (status == "sent" || status == "partially_received") && mayReceive;
  const bool invoice = invoices && status != "draft" && status != "cancelled";
  const bool edit = manage && status == "draft";
  const bool cancel = manage && detail.cancellable();
  OrderActions actions;
  if (send)
    actions.main = "send";
  else if (receive)
    actions.main = "receive";
  else if (invoice)
    actions.main = "invoice";
  const auto add = [&](bool shown, const char* name) {
    if (shown && actions.main != name) actions.others.emplace_back(name);
  };
  add(receive, "receive");
  add(invoice, "invoice");
  add(edit, "edit");
  add(true, "print");
  add(cancel, "cancel");
  return actions;
}

std::string orderPrintLanguage(const std::string& language) { return language == "ar" ? "ar" : "fr"; }

OrderDetailPane::OrderDetailPane(fw::ProviderContainer& container, fw::Router& router, std::string id, Edit edit)
    : OfficeRecordPane(container, std::move(id), "order-pane"), router_(router), edit_(std::move(edit)) {
  start();
}

void OrderDetailPane::refresh() {
  container_.invalidate(officeOrderProvider(id_));
  container_.invalidate(officeOrdersProvider);
}

void OrderDetailPane::build() {
  const bool manage = supply::holdsAny(ref_, {"purchasing.manage"});
  const bool invoices = supply::holdsAny(ref_, {"purchasing.invoices.manage"});
  const auto loaded = ref_.watch(officeOrderProvider(id_));
  if (!holdsRecord(loaded, kLogPrefix, "the order", [this] { refresh(); })) return;
  const Cached<OrderDetail>& cached = loaded.requireValue();
  const OrderDetail& detail = cached.data;
  const OrderSummary& order = detail.order;
  const std::string orderId = order.id.empty() ? id_ : order.id;
  const bool compact = compactNow();

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column.set_border_width(20);
  column.pack_start(*Gtk::make_managed<CachedBanner>(language_, zone_, cached.cachedAt), Gtk::PACK_SHRINK);
  column.pack_start(officePaneHead("order-pane-number", order.number, language_, "supPo_", order.status),
                    Gtk::PACK_SHRINK);
  auto& supplier = supply::clippedLabel(order.supplierName.value_or(kNone), 2, "color: #6B7280;");
  supplier.set_name("order-pane-supplier");
  column.pack_start(supplier, Gtk::PACK_SHRINK);
  if (const auto total = detail.shownTotal()) {
    auto& amount = supply::clippedLabel(supply::formatDzd(*total), 1, "font-size: 15pt; font-weight: 800;");
    amount.set_name("order-pane-total");
    amount.set_margin_top(6);
    column.pack_start(amount, Gtk::PACK_SHRINK);
  }

  const std::string receivePath = recordRoute("/supply/receive/", orderId);
  const OrderActions offered = orderActions(detail, manage, invoices, canOpenRoute(ref_, receivePath));
  const auto actionOf = [&](const std::string& name) {
    OfficeAction action;
    const bool idle = !busy_;
    if (name == "send") {
      action = {fw::ui::lucide::send, tr("offOrderAct_send", language_), {}, false};
      if (idle) action.onPressed = [this] { act("send"); };
    } else if (name == "receive") {
      action = {fw::ui::lucide::truck, tr("supReceiveAction", language_),
                [this, receivePath] { router_.push(receivePath); }, false};
    } else if (name == "invoice") {
      action = {fw::ui::lucide::fileText, tr("offOrderAct_invoice", language_), {}, false};
      if (idle && canOpenRoute(ref_, "/supply/invoices"))
        action.onPressed = [this, detail] { fw::spawn(recordingInvoice(this, detail), kLogPrefix); };
    } else if (name == "edit") {
      action = {fw::ui::lucide::pencil, tr("offEdit", language_), {}, false};
      if (idle && !cached.cachedAt && edit_)
        action.onPressed = [this, detail] { fw::spawn(editing(this, detail), kLogPrefix); };
    } else if (name == "print") {
      action = {fw::ui::lucide::printer, tr("offPrint", language_), {}, false};
      if (idle) action.onPressed = [this] { print(); };
    } else {
      action = {fw::ui::lucide::circleX, tr("offOrderAct_cancel", language_), {}, true};
      if (idle) action.onPressed = [this] { act("cancel"); };
    }
    return action;
  };
  std::optional<OfficeAction> main;
  if (offered.main) main = actionOf(*offered.main);
  std::vector<OfficeAction> others;
  for (const std::string& name : offered.others) others.push_back(actionOf(name));
  auto& bar = *Gtk::make_managed<OfficeActionBar>(language_, main, others);
  bar.set_margin_top(12);
  column.pack_start(bar, Gtk::PACK_SHRINK);
  if (manage && !compact) {
    auto& note = *Gtk::make_managed<OfficeNote>(tr("offOrderOnlineNote", language_));
    note.set_name("order-pane-online-note");
    column.pack_start(note, Gtk::PACK_SHRINK);
  }

  column.pack_start(*Gtk::make_managed<SectionTitle>(tr("offDetails", language_)), Gtk::PACK_SHRINK);
  column.pack_start(
      *Gtk::make_managed<Fact>(tr("offExpected", language_), supply::formatDay(order.expectedAt, zone_, language_)),
      Gtk::PACK_SHRINK);
  std::vector<Gtk::Widget*> more{
      Gtk::make_managed<Fact>(tr("offRequest", language_), order.requestNumber.value_or(kNone)),
      Gtk::make_managed<Fact>(tr("supCreatedAt", language_), supply::formatDay(order.createdAt, zone_, language_)),
      Gtk::make_managed<Fact>(tr("offSentAt", language_), supply::formatDay(order.sentAt, zone_, language_)),
      Gtk::make_managed<Fact>(tr("offNotes", language_), order.notes.value_or(kNone))};
  column.pack_start(*Gtk::make_managed<OfficeMoreInfo>(language_, more), Gtk::PACK_SHRINK);

  column.pack_start(*Gtk::make_managed<SectionTitle>(tr(compact ? "offItems" : "supLines", language_)),
                    Gtk::PACK_SHRINK);
  column.pack_start(linesView(detail, compact), Gtk::PACK_SHRINK);

  column.pack_start(*Gtk::make_managed<SectionTitle>(tr("offReceiptsTitle", language_)), Gtk::PACK_SHRINK);
  const bool mayOpenReceipts = canOpenRoute(ref_, "/supply/receipts");
  if (detail.receipts.empty()) column.pack_start(supply::clippedLabel(tr("offNone", language_), 1, "color: #6B7280;"));
  for (const supply::GoodsReceipt& receipt : detail.receipts) {
    const std::string facts = officeJoined(
        {receipt.receivedAt ? supply::formatDay(receipt.receivedAt, zone_, language_) : "",
         receipt.deliveryNoteRef ? tr("supDeliveryNoteShort", language_) + " " + *receipt.deliveryNoteRef : ""});
    std::function<void()> tap;
    if (mayOpenReceipts)
      tap = [this, path = recordRoute("/supply/receipts/", receipt.id)] {
        if (!path.empty()) router_.push(path);
      };
    column.pack_start(
        linkRow("order-pane-receipt-" + receipt.id, receipt.number.empty() ? kNone : receipt.number, facts,
                *Gtk::make_managed<supply::StatusPill>(language_, "supRc_", receipt.status), std::move(tap)),
        Gtk::PACK_SHRINK);
  }

  PurchaseAttachmentsInputs scans;
  scans.parent = PurchaseAttachmentParent::order;
  scans.parentId = orderId;
  scans.kind = "delivery_note";
  scans.titleKey = "offDeliveryNotes";
  scans.canAdd = !cached.cachedAt && supply::holdsAny(ref_, {"purchasing.manage", "stock.manage"});
  column.pack_start(*Gtk::make_managed<PurchaseAttachmentsSection>(container_, scans), Gtk::PACK_SHRINK);
  if (order.requestId && !order.requestId->empty()) {
    PurchaseAttachmentsInputs filed;
    filed.parent = PurchaseAttachmentParent::request;
    filed.parentId = *order.requestId;
    filed.kind = "receipt";
    filed.titleKey = "offDeliveryNotesOnRequest";
    filed.hideWhenEmpty = true;
    column.pack_start(*Gtk::make_managed<PurchaseAttachmentsSection>(container_, filed), Gtk::PACK_SHRINK);
  }

  column.pack_start(*Gtk::make_managed<SectionTitle>(tr("offInvoicesTitle", language_)), Gtk::PACK_SHRINK);
  const bool mayOpenInvoices = canOpenRoute(ref_, "/supply/invoices");
  if (detail.invoices.empty()) column.pack_start(supply::clippedLabel(tr("offNone", language_), 1, "color: #6B7280;"));
  for (const SupplierInvoice& invoice : detail.invoices) {
    std::function<void()> tap;
    if (mayOpenInvoices)
      tap = [this, path = recordRoute("/supply/invoices/", invoice.id)] {
        if (!path.empty()) router_.push(path);
      };
    column.pack_start(
        linkRow("order-pane-invoice-" + invoice.id, invoice.invoiceNumber,
                officeJoined({invoice.invoiceDate ? supply::formatDay(invoice.invoiceDate, zone_, language_) : "",
                              supply::formatDzd(invoice.totalAmount)}),
                *Gtk::make_managed<supply::StatusPill>(language_, "offInv_", invoice.status), std::move(tap)),
        Gtk::PACK_SHRINK);
  }

  showColumn(column);
}

Gtk::Widget& OrderDetailPane::linesView(const OrderDetail& detail, bool compact) {
  const bool priced = detail.priced();
  const auto priceOf = [](const supply::PurchaseOrderLine& line) {
    return line.unitPrice ? supply::formatDzd(*line.unitPrice) : std::string(kNone);
  };
  const auto totalOf = [](const supply::PurchaseOrderLine& line) {
    return line.unitPrice ? supply::formatDzd(*line.unitPrice * line.quantity) : std::string(kNone);
  };
  if (compact) {
    auto& cards = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    for (const supply::PurchaseOrderLine& line : detail.lines) {
      const std::string name = "order-pane-cell-" + line.id + "-";
      std::vector<OfficeRowCard::Fact> facts{
          {tr("offOrdered", language_),
           &cell(quantityText(language_, line.quantity, line.unit), name + "ordered", true)},
          {tr("offReceived", language_),
           &cell(quantityText(language_, line.receivedQuantity, line.unit), name + "received", true)}};
      if (line.unitPrice) {
        facts.emplace_back(tr("supUnitPrice", language_), &cell(priceOf(line), name + "price", true));
        facts.emplace_back(tr("supLineTotal", language_), &cell(totalOf(line), name + "total", true));
      }
      auto& card = *Gtk::make_managed<OfficeRowCard>(line.description, facts);
      card.set_name("order-pane-line-" + line.id);
      cards.pack_start(card, Gtk::PACK_SHRINK);
    }
    return cards;
  }
  auto& grid = *Gtk::make_managed<Gtk::Grid>();
  grid.set_name("order-pane-lines-table");
  grid.set_column_spacing(24);
  grid.set_row_spacing(10);
  std::vector<const char*> headers{"supDescription", "offOrdered", "offReceived"};
  if (priced) {
    headers.push_back("supUnitPrice");
    headers.push_back("supLineTotal");
  }
  for (std::size_t c = 0; c < headers.size(); ++c) {
    auto& header = cell(tr(headers[c], language_), "", c > 0);
    applyFixedStyle(header, "label { font-weight: 700; color: #6B7280; }");
    grid.attach(header, static_cast<int>(c), 0);
  }
  int row = 1;
  for (const supply::PurchaseOrderLine& line : detail.lines) {
    const std::string name = "order-pane-cell-" + line.id + "-";
    auto& description = cell(line.description, name + "description", false);
    description.set_hexpand(true);
    grid.attach(description, 0, row);
    grid.attach(cell(quantityText(language_, line.quantity, line.unit), name + "ordered", true), 1, row);
    grid.attach(cell(quantityText(language_, line.receivedQuantity, line.unit), name + "received", true), 2, row);
    if (priced) {
      grid.attach(cell(priceOf(line), name + "price", true), 3, row);
      grid.attach(cell(totalOf(line), name + "total", true), 4, row);
    }
    ++row;
  }
  auto& scroll = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroll.set_propagate_natural_height(true);
  scroll.add(grid);
  return scroll;
}

void OrderDetailPane::act(const std::string& action) {
  if (busy_) return;
  fw::spawn(acting(this, action), kLogPrefix);
}

void OrderDetailPane::print() {
  if (busy_) return;
  fw::spawn(printing(this), kLogPrefix);
}

fw::Task<void> OrderDetailPane::acting(OrderDetailPane* self, std::string action) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  fw::ui::AlertDialog& dialog = host->openDialog("order-confirm", tr("offOrderConfirm_" + action, language),
                                                 tr("offOrderConfirmBody_" + action, language));
  dialog.addButton("cancel", tr("supCancel", language));
  fw::ui::ActionButton& confirm =
      dialog.addButton("confirm", tr("offOrderAct_" + action, language), fw::ui::ActionButton::Kind::filled);
  if (action == "cancel") applyFixedStyle(confirm, "button { background: #DC3545; color: #FFFFFF; }");
  confirm.grab_focus();
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  const auto* response = std::any_cast<std::string>(&answer);
  if (!alive || !response || *response != "confirm") co_return;
  self->busy_ = true;
  self->ref_.rebuild();
  const std::string id = self->id_;
  std::shared_ptr<OfficeApi> api = container->read(officeApiProvider);
  fw::Task<bool> running = runOnlineAction(
      *self, *container,
      [api, id, action]() -> fw::Task<void> {
        fw::Task<OrderDetail> posting = api->orderAction(id, action);
        co_await std::move(posting);
      },
      "offOrderDone_" + action);
  co_await std::move(running);
  if (!alive) co_return;
  self->busy_ = false;
  self->refresh();
  container->invalidate(supply::supplySummaryProvider);
}

fw::Task<void> OrderDetailPane::printing(OrderDetailPane* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  const std::string id = self->id_;
  self->busy_ = true;
  self->ref_.rebuild();
  std::optional<std::string> failure;
  try {
    fw::Task<std::string> fetching =
        container->read(officeApiProvider)->orderPrintHtml(id, orderPrintLanguage(language));
    const std::string html = co_await std::move(fetching);
    const std::string path = container->read(orderPrintFileProvider)->write(html);
    UrlOpener open = container->read(urlOpenerProvider);
    fw::Task<bool> opening = open(Glib::filename_to_uri(path));
    if (!co_await std::move(opening)) {
      fw::debugLog(kLogPrefix, "the print page did not open");
      failure = tr("offPrintFailed", language);
    }
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    fw::logFailure(kLogPrefix, "the order did not print", error);
    failure = officeErrorText(language, error);
  }
  if (!alive) co_return;
  if (failure) supply::showSupplySnack(*self, *failure, true);
  self->busy_ = false;
  self->ref_.rebuild();
}

// The invoice form with this order's supplier and the order itself fixed; a recorded
// invoice shows in the order's invoices once the pane reloads.
fw::Task<void> OrderDetailPane::recordingInvoice(OrderDetailPane* self, OrderDetail order) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  InvoiceFormParams params;
  if (!order.order.supplierId.empty()) params.supplierId = order.order.supplierId;
  params.supplierName = order.order.supplierName;
  params.orderId = order.order.id;
  params.orderNumber = order.order.number;
  fw::Task<std::optional<std::string>> recording = openInvoiceForm(*self, self->container_, std::move(params));
  const std::optional<std::string> invoiceId = co_await std::move(recording);
  if (alive && invoiceId) self->refresh();
}

fw::Task<void> OrderDetailPane::editing(OrderDetailPane* self, OrderDetail order) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::Task<bool> editing = self->edit_(*self, order);
  const bool saved = co_await std::move(editing);
  if (alive && saved) self->refresh();
}

}  // namespace app::office
