/*
 * Shows who supplies a stock item and at what price, and lets permitted users accept open offers.
 * The panel and its comparison sheet each rebuild their content through a WidgetRef when something
 * they watch changes. Accepting runs as a coroutine that marks the offer busy, and a success
 * invalidates the panel's data, which brings the rebuild. Opening a supplier from the sheet closes
 * it and sets a flag in the panel, so that the comparison opens again when the panel is next
 * mapped.
 */
#include "features/suppliers/item_suppliers_panel.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/action_button.h>
#include <ui/bottom_sheet.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <memory>

#include "base/api/record_route.h"
#include "base/i18n/identity_format.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/office/office_conflict_dialog.h"
#include "components/supply/supply_tiles.h"
#include "data/orgs/org_providers.h"
#include "data/suppliers/directory_texts.h"
#include "data/suppliers/supplier_360_view.h"
#include "data/suppliers/supplier_directory_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"

namespace app::suppliers {

namespace {

constexpr const char* kLogPrefix = "item suppliers: ";
constexpr const char* kSep = " \u00B7 ";
constexpr const char* kGrey = "font-size: 12px; color: #6B7280;";
constexpr const char* kDash = "\u2014";

using app::supply::clippedLabel;
using app::supply::formatDzd;
using app::supply::formatQty;

// A missing amount becomes a dash, while an amount of 0 is formatted as a price.
std::string price(const std::optional<double>& amount) { return amount ? formatDzd(*amount) : kDash; }

// Names a label and hands it back, so that a label can be made, named and packed in one
// expression.
Gtk::Label& named(Gtk::Label& label, const std::string& name) {
  label.set_name(name);
  return label;
}

std::string quantityOf(const std::string& language, const CrossOffer& offer) {
  std::string text = formatQty(offer.quantity);
  // A unit without a label leaves the bare number, with no blank at its end.
  if (const std::string unit = app::supply::supUnitLabel(language, offer.unit); !unit.empty()) text += " " + unit;
  return text;
}

std::string summaryLine(const std::string& language, const CrossOfferSummary& summary) {
  return app::supply::trArgs(language, "supDirOfferSummary",
                             {{"offers", std::to_string(summary.offerCount)},
                              {"suppliers", std::to_string(summary.supplierCount)},
                              {"lowest", dirMoney(summary.lowest)},
                              {"average", dirMoney(summary.average)},
                              {"spread", dirMoney(summary.spread)}});
}

std::string supplierPath(const std::string& supplierId) { return recordRoute("/supply/directory/", supplierId); }

// Builds a button that spans the whole row and opens the supplier. The offers are those of the
// item, passed on so that bestPriceOf() can weigh them with the supplier's own data. The names of
// the parts are built from the supplier's id.
Gtk::Widget& supplierRow(fw::Router& router, const ItemSupplier& s, const std::vector<CrossOffer>& offers,
                         const std::string& language) {
  const std::string name = "item-supplier-" + s.supplierId;
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  button.set_relief(Gtk::RELIEF_NONE);
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto& lead = *Gtk::make_managed<fw::ui::Icon>(s.isPreferred ? fw::ui::lucide::star : fw::ui::lucide::truck);
  lead.set_name(name + (s.isPreferred ? "-star" : "-truck"));
  if (s.isPreferred) {
    lead.setFilled(true);
    lead.set_tooltip_text(tr("supDirPreferred", language));
  }
  applyFixedStyle(lead,
                  s.isPreferred ? "* { color: #D4AF37; font-size: 18px; }" : "* { color: #94A3B8; font-size: 18px; }");
  line.pack_start(lead, Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(named(clippedLabel(s.name, 1, "font-weight: bold;"), name + "-name"), Gtk::PACK_SHRINK);
  // Gathers the facts that are present, so the line below can join them without gaps; with none of
  // them the subtitle is not created.
  std::vector<std::string> parts;
  if (s.phone && !s.phone->empty()) parts.push_back(formatPhone(*s.phone, language));
  if (s.leadTimeDays)
    parts.push_back(tr("supDirLeadTime", language) + " " + pluralText("dayCount", *s.leadTimeDays, language));
  if (s.rating) parts.push_back("\u2605 " + formatDecimal(*s.rating, 1, language));
  std::string subtitle;
  for (const std::string& part : parts) subtitle += (subtitle.empty() ? "" : kSep) + part;
  if (!subtitle.empty())
    texts.pack_start(named(clippedLabel(subtitle, 1, kGrey), name + "-subtitle"), Gtk::PACK_SHRINK);
  line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  auto& prices = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& best = named(clippedLabel(price(bestPriceOf(s, offers)), 1, "font-weight: bold;"), name + "-price");
  best.set_halign(Gtk::ALIGN_END);
  prices.pack_start(best, Gtk::PACK_SHRINK);
  // Without a purchase the average and last price are left out altogether, instead of showing two
  // dashes.
  if (s.purchaseCount > 0) {
    auto& average = named(clippedLabel(tr("supDirAvgPrice", language) + " " + price(s.averagePrice) + kSep +
                                           tr("supDirLastBuy", language) + " " + price(s.lastPaidPrice),
                                       1, kGrey),
                          name + "-average");
    average.set_halign(Gtk::ALIGN_END);
    prices.pack_start(average, Gtk::PACK_SHRINK);
  }
  line.pack_start(prices, Gtk::PACK_SHRINK);
  button.add(line);
  // The id is copied, because `s` belongs to data that may be replaced while the button lives. The
  // router is held by reference and must outlive the row.
  button.signal_clicked().connect([&router, id = s.supplierId] { router.push(supplierPath(id)); });
  return button;
}

// The sheet's content: its own read of the valid offers, and its rows.
class ComparisonSheet : public Gtk::Box {
 public:
  // The query is filled in before ref_.rebuild() at the end, since build() uses it as the key of
  // the provider it watches. It asks for at most 50 offers, valid ones only.
  ComparisonSheet(fw::ProviderContainer& container, fw::Router& router, std::string stockItemId)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), router_(router), ref_(container, [this] { build(); }) {
    set_name("offer-comparison");
    set_size_request(560, -1);
    set_margin_start(16);
    set_margin_end(16);
    set_margin_bottom(16);
    query_.stockItemId = std::move(stockItemId);
    query_.validOnly = true;
    query_.limit = 50;
    auto& handle = *Gtk::make_managed<Gtk::Box>();
    handle.set_size_request(40, 4);
    handle.set_halign(Gtk::ALIGN_CENTER);
    handle.set_margin_top(8);
    applyFixedStyle(handle, "box { background-color: #94A3B8; border-radius: 2px; }");
    pack_start(handle, Gtk::PACK_SHRINK);
    pack_start(title_, Gtk::PACK_SHRINK);
    pack_start(body_, Gtk::PACK_SHRINK);
    show_all_children();
    ref_.rebuild();
  }

  // Opens the supplier's full view: the sheet closes (a sheet left open beneath another
  // page would keep the keyboard), and `left` is told so that the sheet comes back when
  // the user does.
  void open(fw::ui::ModalLayer& sheet, const std::string& supplierId) {
    // Both are copied to locals because closing the sheet may destroy this object, after which its
    // members must not be read. `left` runs before the push, so the opener's flag is set by the
    // time the page changes.
    const std::function<void()> left = left_;
    fw::Router& router = router_;
    sheet.close();
    if (left) left();
    router.push(supplierPath(supplierId));
  }

  std::function<void()> left_;

 private:
  // Shows one of four states in body_: the error, a spinner while there is no value, the empty
  // text, or the summary with its rows. The title is set again here so that it follows a change of
  // language.
  void build() {
    const std::string language = ref_.watch(localeProvider);
    title_.set_text(tr("supDirCompareTitle", language));
    title_.set_xalign(0.0f);
    applyFixedStyle(title_, "label { font-size: 17px; font-weight: bold; }");
    const auto read = ref_.watch(crossOffersProvider(query_));
    // Tested before the value, so a failed read shows its error even if an earlier page is still
    // held.
    if (read.hasError()) {
      auto& text = clippedLabel(app::supply::supplyErrorText(language, read.exception()), 3, "color: #6B7280;");
      text.set_halign(Gtk::ALIGN_CENTER);
      text.show();
      return body_.display(text, false);
    }
    const std::optional<Cached<CrossOffersPage>> page = read.valueOrNull();
    if (!page) {
      auto& spinner = *Gtk::make_managed<fw::ui::LoadingSpinner>(24);
      spinner.show();
      return body_.display(spinner, false);
    }
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    if (page->data.offers.empty()) {
      auto& text = named(clippedLabel(tr("supDirCompareEmpty", language), 2, "color: #6B7280;"), "supDirCompareEmpty");
      text.set_halign(Gtk::ALIGN_CENTER);
      box.pack_start(text, Gtk::PACK_SHRINK);
    } else {
      box.pack_start(
          named(clippedLabel(summaryLine(language, page->data.summary), 2, kGrey), "offer-comparison-summary"),
          Gtk::PACK_SHRINK);
      for (const CrossOffer& offer : page->data.offers) box.pack_start(row(offer, language), Gtk::PACK_SHRINK);
    }
    // The rows are fresh widgets and start hidden, so they are shown before the box goes into the
    // slot.
    box.show_all();
    body_.display(box, false);
  }

  Gtk::Widget& row(const CrossOffer& offer, const std::string& language) {
    const std::string name = "offer-comparison-" + offer.quoteId;
    auto& button = *Gtk::make_managed<Gtk::Button>();
    button.set_name(name);
    button.set_relief(Gtk::RELIEF_NONE);
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts.pack_start(clippedLabel(offer.supplierName, 1, "font-weight: bold;"), Gtk::PACK_SHRINK);
    texts.pack_start(named(clippedLabel(quantityOf(language, offer) + kSep + tr("supDirValidUntil", language) + " " +
                                            dirDay(offer.validUntil),
                                        1, kGrey),
                           name + "-subtitle"),
                     Gtk::PACK_SHRINK);
    line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    line.pack_start(named(clippedLabel(price(offer.unitPrice), 1, "font-weight: bold;"), name + "-price"),
                    Gtk::PACK_SHRINK);
    button.add(line);
    button.signal_clicked().connect([this, id = offer.supplierId] {
      // The layer is looked up at the click, because the content has no such parent yet while it
      // is being constructed.
      if (auto* sheet = dynamic_cast<fw::ui::ModalLayer*>(sheetOf())) open(*sheet, id);
    });
    return button;
  }

  // Walks up the parents to the nearest modal layer. Outside one it gives nullptr, and a click on
  // a row then does nothing.
  Gtk::Widget* sheetOf() {
    for (Gtk::Widget* w = get_parent(); w; w = w->get_parent())
      if (dynamic_cast<fw::ui::ModalLayer*>(w)) return w;
    return nullptr;
  }

  fw::Router& router_;
  CrossOfferQuery query_;
  Gtk::Label title_;
  ViewSlot body_;
  // Declared last: it is built after the members that build() uses and destroyed before them.
  fw::WidgetRef ref_;
};

}  // namespace

// Lays out the fixed header and an empty body, then leaves the content to build(), first run by
// the rebuild at the end. The tooltip set on refresh_ here is renewed there in the current
// language.
ItemSuppliersPanel::ItemSuppliersPanel(fw::ProviderContainer& container, fw::Router& router, std::string stockItemId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      container_(container),
      router_(router),
      stockItemId_(std::move(stockItemId)),
      refresh_(fw::ui::lucide::refreshCw, tr("supDirRefresh", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("item-suppliers-panel");
  get_style_context()->add_class("card");
  applyFixedStyle(*this, "box { padding: 14px; border-radius: 12px; }");
  title_.set_xalign(0.0f);
  applyFixedStyle(title_, "label { font-weight: bold; font-size: 15px; }");
  refresh_.set_name("supDirItemRefresh");
  refresh_.signal_clicked().connect([this] { refresh(); });
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_start(refresh_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_SHRINK);
  show_all_children();
  // Keeps a parent's show_all() from revealing a panel that build() has hidden for lack of
  // permission. From here on build() decides through show() and hide().
  set_no_show_all(true);
  // Back from a supplier opened in the comparison: the comparison again, read anew.
  signal_map().connect([this] {
    if (!compareOnReturn_) return;
    // Cleared before the sheet is opened, so one visit to a supplier brings the comparison back
    // once.
    compareOnReturn_ = false;
    // Put off until the main loop is idle, so the sheet is not opened from within the map signal.
    // The panel may be destroyed in between, which is what the token is for.
    Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
      if (alive) compare();
    });
  });
  ref_.rebuild();
}

ItemSuppliersPanel::~ItemSuppliersPanel() = default;

// The callback is run by the sheet when it leaves for a supplier's page. A sheet that is simply
// closed does not set the flag and so does not come back.
void ItemSuppliersPanel::compare() {
  showOfferComparisonSheet(*this, container_, router_, stockItemId_, [this] { compareOnReturn_ = true; });
}

// Only marks the data as stale; build() watches this provider and draws the new state.
void ItemSuppliersPanel::refresh() { container_.invalidate(itemSuppliersProvider(stockItemId_)); }

// Takes the offer by value and moves it into the coroutine, which needs its id after the wait,
// when the row it came from may be gone.
void ItemSuppliersPanel::accept(CrossOffer offer) {
  fw::spawn(accepting(this, lifetime_.token(), std::move(offer)), kLogPrefix);
}

fw::Task<void> ItemSuppliersPanel::accepting(ItemSuppliersPanel* self, fw::LifetimeToken alive, CrossOffer offer) {
  // insert() reports false when the id is already there, so a second click on the same offer ends
  // here. Other offers have their own ids and can still be accepted.
  if (!self->busy_.insert(offer.quoteId).second) co_return;
  // Draws the rows again with the button of this offer disabled.
  self->ref_.rebuild();
  const std::shared_ptr<SupplierDirectoryApi> api = self->container_.read(supplierDirectoryApiProvider);
  fw::Task<bool> running = office::runOnlineAction(
      *self, self->container_,
      [api, quoteId = offer.quoteId]() -> fw::Task<void> { co_await api->setOfferStatus(quoteId, "ACCEPTED"); },
      "supDirOfferAccepted");
  const bool done = co_await std::move(running);
  // The panel may have been destroyed during the request; busy_ and ref_ may be touched only if it
  // still lives.
  if (!alive) co_return;
  // Removed before either branch, so whichever rebuild follows finds the offer free again.
  self->busy_.erase(offer.quoteId);
  // On success the data has changed and is read again. Otherwise the same data is drawn once more,
  // which is enough to enable the button.
  if (done)
    self->refresh();
  else
    self->ref_.rebuild();
}

// Draws the panel from what it watches: language, permissions and the item's suppliers. A changed
// value runs it again, so it makes the body anew and keeps no widgets from the last run.
void ItemSuppliersPanel::build() {
  language_ = ref_.watch(localeProvider);
  // Returns before the suppliers are watched, so without this permission the panel does not ask
  // for them. The permission itself is already watched, and gaining it brings the panel back.
  if (!ref_.watch(hasOrgPermissionProvider("purchasing.read"))) {
    body_.clear();
    return hide();
  }
  // Either permission is enough to accept offers; it affects just the open offers at the end.
  const bool decides = ref_.watch(hasOrgPermissionProvider("purchasing.manage")) ||
                       ref_.watch(hasOrgPermissionProvider("purchasing.quotes.manage"));
  show();
  header_.show();
  body_.show();
  title_.set_text(tr("supDirItemPanelTitle", language_));
  refresh_.setTooltip(tr("supDirRefresh", language_));
  const auto read = ref_.watch(itemSuppliersProvider(stockItemId_));
  const std::optional<Cached<ItemSuppliers>> value = read.valueOrNull();
  if (read.hasError() || !value) {
    // An error wins over a value that is still held; the spinner is for having neither.
    if (read.hasError()) {
      auto& text = named(clippedLabel(app::supply::supplyErrorText(language_, read.exception()), 3, "color: #6B7280;"),
                         "item-suppliers-state");
      text.show();
      return body_.display(text, false);
    }
    auto& spinner = *Gtk::make_managed<fw::ui::LoadingSpinner>(20);
    spinner.set_name("item-suppliers-state");
    spinner.set_halign(Gtk::ALIGN_CENTER);
    spinner.show();
    return body_.display(spinner, false);
  }
  // Refers into the local `value` and is valid until this method returns, so the click handlers
  // below copy what they need.
  const ItemSuppliers& data = value->data;
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  // Both lists must be empty for this text. With offers but no suppliers the summary and the open
  // offers can still be shown.
  if (data.suppliers.empty() && data.offers.empty()) {
    box.pack_start(
        named(clippedLabel(tr("supDirItemPanelEmpty", language_), 2, "color: #6B7280;"), "supDirItemPanelEmpty"),
        Gtk::PACK_SHRINK);
    box.show_all();
    return body_.display(box, false);
  }
  for (const ItemSupplier& s : data.suppliers)
    box.pack_start(supplierRow(router_, s, data.offers, language_), Gtk::PACK_SHRINK);
  if (data.summary.offerCount > 0) {
    box.pack_start(named(clippedLabel(summaryLine(language_, data.summary), 2, kGrey), "item-suppliers-summary"),
                   Gtk::PACK_SHRINK);
    auto& compare = *Gtk::make_managed<fw::ui::ActionButton>(tr("supDirCompareAll", language_),
                                                             fw::ui::ActionButton::Kind::text, fw::ui::lucide::scale);
    compare.set_name("supDirCompare");
    compare.set_halign(Gtk::ALIGN_START);
    // `this->` is needed because the local button has the same name as the method and hides it;
    // the accept button below is a like case.
    compare.signal_clicked().connect([this] { this->compare(); });
    box.pack_start(compare, Gtk::PACK_SHRINK);
  }
  if (decides) {
    // Narrows the offers to those that openOffers() picks, so the summary above may count more
    // offers than there are rows here.
    const std::vector<CrossOffer> open = openOffers(data.offers);
    for (const CrossOffer& offer : open) {
      auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      row.set_name("item-offer-" + offer.quoteId);
      auto& text =
          clippedLabel(offer.supplierName + kSep + quantityOf(language_, offer) + kSep + price(offer.unitPrice), 1,
                       "font-size: 13px;");
      row.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
      auto& accept =
          *Gtk::make_managed<fw::ui::ActionButton>(tr("supDirAccept", language_), fw::ui::ActionButton::Kind::text);
      accept.set_name("supDirItemAccept-" + offer.quoteId);
      // Reads busy_ at each rebuild, so an offer stays disabled during its request even if other
      // data redraws the panel.
      accept.set_sensitive(busy_.count(offer.quoteId) == 0);
      accept.signal_clicked().connect([this, offer] { this->accept(offer); });
      row.pack_start(accept, Gtk::PACK_SHRINK);
      box.pack_start(row, Gtk::PACK_SHRINK);
    }
    // The hint explains the accept rows and is left out when there are none.
    if (!open.empty())
      box.pack_start(named(clippedLabel(tr("supDirItemPanelHint", language_), 2, kGrey), "item-suppliers-hint"),
                     Gtk::PACK_SHRINK);
  }
  box.show_all();
  body_.display(box, false);
}

// Does nothing when `context` is not inside a window host. Otherwise the sheet's content is made
// anew for each call, so it starts with its own read of the offers.
void showOfferComparisonSheet(Gtk::Widget& context, fw::ProviderContainer& container, fw::Router& router,
                              const std::string& stockItemId, std::function<void()> left) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) return;
  auto& content = *Gtk::make_managed<ComparisonSheet>(container, router, stockItemId);
  // Set before the sheet opens, so the callback is in place before a row can be clicked.
  content.left_ = std::move(left);
  host->openSheet(content);
}

}  // namespace app::suppliers
