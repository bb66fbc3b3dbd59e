/*
 * Shows what can be received and records a delivery. ExpectedOrdersScreen lists the receipts
 * waiting for their check above the orders still open, and each card leads to its own page.
 * ReceiveOrderScreen is the form for one order: its quantities and notes live in members, which
 * the widgets write into and each build reads back. submit() starts the coroutine saving(), which
 * creates the receipt, invalidates the cached lists that count it and goes on to the quality check
 * of the new receipt.
 */
#include "features/receiving/receive_screens.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/textview.h>
#include <log/debug_log.h>
#include <router/route_pattern.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <algorithm>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/iso_instant.h"
#include "components/fixed_style.h"
#include "components/office/office_list_frame.h"
#include "components/office/purchase_attachments_section.h"
#include "components/supply/qty_stepper.h"
#include "components/supply/refresh_list.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_icons.h"
#include "components/supply/supply_tiles.h"
#include "components/supply/supply_views.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_drafts.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"
#include "features/receiving/receipt_cards.h"
#include "navigation/router/route_opening.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "receiving: ";
// The number of order lines a card lists before it sums up the rest as "+n".
constexpr int kShownLines = 3;

Gtk::Label& sectionTitle(const std::string& text, const std::string& name) {
  auto& title = clippedLabel(text, 1, "font-size: 16pt; font-weight: 800;");
  title.set_name(name);
  return title;
}

// The organisation's zone and the screen clock's present instant, as the cards read days.
struct OfficeClock {
  std::string zone;
  Glib::DateTime now;
};

// Read once per build, so that all cards of a list judge their days against the same instant. The
// clock's time is cut to whole seconds and given in UTC; the zone travels beside it for the
// formatting.
OfficeClock officeClock(fw::ProviderContainer& container, std::string zone) {
  const auto now = container.read(instantClockProvider)();
  return {std::move(zone), Glib::DateTime::create_now_utc(
                               std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count())};
}

Gtk::Widget& pendingReceiptCard(const GoodsReceipt& receipt, const std::string& language, const OfficeClock& clock,
                                fw::Router& router) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name("supply-pending-" + receipt.id);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& mark = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::clipboardList);
  applyFixedStyle(mark, "label { color: #F59E0B; font-size: 24px; }");
  row.pack_start(mark, Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(clippedLabel(receipt.number, 1, "font-weight: 700;"), Gtk::PACK_SHRINK);
  auto& facts =
      clippedLabel(office::officeJoined({receipt.orderNumber.value_or(""), receipt.supplierName.value_or(""),
                                         receipt.receivedAt ? formatDayTime(receipt.receivedAt, clock.zone, language)
                                                            : ""}),
                   1, "color: #6B7280;");
  facts.set_name("supply-pending-facts-" + receipt.id);
  texts.pack_start(facts, Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  row.pack_start(forwardChevron(), Gtk::PACK_SHRINK);
  button.add(row);
  // The id is copied because the button outlives the receipt, while the router is held by
  // reference and must outlive the button. An id without a route gives an empty string, and the
  // click then does nothing.
  button.signal_clicked().connect([&router, id = receipt.id] {
    if (const std::string route = recordRoute("/supply/check/", id); !route.empty()) router.push(route);
  });
  return button;
}

Gtk::Widget& expectedOrderCard(const PurchaseOrder& order, const std::string& language, const OfficeClock& clock,
                               fw::Router& router) {
  // Worked out once and copied into both click handlers below, so the card and its receive button
  // lead to the same page. When it is empty, neither of them navigates.
  const std::string target = recordRoute("/supply/receive/", order.id);
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name("supply-expected-" + order.id);
  auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  top.pack_start(clippedLabel(order.number, 1, "font-weight: 700;"), Gtk::PACK_EXPAND_WIDGET);
  top.pack_start(*Gtk::make_managed<StatusPill>(language, "supPo_", order.status), Gtk::PACK_SHRINK);
  card.pack_start(top, Gtk::PACK_SHRINK);
  if (order.supplierName) card.pack_start(clippedLabel(*order.supplierName, 1, ""), Gtk::PACK_SHRINK);
  if (order.expectedAt) {
    // Lateness is judged by the order itself from the shared instant and the organisation's zone,
    // the same zone in which the day is written.
    auto& day =
        clippedLabel(tr("supExpectedOn", language) + " " + formatDay(order.expectedAt, clock.zone, language), 1,
                     order.isLate(clock.now, clock.zone) ? "color: #DC3545; font-weight: 700;" : "color: #6B7280;");
    day.set_name("supply-expected-day-" + order.id);
    card.pack_start(day, Gtk::PACK_SHRINK);
  }
  // With 5 lines this gives 3, with 2 lines it gives 2, so the loop never reads past the end. The
  // type is spelled out because size() and kShownLines differ in theirs.
  const std::size_t shown = std::min<std::size_t>(order.lines.size(), kShownLines);
  for (std::size_t i = 0; i < shown; ++i) {
    const PurchaseOrderLine& line = order.lines[i];
    // Names what is still to come and not what was ordered: a line of 10 with 4 received shows 6.
    auto& text = clippedLabel(
        "• " + line.description + " — " + formatQty(remainingOf(line)) + " " + supUnitLabel(language, line.unit), 1,
        "");
    text.set_name("supply-expected-line-" + order.id + "-" + std::to_string(i));
    card.pack_start(text, Gtk::PACK_SHRINK);
  }
  // The test keeps the unsigned subtraction from wrapping around; an order of 5 lines shows 3 and
  // "+2", one of exactly 3 shows no such label.
  if (order.lines.size() > kShownLines) {
    auto& more = clippedLabel("+" + std::to_string(order.lines.size() - kShownLines), 1, "color: #6B7280;");
    more.set_name("supply-expected-more-" + order.id);
    card.pack_start(more, Gtk::PACK_SHRINK);
  }
  auto& receive = *Gtk::make_managed<Gtk::Button>();
  receive.set_name("supply-expected-receive-" + order.id);
  auto& inside = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  inside.set_halign(Gtk::ALIGN_CENTER);
  inside.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::inbox), Gtk::PACK_SHRINK);
  inside.pack_start(*Gtk::make_managed<Gtk::Label>(tr("supReceiveAction", language)), Gtk::PACK_SHRINK);
  receive.add(inside);
  receive.set_margin_top(6);
  receive.signal_clicked().connect([&router, target] {
    if (!target.empty()) router.push(target);
  });
  card.pack_start(receive, Gtk::PACK_SHRINK);
  button.add(card);
  button.signal_clicked().connect([&router, target] {
    if (!target.empty()) router.push(target);
  });
  return button;
}

}  // namespace

// Never negative: 10 ordered and 4 received leave 6, while 12 received against 10 leave 0 and not
// -2. The cards, the starting quantities and the preset for all remaining rely on this one rule.
double remainingOf(const PurchaseOrderLine& line) {
  const double left = line.quantity - line.receivedQuantity;
  return left > 0 ? left : 0;
}

// One entry per line in the order's own sequence, proposing that everything outstanding has
// arrived. Line a with 10 ordered and 4 received and line b with 5 of 5 give (a, 6) and (b, 0).
std::vector<std::pair<std::string, double>> startingQuantities(const PurchaseOrder& order) {
  std::vector<std::pair<std::string, double>> quantities;
  for (const PurchaseOrderLine& line : order.lines) quantities.emplace_back(line.id, remainingOf(line));
  return quantities;
}

ExpectedOrdersScreen::ExpectedOrdersScreen(fw::ProviderContainer& container, fw::Router& router)
    : SupplyPage(container, router, "supply-receive", "supply-receive-bar",
                 tr("supReceiveTitle", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  refreshOnF5(*this, [this] { refresh(); });
  show_all_children();
  ref_.rebuild();
}

// Drops both lists together, because the page is made of both. F5, the retry after a failed load,
// the empty page and the filled list all come through here.
void ExpectedOrdersScreen::refresh() {
  container_.invalidate(expectedOrdersProvider);
  container_.invalidate(pendingReceiptsProvider);
}

void ExpectedOrdersScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("supReceiveTitle", language));
  const auto orders = ref_.watch(expectedOrdersProvider);
  // Watched before the orders are tested, so the build depends on both lists even when it returns
  // early.
  const auto pendingLoad = ref_.watch(pendingReceiptsProvider);
  // the receipts to check count only once loaded: a failure there is no message of its own
  const std::vector<GoodsReceipt> pending =
      pendingLoad.hasValue() && !pendingLoad.hasError() ? pendingLoad.requireValue() : std::vector<GoodsReceipt>{};
  // Only the orders can hold the page back; while they have not settled, receipts that are already
  // loaded are not shown either.
  if (!settled(
          orders, [this] { refresh(); }, kLogPrefix, "the expected orders did not load"))
    return;
  // The provider may also bring orders that cannot be received now; they are left out before the
  // test for an empty page, so a list of nothing but such orders counts as empty.
  std::vector<PurchaseOrder> receivable;
  for (const PurchaseOrder& order : orders.requireValue())
    if (order.isReceivable()) receivable.push_back(order);
  // Both lists must be empty for this. A single receipt waiting for its check is enough to show
  // the page without any expected order.
  if (receivable.empty() && pending.empty()) return showEmpty("supNoExpected", icons::receive, [this] { refresh(); });
  const OfficeClock clock = officeClock(container_, ref_.watch(orgTimezoneProvider));
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  padSupplyColumn(column, *this, 24);
  if (!pending.empty()) {
    column.pack_start(sectionTitle(tr("supToCheck", language), "supply-receive-to-check"), Gtk::PACK_SHRINK);
    for (const GoodsReceipt& receipt : pending)
      column.pack_start(pendingReceiptCard(receipt, language, clock, router_), Gtk::PACK_SHRINK);
    // The gap parts the two sections, so it is needed only when both are there.
    if (!receivable.empty()) {
      auto& gap = *Gtk::make_managed<Gtk::Box>();
      gap.set_size_request(-1, 16);
      column.pack_start(gap, Gtk::PACK_SHRINK);
    }
  }
  if (!receivable.empty()) {
    column.pack_start(sectionTitle(tr("supExpected", language), "supply-receive-expected"), Gtk::PACK_SHRINK);
    for (const PurchaseOrder& order : receivable)
      column.pack_start(expectedOrderCard(order, language, clock, router_), Gtk::PACK_SHRINK);
  }
  showContent("supply-receive-list", column, [this] { refresh(); });
}

// The action is set and the button packed before the first build, which decides whether the button
// shows. show_all_children() also comes first, as it could bring back a button that build() has
// hidden.
ReceiveOrderScreen::ReceiveOrderScreen(fw::ProviderContainer& container, fw::Router& router, std::string orderId)
    : SupplyPage(container, router, "supply-receive-order", "supply-receive-order-bar",
                 tr("supReceiveAction", container.read(localeProvider))),
      orderId_(std::move(orderId)),
      submit_("supply-receive-submit", tr("supReceiveSubmit", container.read(localeProvider)), {},
              fw::ui::lucide::inbox),
      ref_(container, [this] { build(); }) {
  submit_.setAction([this] { submit(); });
  addFoot(submit_);
  show_all_children();
  ref_.rebuild();
}

// False before the order has loaded and when every quantity is 0. It governs the submit button and
// is asked again in submit().
bool ReceiveOrderScreen::anyToReceive() const {
  if (!quantities_) return false;
  return std::any_of(quantities_->begin(), quantities_->end(), [](const auto& entry) { return entry.second > 0; });
}

// Stores the quantity and updates the submit button without a new build, so the stepper being
// typed into stays in place. An id that is not in the list changes no entry.
void ReceiveOrderScreen::setQuantity(const std::string& lineId, double quantity) {
  if (!quantities_) return;
  for (auto& entry : *quantities_)
    if (entry.first == lineId) entry.second = quantity;
  submit_.set_sensitive(anyToReceive());
}

void ReceiveOrderScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("supReceiveAction", language));
  const auto loaded = ref_.watch(expectedOrderProvider(orderId_));
  const bool mayScan = holdsAny(ref_, {"stock.manage", "purchasing.manage"});
  const auto reload = [this] { container_.invalidate(expectedOrderProvider(orderId_)); };
  if (!settled(loaded, reload, kLogPrefix, "the order did not load")) return submit_.hide();
  const PurchaseOrder& order = loaded.requireValue();
  // Only the first loaded order fills the quantities. Later builds, for example after a change of
  // language, keep what the user has entered.
  if (!quantities_) quantities_ = startingQuantities(order);

  auto& form = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  form.set_name("supply-receive-form");
  padSupplyColumn(form, *this, 16);
  // The empty prefix leaves out the status pill, and the supplier's name takes the place of the
  // facts line.
  form.pack_start(receiptHeader({"supply-receive-header", "supply-receive-number", order.number, "", "",
                                 "supply-receive-supplier", order.supplierName.value_or("")},
                                language),
                  Gtk::PACK_SHRINK);

  form.pack_start(clippedLabel(tr("supDeliveryNote", language), 1, "font-weight: 600;"), Gtk::PACK_SHRINK);
  auto& deliveryNote = *Gtk::make_managed<Gtk::Entry>();
  deliveryNote.set_name("supply-receive-delivery-note");
  // Each build makes a new entry, so the text is put back from the member. That happens before the
  // handler is connected, which therefore only hears of the user's edits.
  deliveryNote.set_text(deliveryNote_);
  deliveryNote.set_placeholder_text(tr("supDeliveryNote", language));
  deliveryNote.set_icon_from_icon_name("text-x-generic-symbolic");
  deliveryNote.signal_changed().connect([this, &deliveryNote] { deliveryNote_ = deliveryNote.get_text().raw(); });
  form.pack_start(deliveryNote, Gtk::PACK_SHRINK);

  // The scans hang on the order, not on the receipt, which does not exist yet; so they need the
  // order's id, and the user one of the two permissions.
  if (!order.id.empty() && mayScan) {
    office::PurchaseAttachmentsInputs scans;
    scans.parent = office::PurchaseAttachmentParent::order;
    scans.parentId = order.id;
    scans.kind = "delivery_note";
    scans.titleKey = "supDeliveryNoteScans";
    scans.canAdd = true;
    scans.addLabelKey = "supScanDeliveryNote";
    scans.scannerIcon = true;
    scans.hideWhenEmpty = false;
    form.pack_start(*Gtk::make_managed<office::PurchaseAttachmentsSection>(container_, scans), Gtk::PACK_SHRINK);
  }

  if (order.lines.empty()) {
    auto& none = clippedLabel(tr("supOrderNoLines", language), 2, "color: #6B7280;");
    none.set_name("supply-receive-no-lines");
    none.set_margin_top(6);
    form.pack_start(none, Gtk::PACK_SHRINK);
  }
  for (const PurchaseOrderLine& line : order.lines) form.pack_start(lineCard(line, language), Gtk::PACK_SHRINK);

  form.pack_start(clippedLabel(tr("supNoteOptional", language), 1, "font-weight: 600;"), Gtk::PACK_SHRINK);
  auto& note = *Gtk::make_managed<Gtk::TextView>();
  note.set_name("supply-receive-note");
  note.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  // Kept across builds in the same way as the delivery note: the buffer is filled from note_ first
  // and reports its changes back afterwards.
  note.get_buffer()->set_text(note_);
  note.set_size_request(-1, 64);
  applyFixedStyle(note, "textview { border: 1px solid #D1D5DB; padding: 6px; }");
  note.get_buffer()->signal_changed().connect([this, &note] { note_ = note.get_buffer()->get_text().raw(); });
  form.pack_start(note, Gtk::PACK_SHRINK);
  showContent("supply-receive-form-list", form, reload);
  // Set again on each build, so that one running during a save leaves the button busy, and
  // quantities entered earlier decide whether it can be pressed.
  submit_.setBusy(busy_);
  submit_.set_sensitive(anyToReceive());
  submit_.show();
}

// Reads quantities_ unchecked, so it may be called only after build() has filled it. The stepper
// starts from the entry kept there and not from the order, which is how an entered amount comes
// back after a build.
Gtk::Widget& ReceiveOrderScreen::lineCard(const PurchaseOrderLine& line, const std::string& language) {
  double current = 0;
  for (const auto& entry : *quantities_)
    if (entry.first == line.id) current = entry.second;
  auto& card = *Gtk::make_managed<ReceiptLineCard>(
      "supply-receive-line-" + line.id, line.description, "",
      trArgs(language, "supOrderedLine",
             {{"ordered", formatQty(line.quantity) + " " + supUnitLabel(language, line.unit)},
              {"received", formatQty(line.receivedQuantity)},
              {"remaining", formatQty(remainingOf(line))}}),
      2);
  card.detail().set_name("supply-receive-ordered-" + line.id);
  // One callback serves the stepper and both presets. It copies the id, since the card outlives
  // the order passed in.
  const auto set = [this, id = line.id](double quantity) { setQuantity(id, quantity); };
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // No upper limit is given, so more than the remaining quantity can be entered when a supplier
  // delivers too much.
  auto& stepper = *Gtk::make_managed<QtyStepper>(current, set, 0, std::nullopt, line.unit);
  row.pack_start(stepper, Gtk::PACK_SHRINK);
  row.pack_start(ReceiptLineCard::presetButton("supply-receive-nothing-" + line.id, tr("supNothing", language),
                                               std::nullopt, stepper, 0, set),
                 Gtk::PACK_SHRINK);
  // The value is fixed when the card is made: with 10 ordered and 4 received the button sets 6,
  // whatever the stepper shows by then.
  row.pack_start(ReceiptLineCard::presetButton("supply-receive-all-" + line.id, tr("supAllRemaining", language),
                                               std::nullopt, stepper, remainingOf(line), set),
                 Gtk::PACK_SHRINK);
  card.pack_start(row, Gtk::PACK_SHRINK);
  return card;
}

// A second press during a save ends here, as does a form in which no line has a quantity above 0.
void ReceiveOrderScreen::submit() {
  if (busy_ || !anyToReceive()) return;
  fw::spawn(saving(this), kLogPrefix);
}

// Static with a plain pointer, because the screen may be destroyed while the request runs. The
// language, the ids and the pointers to container and router are taken first; after the co_await,
// self is used only where alive still holds.
fw::Task<void> ReceiveOrderScreen::saving(ReceiveOrderScreen* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  fw::ProviderContainer* container = &self->container_;
  fw::Router* router = &self->router_;
  const std::string orderId = self->orderId_;
  self->busy_ = true;
  self->submit_.setBusy(true);
  // Put together before the wait, so later edits to the form do not reach the request. submit()
  // has made sure that quantities_ is set.
  const fw::Json body = buildReceiptPayload(self->deliveryNote_, self->note_, *self->quantities_);
  GoodsReceipt created;
  try {
    fw::Task<GoodsReceipt> sending =
        container->read(supplyApiProvider)->createReceipt(self->orderId_, body, alive.cancellable());
    created = co_await std::move(sending);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // Without the screen there is no form to release and no place for a message, so the failure
    // ends here.
    if (!alive) co_return;
    fw::logFailure(kLogPrefix, "the receipt was not saved", failure);
    // Released only on failure, which leaves the form filled in for another try. After a success
    // busy_ stays true until the page is left, so the same delivery is not recorded twice.
    self->busy_ = false;
    self->submit_.setBusy(false);
    showSupplySnack(*self, supplyErrorText(language, failure), true);
    co_return;
  }
  // Runs before alive is tested, and through the copied pointer: the receipt now exists, so the
  // cached lists are out of date even if the user has left the form.
  container->invalidate(expectedOrdersProvider);
  container->invalidate(pendingReceiptsProvider);
  container->invalidate(supplySummaryProvider);
  // The office's order, its list and the receipts register count what was just received.
  container->invalidate(office::officeOrderProvider(orderId));
  container->invalidate(office::officeOrdersProvider);
  container->invalidate(office::officeReceiptsProvider);
  if (!alive) co_return;
  showSupplySnack(*self, tr("supReceivedOk", language));
  // An id that cannot be a segment has no page to open: back to the list.
  if (const std::string route = recordRoute("/supply/check/", created.id); !route.empty())
    router->replace(route);
  else
    leaveTo(*router, "/supply/receive");
}

}  // namespace app::supply
