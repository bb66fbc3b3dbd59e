/*
 * Presents one purchase request with its suppliers' quotes and lets the user record a quote,
 * compare the quotes, choose one and turn the chosen one into an order. build() watches the
 * request's provider, and showDetail() keeps the loaded detail in shown_ and draws a new column
 * from it. The buttons start coroutines, which hold a lifetime token and test it after a wait
 * before they touch the pane again. Comparing, choosing and ordering set busy_ around their call
 * to the server, then refresh() invalidates the providers so that the new state arrives through
 * build().
 */
#include "features/supplier_quotes/quote_request_pane.h"

#include <async/spawn.h>
#include <glibmm/markup.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/alert_dialog.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <any>
#include <cstdio>
#include <memory>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/more_details.h"
#include "components/office/cached_banner.h"
#include "components/office/date_field.h"
#include "components/office/fact.h"
#include "components/office/office_conflict_dialog.h"
#include "components/office/office_list_frame.h"
#include "components/office/office_note.h"
#include "components/office/office_pane_head.h"
#include "components/office/office_row_card.h"
#include "components/office/purchase_attachments_section.h"
#include "components/office/section_title.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "data/office/office_providers.h"
#include "data/office/office_saves.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "features/supplier_quotes/quote_dialog.h"
#include "navigation/router/route_opening.h"

namespace app::office {

namespace {

constexpr const char* kLogPrefix = "quote pane: ";
constexpr const char* kNone = "—";
constexpr const char* kGreen = "#16A34A";
constexpr const char* kRed = "#DC3545";
// Counted in characters after trimming, so "ab" with spaces around it is refused and "abc" passes.
constexpr std::size_t kShortestReason = 3;

// A value in the pane's markup: bold and/or in a colour that carries a state.
Gtk::Label& valueLabel(const std::string& name, const std::string& text, bool bold, const char* color = nullptr,
                       bool end = false) {
  // The label is managed, so the container it is packed into owns it and callers may drop the
  // reference.
  auto& label = *Gtk::make_managed<Gtk::Label>();
  label.set_name(name);
  std::string span = "<span";
  if (bold) span += " weight=\"bold\"";
  if (color) span += std::string(" foreground=\"") + color + "\"";
  // The text is escaped because set_markup parses it: a supplier called "A & B" would otherwise be
  // invalid markup and the label would not show it. The colour goes in as it is, so callers must
  // pass a plain colour constant.
  label.set_markup(span + ">" + Glib::Markup::escape_text(text) + "</span>");
  label.set_xalign(end ? 1.0f : 0.0f);
  return label;
}

Gtk::Label& tagLabel(const std::string& name, const std::string& text) {
  auto& tag = *Gtk::make_managed<Gtk::Label>(text);
  tag.set_name(name);
  // Aligned to the start so that the tinted background hugs the text instead of stretching over
  // the width of the row.
  tag.set_halign(Gtk::ALIGN_START);
  applyFixedStyle(tag, std::string("label { color: ") + kGreen + "; background-color: alpha(" + kGreen +
                           ", 0.12); border-radius: 6px; padding: 1px 8px; font-size: 9pt; font-weight: 600; }");
  return tag;
}

Gtk::Widget& chosenIcon(const std::string& name) {
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::circleCheck);
  icon.set_name(name);
  applyFixedStyle(icon, std::string("label { color: ") + kGreen + "; }");
  return icon;
}

// The first icon inside `widget`, depth first.
fw::ui::Icon* firstIcon(Gtk::Widget& widget) {
  // The widget itself is tested before its children, and a widget that is no container ends its
  // branch. The result is null when no icon is found, so callers must test it.
  if (auto* icon = dynamic_cast<fw::ui::Icon*>(&widget)) return icon;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (Gtk::Widget* child : container->get_children())
      if (fw::ui::Icon* found = firstIcon(*child)) return found;
  return nullptr;
}

// Just a missing name gives the dash; a name that is present but empty stays empty.
std::string supplierOf(const SupplierQuote& quote) { return quote.supplierName.value_or(kNone); }

// Tests for absence, not for zero: a quote with 0 days is shown as 0 days, and one without a
// delivery time as a dash.
std::string daysText(const std::string& language, const std::optional<std::int64_t>& days) {
  if (!days) return kNone;
  return supply::trArgs(language, "offDaysN", {{"n", std::to_string(*days)}});
}

// Takes the calendar day as it reads in the zone `at` already carries, without converting, and
// drops the time. Both types count months from 1, so the cast needs no offset.
Glib::Date dayOf(const Glib::DateTime& at) {
  return Glib::Date(static_cast<Glib::Date::Day>(at.get_day_of_month()), static_cast<Glib::Date::Month>(at.get_month()),
                    static_cast<Glib::Date::Year>(at.get_year()));
}

// The parameters are taken by value because a coroutine keeps them in its own frame: the API
// object and the ids then live through the wait, even when the lambda that called this is gone.
fw::Task<void> compareNow(std::shared_ptr<OfficeApi> api, std::string id, std::vector<std::string> ids) {
  co_await api->compareQuotes(std::move(id), std::move(ids));
}

// By-value parameters for the same reason as in compareNow().
fw::Task<void> chooseNow(std::shared_ptr<OfficeApi> api, std::string id, std::string quoteId, std::string reason) {
  co_await api->chooseQuote(std::move(id), std::move(quoteId), std::move(reason));
}

// The action runner hands back just a bool, so the new order's id travels through `created`, which
// the caller shares and reads after the wait.
fw::Task<void> createNow(std::shared_ptr<OfficeApi> api, fw::Json body, std::string key, std::string label,
                         std::shared_ptr<std::optional<std::string>> created) {
  auto [outcome, order] = co_await api->createOrder(std::move(body), std::move(key), std::move(label));
  (void)outcome;
  // `created` stays empty when there is no order in the answer or its id is empty. ordering()
  // takes that as "no order known yet" and keeps the idempotency key.
  if (order && !order->order.id.empty()) *created = order->order.id;
}

}  // namespace

QuoteRequestPane::QuoteRequestPane(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : OfficeRecordPane(container, std::move(id), "quote-pane"), router_(router) {
  // Called from the body, when router_ and the other members are already initialised.
  start();
}

// The moment at which the goods would arrive if ordered at `now`: 5 days add 432000 seconds, 0
// days give `now` itself, and a quote without delivery days gives nothing, which leaves the date
// field of the order dialog empty.
std::optional<Glib::DateTime> QuoteRequestPane::proposedExpected(const SupplierQuote& quote,
                                                                 const Glib::DateTime& now) {
  if (!quote.deliveryDays) return std::nullopt;
  return now.add_seconds(static_cast<double>(*quote.deliveryDays) * 24.0 * 3600.0);
}

// build() watches the first provider, so invalidating it is what brings new data to this pane. The
// second is not watched here but is invalidated along with it, so that it does not keep the state
// from before the change.
void QuoteRequestPane::refresh() {
  container_.invalidate(officeQuoteRequestProvider(id_));
  container_.invalidate(officeQuoteRequestsProvider);
}

// The buttons read busy_ once, when they are made, so changing the flag has no visible effect
// without the rebuild.
void QuoteRequestPane::setBusy(bool busy) {
  busy_ = busy;
  ref_.rebuild();
}

void QuoteRequestPane::build() {
  const auto loaded = ref_.watch(officeQuoteRequestProvider(id_));
  // Watched here so that a change of rights rebuilds the pane.
  supply::holdsAny(ref_, {"purchasing.manage", "purchasing.quotes.manage"});
  // The record may be read with requireValue() only after this has returned true. The callback
  // gives the helper a way to ask for the data again.
  if (!holdsRecord(loaded, kLogPrefix, "the request", [this] { refresh(); })) {
    // Without a record there is nothing to act on, and the actions that test shown_ must not go on
    // with the request drawn before.
    shown_.reset();
    return;
  }
  showDetail(loaded.requireValue());
}

void QuoteRequestPane::showDetail(const Cached<QuoteRequestDetail>& cached) {
  const QuoteRequestDetail& detail = cached.data;
  // Kept because the actions run after this call has returned, when `cached` may no longer exist.
  shown_ = detail;
  const supply::PurchaseRequest& request = detail.request;
  // Either right is enough to add, compare and choose quotes, but making an order takes
  // purchasing.manage. Someone who holds just purchasing.quotes.manage can therefore choose a
  // quote and gets no order button on it.
  const bool manage = supply::holdsAny(ref_, {"purchasing.manage", "purchasing.quotes.manage"});
  const bool mayOrder = supply::holdsAny(ref_, {"purchasing.manage"});
  // Actions need an approved request and fresh data: a copy with a cachedAt time shows the same
  // facts without add, compare, choose or order buttons. It is a member because quoteCards() and
  // quoteTable() read it too.
  actionable_ = request.status == "approved" && !cached.cachedAt;
  const bool compact = compactNow();
  // Falls back to the id the pane was opened with when the loaded request carries none; ordering()
  // does the same.
  const std::string requestId = request.id.empty() ? id_ : request.id;
  // Stored for ordering(), which needs the answer after its waits, outside a build.
  mayOpenOrders_ = canOpenRoute(ref_, "/supply/orders");

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column.set_border_width(20);
  column.pack_start(*Gtk::make_managed<CachedBanner>(language_, zone_, cached.cachedAt), Gtk::PACK_SHRINK);

  column.pack_start(officePaneHead("quote-pane-number", request.number, language_, "supSt_", request.status),
                    Gtk::PACK_SHRINK);
  auto& subtitle = supply::clippedLabel(
      officeJoined(
          {supply::departmentLabel(language_, request.department), request.requesterName.value_or(""),
           tr("supEstimatedTotal", language_) + " " + isolateLeftToRight(supply::formatDzd(request.estimatedTotal))}),
      2, "color: #6B7280;");
  subtitle.set_name("quote-pane-subtitle");
  column.pack_start(subtitle, Gtk::PACK_SHRINK);
  if (request.reason) {
    auto& reason = supply::clippedLabel(*request.reason, 4, "");
    reason.set_name("quote-pane-reason");
    reason.set_margin_top(6);
    column.pack_start(reason, Gtk::PACK_SHRINK);
  }

  column.pack_start(*Gtk::make_managed<SectionTitle>(tr(compact ? "offItems" : "supLines", language_)),
                    Gtk::PACK_SHRINK);
  for (const supply::PurchaseRequestLine& line : request.lines) {
    const std::string unit = supply::supUnitLabel(language_, line.unit);
    // Quantity 3 with the unit "kg" gives "3 kg", and an empty unit leaves no trailing space. The
    // estimated price is appended below if the line has one.
    std::string amount = supply::formatQty(line.quantity) + (unit.empty() ? "" : " " + unit);
    if (line.estimatedUnitPrice) amount += " × " + supply::formatDzd(*line.estimatedUnitPrice);
    // The figures are isolated as left-to-right text so that quantity, sign and price keep their
    // order inside a right-to-left sentence.
    const std::string text = "• " + line.description + " — " + isolateLeftToRight(amount);
    auto& label = supply::clippedLabel(text, 2, "");
    label.set_name("quote-pane-line-" + line.id);
    column.pack_start(label, Gtk::PACK_SHRINK);
  }

  const bool canAdd = manage && actionable_;
  // Comparing takes at least two quotes, and builds on canAdd, so rights, approval and fresh data
  // are required for it as well.
  const bool canCompare = canAdd && detail.quotes.size() >= 2;
  // Makes a new button at each call, since a widget can have just one parent. It is called from
  // one of two places, depending on the layout.
  const auto addButton = [&](bool filled) -> Gtk::Widget& {
    auto& add = *Gtk::make_managed<fw::ui::ActionButton>(
        tr("offQuoteAdd", language_),
        filled ? fw::ui::ActionButton::Kind::filled : fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::plus);
    add.set_name("quote-add");
    // addQuote() does not look at busy_ itself, so this is what keeps the dialog from being opened
    // while another action is being sent.
    add.set_sensitive(!busy_);
    add.signal_clicked().connect([this] { addQuote(); });
    return add;
  };
  const auto compareButton = [&]() -> Gtk::Widget& {
    auto& button = *Gtk::make_managed<fw::ui::ActionButton>(
        tr("offQuotesCompare", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::scale);
    button.set_name("quote-compare");
    button.set_sensitive(!busy_);
    button.signal_clicked().connect([this] { compare(); });
    return button;
  };
  Gtk::Widget* trailing = nullptr;
  // The wide layout puts the actions beside the section title; the compact one leaves `trailing`
  // null and adds them under the quotes further down.
  if (!compact && canAdd) {
    auto& actions = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    actions.pack_start(addButton(false), Gtk::PACK_SHRINK);
    if (canCompare) actions.pack_start(compareButton(), Gtk::PACK_SHRINK);
    trailing = &actions;
  }
  column.pack_start(*Gtk::make_managed<SectionTitle>(tr("offQuotes", language_), trailing), Gtk::PACK_SHRINK);
  if (detail.quotes.empty()) {
    auto& none = supply::clippedLabel(tr("offNoQuotes", language_), 2, "color: #6B7280;");
    none.set_name("quote-none");
    column.pack_start(none, Gtk::PACK_SHRINK);
  } else {
    column.pack_start(compact ? quoteCards(detail, manage, mayOrder) : quoteTable(detail, manage, mayOrder),
                      Gtk::PACK_SHRINK);
  }
  if (compact && canAdd) {
    // Filled while there are no quotes, outlined once the list has one.
    Gtk::Widget& add = addButton(detail.quotes.empty());
    add.set_margin_top(8);
    column.pack_start(add, Gtk::PACK_SHRINK);
    if (canCompare)
      column.pack_start(
          *Gtk::make_managed<MoreDetails>(tr("offMoreActions", language_), std::vector<Gtk::Widget*>{&compareButton()}),
          Gtk::PACK_SHRINK);
  }

  // A reason is shown just while a chosen quote goes with it.
  if (detail.chosen() && detail.selectionReason) {
    auto& reason = *Gtk::make_managed<Fact>(tr("offSelectionReason", language_), *detail.selectionReason);
    reason.set_name("quote-selection-reason");
    reason.set_margin_top(8);
    column.pack_start(reason, Gtk::PACK_SHRINK);
  }
  if (const std::optional<Glib::DateTime> compared = detail.lastComparedAt()) {
    auto& note = *Gtk::make_managed<OfficeNote>(
        supply::trArgs(language_, "offLastCompared", {{"when", supply::formatDayTime(compared, zone_, language_)}}));
    note.set_name("quote-last-compared");
    column.pack_start(note, Gtk::PACK_SHRINK);
  }
  if (!compact && manage) {
    auto& note = *Gtk::make_managed<OfficeNote>(tr("offQuotesOnlineOnly", language_));
    note.set_name("quote-online-note");
    column.pack_start(note, Gtk::PACK_SHRINK);
  }

  PurchaseAttachmentsInputs scans;
  scans.parent = PurchaseAttachmentParent::request;
  scans.parentId = requestId;
  scans.kind = "quote";
  scans.titleKey = "offQuoteScans";
  // Looser than canAdd above: scans may be added whatever the request's status, as long as the
  // data is not a cached copy.
  scans.canAdd = manage && !cached.cachedAt;
  column.pack_start(*Gtk::make_managed<PurchaseAttachmentsSection>(container_, scans), Gtk::PACK_SHRINK);

  if (!detail.orders.empty()) {
    column.pack_start(*Gtk::make_managed<SectionTitle>(tr("supOrders", language_)), Gtk::PACK_SHRINK);
    const bool mayOpen = mayOpenOrders_;
    for (const OrderSummary& order : detail.orders) {
      auto& button = *Gtk::make_managed<Gtk::Button>();
      button.set_name("quote-order-" + order.id);
      button.set_relief(Gtk::RELIEF_NONE);
      auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      texts.pack_start(supply::clippedLabel(order.number.empty() ? kNone : order.number, 1, "font-weight: 700;"),
                       Gtk::PACK_SHRINK);
      texts.pack_start(supply::clippedLabel(order.supplierName.value_or(kNone), 1, "color: #6B7280;"),
                       Gtk::PACK_SHRINK);
      line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
      auto& status = *Gtk::make_managed<supply::StatusPill>(language_, "supPo_", order.status);
      status.set_valign(Gtk::ALIGN_CENTER);
      line.pack_start(status, Gtk::PACK_SHRINK);
      button.add(line);
      // An order that can't be opened, for lack of the right or of an id, stays in view as an
      // insensitive button. The handler captures its own copy of the id because `order` refers
      // into the detail, which the click may outlive.
      if (mayOpen && !order.id.empty())
        button.signal_clicked().connect([this, orderId = order.id] {
          if (const std::string route = recordRoute("/supply/orders/", orderId); !route.empty())
            openRoute(container_, router_, route);
        });
      else
        button.set_sensitive(false);
      column.pack_start(button, Gtk::PACK_SHRINK);
    }
  }

  showColumn(column);
}

// Callers offer this for quotes that are not chosen yet. The table gets the flat text style, the
// cards the outlined one.
Gtk::Widget* QuoteRequestPane::chooseButton(const SupplierQuote& quote, bool table) {
  auto& button = *Gtk::make_managed<fw::ui::ActionButton>(
      tr("offQuoteChoose", language_), table ? fw::ui::ActionButton::Kind::text : fw::ui::ActionButton::Kind::outlined);
  button.set_name("quote-" + quote.id + "-choose");
  button.set_sensitive(!busy_);
  // The quote is captured by value, since the reference passed in need not last until the click.
  button.signal_clicked().connect([this, quote] { choose(quote); });
  return &button;
}

// Callers offer this for the chosen quote alone, so a quote has either this button or the choose
// button, never both.
Gtk::Widget* QuoteRequestPane::orderButton(const SupplierQuote& quote) {
  auto& button = *Gtk::make_managed<fw::ui::ActionButton>(tr("offQuoteToOrder", language_),
                                                          fw::ui::ActionButton::Kind::filled, fw::ui::lucide::fileText);
  button.set_name("quote-" + quote.id + "-order");
  button.set_sensitive(!busy_);
  button.signal_clicked().connect([this, quote] { makeOrder(quote); });
  return &button;
}

Gtk::Widget& QuoteRequestPane::quoteCards(const QuoteRequestDetail& detail, bool manage, bool mayOrder) {
  // Read once before the loop, so that all quotes are judged lapsed or valid against the same
  // moment.
  const Glib::DateTime now = Glib::DateTime::create_now_local();
  // With a single quote "lowest" and "fastest" say nothing, so the tags wait for a second one. The
  // bold green amount depends on isLowest() alone.
  const bool several = detail.quotes.size() >= 2;
  auto& cards = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  for (const SupplierQuote& quote : detail.byPrice()) {
    const std::string name = "quote-" + quote.id + "-";
    const bool lowest = detail.isLowest(quote);
    std::vector<OfficeRowCard::Fact> facts;
    facts.emplace_back(tr("offAmountHt", language_), &valueLabel(name + "amount", supply::formatDzd(quote.totalAmount),
                                                                 lowest, lowest ? kGreen : nullptr));
    if (several && lowest) facts.emplace_back("", &tagLabel(name + "lowest", tr("offLowestPrice", language_)));
    // A card leaves out the facts a quote lacks, whereas the table must fill the cell and shows a
    // dash for missing days or a missing reference.
    if (quote.deliveryDays)
      facts.emplace_back(tr("offDeliveryDays", language_),
                         &valueLabel(name + "days", daysText(language_, quote.deliveryDays), false));
    if (several && detail.isFastest(quote))
      facts.emplace_back("", &tagLabel(name + "fastest", tr("offFastest", language_)));
    if (quote.validUntil)
      facts.emplace_back(tr("offValidUntil", language_),
                         &valueLabel(name + "valid", supply::formatDay(quote.validUntil, zone_, language_), false,
                                     quote.validityLapsed(now) ? kRed : nullptr));
    if (quote.reference)
      facts.emplace_back(tr("offReference", language_), &valueLabel(name + "reference", *quote.reference, false));
    Gtk::Widget* action = nullptr;
    // The choose branch asks for `manage`, the order branch for the narrower `mayOrder`. If
    // neither applies, `action` stays null and the card has no button.
    if (!quote.chosen && manage && actionable_)
      action = chooseButton(quote, false);
    else if (quote.chosen && mayOrder && actionable_)
      action = orderButton(quote);
    std::optional<char32_t> glyph;
    if (quote.chosen) glyph = fw::ui::lucide::circleCheck;
    auto& card = *Gtk::make_managed<OfficeRowCard>(supplierOf(quote), facts, glyph, action);
    card.set_name("quote-card-" + quote.id);
    // The card builds the icon from the glyph itself, so it has to be found afterwards to be named
    // and coloured. The order button is given an icon too, so this relies on the glyph coming
    // first in the card's depth-first order.
    if (fw::ui::Icon* icon = quote.chosen ? firstIcon(card) : nullptr) {
      icon->set_name(name + "chosen");
      applyFixedStyle(*icon, std::string("label { color: ") + kGreen + "; }");
    }
    cards.pack_start(card, Gtk::PACK_SHRINK);
  }
  return cards;
}

Gtk::Widget& QuoteRequestPane::quoteTable(const QuoteRequestDetail& detail, bool manage, bool mayOrder) {
  const Glib::DateTime now = Glib::DateTime::create_now_local();
  auto& grid = *Gtk::make_managed<Gtk::Grid>();
  grid.set_name("quote-table");
  // Wraps the content in a box that carries the padding and the tint. A grid has no row widget to
  // style, so a chosen row looks tinted because each of its six cells is.
  const auto cell = [&grid](Gtk::Widget& content, int column, int row, bool selected) {
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    box.pack_start(content, Gtk::PACK_EXPAND_WIDGET);
    applyFixedStyle(box, selected ? "box { padding: 8px 10px; background-color: alpha(#0F766E, 0.10); }"
                                  : "box { padding: 8px 10px; }");
    grid.attach(box, column, row);
    return &box;
  };
  const char* headers[] = {"offSupplier", "offAmountHt", "offDeliveryDays", "offValidUntil", "offReference"};
  for (int c = 0; c < 5; ++c) {
    // Columns 1 and 2, amount and days, are aligned to the end, as their cells below are; change
    // both together.
    auto& header =
        valueLabel("quote-table-head-" + std::to_string(c), tr(headers[c], language_), true, nullptr, c == 1 || c == 2);
    applyFixedStyle(header, "label { color: #6B7280; }");
    cell(header, c, 0, false);
  }
  // The sixth column holds the buttons and has an empty heading. It goes through cell() like the
  // others, so its padding matches.
  cell(*Gtk::make_managed<Gtk::Label>(""), 5, 0, false);
  // Row 0 is taken by the headings.
  int row = 1;
  for (const SupplierQuote& quote : detail.byPrice()) {
    const std::string name = "quote-" + quote.id + "-";
    const bool lowest = detail.isLowest(quote);
    const bool selected = quote.chosen;
    auto& supplier = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    supplier.set_name("quote-row-" + quote.id);
    if (quote.chosen) supplier.pack_start(chosenIcon(name + "chosen"), Gtk::PACK_SHRINK);
    supplier.pack_start(valueLabel(name + "supplier", supplierOf(quote), false), Gtk::PACK_EXPAND_WIDGET);
    cell(supplier, 0, row, selected);
    cell(valueLabel(name + "amount", supply::formatDzd(quote.totalAmount), lowest, lowest ? kGreen : nullptr, true), 1,
         row, selected);
    // The fastest quote is marked here by bold days instead of a tag, and without the two-quote
    // condition the cards use.
    cell(valueLabel(name + "days", daysText(language_, quote.deliveryDays), detail.isFastest(quote), nullptr, true), 2,
         row, selected);
    cell(valueLabel(name + "valid", supply::formatDay(quote.validUntil, zone_, language_), false,
                    quote.validityLapsed(now) ? kRed : nullptr),
         3, row, selected);
    cell(valueLabel(name + "reference", quote.reference.value_or(kNone), false), 4, row, selected);
    // Attached even when it stays empty, so that the tint of a chosen row reaches the last column.
    auto& actions = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    if (!quote.chosen && manage && actionable_) actions.pack_start(*chooseButton(quote, true), Gtk::PACK_SHRINK);
    if (quote.chosen && mayOrder && actionable_) actions.pack_start(*orderButton(quote), Gtk::PACK_SHRINK);
    cell(actions, 5, row, selected);
    ++row;
  }
  auto& scroll = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // Scrolls sideways when the columns don't fit, but never vertically: the table takes its natural
  // height.
  scroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroll.set_propagate_natural_height(true);
  scroll.add(grid);
  return scroll;
}

// The token tells the coroutine after a wait whether the pane still exists; the raw `this` alone
// could not.
void QuoteRequestPane::addQuote() { fw::spawn(adding(this, lifetime_.token()), kLogPrefix); }

void QuoteRequestPane::compare() {
  // comparing() reads shown_ without testing it, so the test has to be made here.
  if (busy_ || !shown_) return;
  fw::spawn(comparing(this, lifetime_.token()), kLogPrefix);
}

void QuoteRequestPane::choose(const SupplierQuote& quote) {
  if (busy_) return;
  // The coroutine takes its own copy of the quote. The rebuild that setBusy() asks for replaces
  // the buttons, and with them the copy held by the click handler that `quote` refers to.
  fw::spawn(choosing(this, lifetime_.token(), quote), kLogPrefix);
}

void QuoteRequestPane::makeOrder(const SupplierQuote& quote) {
  if (busy_) return;
  fw::spawn(ordering(this, lifetime_.token(), quote), kLogPrefix);
}

fw::Task<void> QuoteRequestPane::adding(QuoteRequestPane* self, fw::LifetimeToken alive) {
  if (!self->shown_) co_return;
  const std::string id = self->id_;
  // The dialog takes the lines by value, so it keeps the ones it was opened with even if a rebuild
  // replaces or resets shown_ while it is open.
  fw::Task<bool> opening = openQuoteDialog(*self, self->container_, id, self->shown_->request.lines);
  const bool recorded = co_await std::move(opening);
  // `alive` is tested first because `self` must not be touched once the pane is gone. A cancelled
  // dialog changes nothing and needs no refresh.
  if (alive && recorded) self->refresh();
}

fw::Task<void> QuoteRequestPane::comparing(QuoteRequestPane* self, fw::LifetimeToken alive) {
  std::vector<std::string> ids;
  // Collected before setBusy() asks for a rebuild, which may replace shown_. The whole set is
  // compared: three quotes send three ids.
  for (const SupplierQuote& quote : self->shown_->quotes) ids.push_back(quote.id);
  self->setBusy(true);
  std::shared_ptr<OfficeApi> api = self->container_.read(officeApiProvider);
  const std::string id = self->id_;
  fw::Task<bool> running = runOnlineAction(
      *self, self->container_, [api, id, ids] { return compareNow(api, id, ids); }, "offQuotesCompared");
  // The result is not used: after success or failure alike the buttons come back and the request
  // is loaded again.
  co_await std::move(running);
  if (!alive) co_return;
  self->setBusy(false);
  self->refresh();
}

fw::Task<void> QuoteRequestPane::choosing(QuoteRequestPane* self, fw::LifetimeToken alive, SupplierQuote quote) {
  const std::string language = self->language_;
  fw::Task<std::optional<std::string>> asking =
      supply::askNote(*self, language, tr("offQuoteChoose", language), true,
                      supply::trArgs(language, "offQuoteChooseTitle", {{"supplier", supplierOf(quote)}}));
  const std::optional<std::string> answer = co_await std::move(asking);
  // No answer means the note was given up; busy_ has not been set yet, so there is nothing to
  // undo.
  if (!alive || !answer) co_return;
  const std::string reason = fw::trimmedText(*answer);
  // g_utf8_strlen counts characters, not bytes: "né" takes three bytes but is two characters, and
  // is refused. The trimming comes first, so spaces can't make up the length.
  if (g_utf8_strlen(reason.c_str(), -1) < static_cast<glong>(kShortestReason)) {
    supply::showSupplySnack(*self, tr("offReasonTooShort", language), true);
    co_return;
  }
  self->setBusy(true);
  std::shared_ptr<OfficeApi> api = self->container_.read(officeApiProvider);
  const std::string id = self->id_;
  // The lambda holds copies of what it sends and nothing of the pane, which may be destroyed while
  // the action runs.
  fw::Task<bool> running = runOnlineAction(
      *self, self->container_, [api, id, quoteId = quote.id, reason] { return chooseNow(api, id, quoteId, reason); },
      "offQuoteChosen");
  co_await std::move(running);
  if (!alive) co_return;
  self->setBusy(false);
  self->refresh();
}

fw::Task<void> QuoteRequestPane::ordering(QuoteRequestPane* self, fw::LifetimeToken alive, SupplierQuote quote) {
  if (!self->shown_) co_return;
  const std::string language = self->language_;
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  // Number and id are copied before the dialog opens, because shown_ may be replaced or reset
  // during the wait.
  const std::string requestNumber = self->shown_->request.number;
  const std::string requestId = self->shown_->request.id.empty() ? self->id_ : self->shown_->request.id;
  // Shared between the date field's callback and this coroutine, so it stays valid whichever ends
  // first. It starts with the proposed day: a quote of 5 days opened on 10 March offers 15 March.
  auto expected = std::make_shared<std::optional<Glib::Date>>();
  if (auto proposed = proposedExpected(quote, Glib::DateTime::create_now_local())) *expected = dayOf(*proposed);
  fw::ui::AlertDialog& dialog = host->openDialog(
      "quote-order-confirm", tr("offQuoteToOrder", language),
      supply::trArgs(language, "offQuoteToOrderBody", {{"supplier", supplierOf(quote)}, {"request", requestNumber}}));
  auto& day = *Gtk::make_managed<DateField>(
      "quote-order-expected", language, tr("offExpected", language), *expected,
      [expected](std::optional<Glib::Date> picked) { *expected = picked; }, true);
  dialog.setContent(day);
  dialog.addButton("cancel", tr("supCancel", language));
  dialog.addButton("confirm", tr("offQuoteToOrder", language), fw::ui::ActionButton::Kind::filled).grab_focus();
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null when the dialog closed with no string as its answer,
  // and the next test treats that like a cancel.
  const auto* response = std::any_cast<std::string>(&answer);
  if (!alive || !response || *response != "confirm") co_return;

  self->setBusy(true);
  // Stays empty if the user cleared the day, so the order is then sent without an expected date.
  std::optional<Glib::DateTime> expectedAt;
  if (*expected) expectedAt = officeDayStart(**expected);
  const fw::Json body = buildOrderCreatePayload(self->container_.read(effectiveOrgIdProvider), quote.supplierId,
                                                expectedAt, {}, std::nullopt, quote.id, requestId);
  // The quote's holder stays until an order exists: the same body again after a lost
  // answer goes under the same key, so that the server makes one order of it.
  const std::string key = self->orderKeys_[quote.id].keyFor(body);
  std::shared_ptr<OfficeApi> api = self->container_.read(officeApiProvider);
  auto created = std::make_shared<std::optional<std::string>>();
  fw::Task<bool> running = runOnlineAction(
      *self, self->container_,
      [api, body, key, requestNumber, created] { return createNow(api, body, key, requestNumber, created); },
      "offOrderCreated");
  co_await std::move(running);
  if (!alive) co_return;
  // Erased just when an order id came back, so another order from this quote starts with a new
  // holder; after a failure the old one remains for the next try.
  if (*created) self->orderKeys_.erase(quote.id);
  self->setBusy(false);
  self->refresh();
  // Done even when no id came back, since the server may have made the order although its answer
  // was lost.
  self->container_.invalidate(officeOrdersProvider);
  // Opening the order comes last, after the pane's own state is settled. Without the right to open
  // orders, or with an empty route, the user stays on the refreshed request.
  if (*created && self->mayOpenOrders_)
    if (const std::string route = recordRoute("/supply/orders/", **created); !route.empty())
      openRoute(self->container_, self->router_, route);
}

}  // namespace app::office
