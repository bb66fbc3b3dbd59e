/*
 * Shows lists of purchase requests filtered by status, and a form on which one request is recorded
 * as bought or refused. The list build watches its provider, filters the loaded requests and turns
 * each into a card that opens the request's route. The form keeps the typed prices, shop name and
 * photo flag outside its widgets, so a rebuild can restore them, and one refresh step derives
 * every control's state from them through the form check. The server calls are coroutines that
 * carry a lifetime token: after each wait they test it before touching the screen again. A
 * recorded purchase or refusal invalidates the cached requests, then leaves for the buying list.
 */
#include "features/purchasing/purchase_flow_screens.h"

#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <algorithm>
#include <any>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/office/attach_purchase_scan.h"
#include "components/supply/refresh_list.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_icons.h"
#include "components/supply/supply_tiles.h"
#include "components/supply/supply_views.h"
#include "data/supply/flow_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"
#include "features/purchasing/shop_visits.h"
#include "navigation/router/route_opening.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "buying and serving: ";
// The warning starts above 1.2 times the estimate: for an estimate of 1000, a sum of 1250 warns
// and 1150 does not.
constexpr double kAboveEstimate = 1.2;

// The length of a UTF-8 text in characters.
std::size_t characters(const std::string& text) { return Glib::ustring(text).size(); }

// A line without an entry gives an empty text, so that a price not typed yet reads the same as a
// field that was emptied.
std::string priceOf(const std::map<std::string, std::string>& prices, const std::string& lineId) {
  const auto found = prices.find(lineId);
  return found == prices.end() ? std::string() : found->second;
}

// The reason of a refused purchase, trimmed; none when cancelled or dismissed.
fw::Task<std::optional<std::string>> askReason(Gtk::Widget* context, std::string language) {
  auto* host = fw::ui::WindowHost::of(*context);
  // Without a window host there is nowhere to open the dialog, and the caller sees the same result
  // as for a cancel.
  if (!host) co_return std::nullopt;
  fw::ui::AlertDialog& dialog = host->openDialog("buy-cannot-dialog", tr("flowCannotBuy", language), "");
  auto& field = *Gtk::make_managed<Gtk::Entry>();
  field.set_name("buy-cannot-reason");
  field.set_placeholder_text(tr("flowCannotReason", language));
  auto& fields = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto& label = *Gtk::make_managed<Gtk::Label>(tr("flowCannotReason", language));
  label.set_halign(Gtk::ALIGN_START);
  fields.pack_start(label, Gtk::PACK_SHRINK);
  fields.pack_start(field, Gtk::PACK_SHRINK);
  fields.show_all();
  dialog.setContent(fields);
  dialog.addButton("cancel", tr("cancel", language));
  dialog.addButton("confirm", tr("supConfirm", language), fw::ui::ActionButton::Kind::filled);
  // Stays empty unless "confirm" is the response. Confirming a blank field gives an empty text
  // instead, which refusing() turns down as too short. The handler writes into this local by
  // reference, which works because the coroutine's frame lives on while it waits for the dialog to
  // close.
  std::optional<std::string> answer;
  dialog.signalResponse().connect([&answer, &field](const std::string& response) {
    if (response == "confirm") answer = fw::trimmedText(field.get_text().raw());
  });
  // The order matters: the entry takes the focus last, so typing goes straight into the reason and
  // not to the panel.
  dialog.focusPanel();
  field.grab_focus();
  fw::Task<std::any> closing = modalClosed(dialog);
  co_await std::move(closing);
  co_return answer;
}

}  // namespace

// Either sign is enough: a part counts even when it is not linked to a stock item, and a linked
// item counts whatever its type.
bool isStockLine(const PurchaseRequestLine& line) { return line.stockItemId.has_value() || line.itemType == "part"; }

// Drops what is cached about requests after one has changed. The lists by status are named without
// their statuses here, unlike in reload(), because the request may leave one list and enter
// another. The request itself, the general list and the summary go with them.
void refreshAll(fw::ProviderContainer& container, const std::string& requestId) {
  container.invalidate(requestsByStatusProvider);
  container.invalidate(purchaseRequestProvider(requestId));
  container.invalidate(purchaseRequestsProvider);
  container.invalidate(supplySummaryProvider);
}

// Judges the form from plain values, without widgets, so the same rules serve the button's state,
// the hints and the last check before sending. Buying needs a price for each line, a positive
// quantity on each, a photo and a shop name of at least two characters once trimmed.
BuyFormCheck checkBuyForm(const PurchaseRequest& request, const std::map<std::string, std::string>& prices,
                          const std::string& shopName, bool photo) {
  BuyFormCheck check;
  bool allPriced = true;
  double sum = 0;
  for (const PurchaseRequestLine& line : request.lines) {
    const std::optional<double> price = readPrice(priceOf(prices, line.id));
    // Zero is accepted as a price, while an unreadable or negative one blocks the purchase. A
    // negative price still enters the sum below, which affects just the warning.
    if (!price || *price < 0) allPriced = false;
    if (price) sum += *price;
    // A price per unit needs a quantity to divide by.
    if (!(line.quantity > 0)) check.invalidLines.push_back(line.id);
  }
  // An estimate of zero or less means there is nothing to compare with, so no warning is given.
  // The warning does not block buying: mayBuy leaves it out.
  check.aboveEstimate = request.estimatedTotal > 0 && sum > kAboveEstimate * request.estimatedTotal;
  // Counted in characters, not bytes: a single accented letter takes two bytes in UTF-8 but is
  // still one character, too short for a name.
  const bool named = characters(fw::trimmedText(shopName)) >= 2;
  check.mayBuy = allPriced && check.invalidLines.empty() && photo && named;
  // One hint at a time, in the order shop, price, photo: with both the shop and the photo missing,
  // the shop is named first. With an invalid line the key stays empty, because that line shows its
  // own message.
  if (!check.mayBuy && check.invalidLines.empty())
    check.missingKey = !named ? "flowMissingShop" : !allPriced ? "flowMissingPrice" : "flowMissingPhoto";
  return check;
}

// Builds the body sent for a purchase. The form asks for the price paid for a whole line, while
// the body carries a price per unit: 500 paid for a quantity of 4 is sent as 125.
fw::Json boughtBody(const PurchaseRequest& request, const std::map<std::string, std::string>& prices,
                    const std::string& shopName) {
  fw::Json lines = fw::Json::array();
  for (const PurchaseRequestLine& line : request.lines) {
    // The zeros here and in the division keep the function defined for any input. The form's
    // button checks mayBuy before sending, which already demands readable prices and positive
    // quantities.
    const double paid = readPrice(priceOf(prices, line.id)).value_or(0);
    lines.push_back(fw::Json{{"requestLineId", line.id},
                             {"quantity", line.quantity},
                             {"unitPrice", line.quantity > 0 ? paid / line.quantity : 0.0}});
  }
  return fw::Json{{"supplierName", fw::trimmedText(shopName)}, {"lines", lines}};
}

// The title is read from `settings` while the base class is built, which comes before the members,
// so moving `settings` into settings_ afterwards does not empty it too early. The first build runs
// from the constructor's body, once the members exist.
FlowRequestList::FlowRequestList(fw::ProviderContainer& container, fw::Router& router, Settings settings)
    : SupplyPage(container, router, "supply-flow", "supply-flow-bar",
                 tr(settings.titleKey, container.read(localeProvider))),
      settings_(std::move(settings)),
      ref_(container, [this] { build(); }) {
  refreshOnF5(*this, [this] { reload(); });
  show_all_children();
  ref_.rebuild();
}

// Invalidates the same key that build() watches, so the statuses must be passed in the same form
// in both places.
void FlowRequestList::reload() { container_.invalidate(requestsByStatusProvider(settings_.statuses)); }

// Runs anew when the language or the loaded list changes, and makes the cards afresh each time.
void FlowRequestList::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr(settings_.titleKey, language));
  const auto loaded = ref_.watch(requestsByStatusProvider(settings_.statuses));
  // Past this check shown_ must hold a list, since the loop below dereferences it.
  if (!kept(
          loaded, shown_, [this] { reload(); }, kLogPrefix, "the list did not load"))
    return;
  std::vector<PurchaseRequest> rows;
  for (const PurchaseRequest& request : *shown_)
    if (!settings_.keep || settings_.keep(request)) rows.push_back(request);
  // Also reached when requests were loaded but the filter dropped each of them.
  if (rows.empty()) return showEmpty(settings_.emptyKey, settings_.emptyGlyph, [this] { reload(); });
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  padSupplyColumn(column, *this, 16);
  for (const PurchaseRequest& request : rows) {
    auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& tap = *Gtk::make_managed<Gtk::Button>();
    tap.set_name("flow-request-" + request.id);
    tap.set_relief(Gtk::RELIEF_NONE);
    applyFixedStyle(tap, "button { padding: 0; }");
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    // A reason made of spaces counts as none, and the request's number then becomes the card's
    // title.
    const bool hasReason = request.reason && !fw::trimmedText(*request.reason).empty();
    texts.pack_start(clippedLabel(hasReason ? *request.reason : request.number, 2, "font-weight: 700;"),
                     Gtk::PACK_SHRINK);
    std::string subtitle = request.number;
    if (request.requesterName && !request.requesterName->empty()) subtitle += " · " + *request.requesterName;
    texts.pack_start(clippedLabel(subtitle, 1, "color: #6B7280;"), Gtk::PACK_SHRINK);
    row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    auto& pill = *Gtk::make_managed<StatusPill>(language, "supSt_", request.status);
    pill.set_valign(Gtk::ALIGN_CENTER);
    row.pack_end(pill, Gtk::PACK_SHRINK);
    tap.add(row);
    // The route is worked out now and captured by value, because `rows` and its requests are gone
    // when build() returns, long before a click.
    tap.signal_clicked().connect([this, target = recordRoute(settings_.rowBase, request.id)] { router_.push(target); });
    card.pack_start(tap, Gtk::PACK_EXPAND_WIDGET);
    column.pack_start(card, Gtk::PACK_SHRINK);
  }
  showContent("supply-flow-list", column, [this] { reload(); });
}

// The empty last setting means no filter: each approved request is listed. A row opens the base
// path followed by the request's id.
BuyListScreen::BuyListScreen(fw::ProviderContainer& container, fw::Router& router)
    : FlowRequestList(container, router,
                      {"flowBuyTitle", "approved", "flowBuyEmpty", icons::shoppingBag, "/supply/buy/", {}}) {}

// Asks for two statuses at once, in a single comma-separated key, and leaves out requests whose
// source is low stock.
ServeListScreen::ServeListScreen(fw::ProviderContainer& container, fw::Router& router)
    : FlowRequestList(container, router,
                      {"flowServeTitle", "stock_check,received", "flowServeEmpty", icons::stock, "/supply/serve/",
                       [](const PurchaseRequest& request) { return request.source != "low_stock"; }}) {}

BuyFormScreen::BuyFormScreen(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : SupplyPage(container, router, "buy-form-screen", "buy-form-bar",
                 tr("flowBuyTitle", container.read(localeProvider))),
      id_(std::move(id)),
      ref_(container, [this] { build(); }) {
  show_all_children();
  ref_.rebuild();
}

// Makes the whole form anew whenever the language or the request changes. What the user entered
// survives because it lives in prices_, shopName_ and photo_, from which the new widgets are
// filled.
void BuyFormScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("flowBuyTitle", language));
  const auto loaded = ref_.watch(purchaseRequestProvider(id_));
  // While there is no request to show, request_ is emptied, which makes refreshControls(),
  // pickVisit() and the buy button's handler return early.
  if (!settled(
          loaded, [this] { container_.invalidate(purchaseRequestProvider(id_)); }, kLogPrefix,
          "the request to buy did not load"))
    return request_.reset();
  request_ = loaded.requireValue().request;
  const PurchaseRequest& request = *request_;
  // These point into the previous form, which is about to be replaced. Until bought_ is set again,
  // refreshControls() does nothing, so it cannot reach a half-built form.
  priceFields_.clear();
  invalidLabels_.clear();
  shopField_ = nullptr;
  photoButton_ = nullptr;
  warning_ = nullptr;
  bought_ = nullptr;
  missing_ = nullptr;
  cannot_ = nullptr;

  auto& form = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  form.set_name("buy-form");
  padSupplyColumn(form, *this, 24);
  form.pack_start(
      *Gtk::make_managed<ShopVisitsSection>(
          container_, id_, true, [this](const ShopVisit& visit) { pickVisit(visit.shopName, visit.offeredPrice); }),
      Gtk::PACK_SHRINK);
  form.pack_start(clippedLabel(tr("flowWhat", language), 2, "font-size: 15pt; font-weight: 800;"), Gtk::PACK_SHRINK);
  for (const PurchaseRequestLine& line : request.lines) {
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    box.set_name("buy-line-" + line.id);
    const std::string unit = supUnitLabel(language, line.unit);
    box.pack_start(clippedLabel(line.description + " — " + formatQty(line.quantity) + (unit.empty() ? "" : " " + unit),
                                2, "font-weight: 600;"),
                   Gtk::PACK_SHRINK);
    auto& priceRow = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    // Keeps the amount to the left of its currency label in right-to-left languages too.
    priceRow.set_direction(Gtk::TEXT_DIR_LTR);
    auto& price = *Gtk::make_managed<Gtk::Entry>();
    price.set_name("buy-price-" + line.id);
    price.set_direction(Gtk::TEXT_DIR_LTR);
    price.set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    price.set_placeholder_text(tr("flowPricePaid", language));
    // Filled before the handler below is connected, so restoring a text does not count as an edit.
    // The index operator adds an empty entry for a line seen for the first time.
    price.set_text(prices_[line.id]);
    price.signal_changed().connect([this, &price, id = line.id] {
      // Kept as typed, not as a number, so a half-written price comes back unchanged after a
      // rebuild; checkBuyForm() does the reading.
      prices_[id] = price.get_text().raw();
      refreshControls();
    });
    priceFields_[line.id] = &price;
    priceRow.pack_start(price, Gtk::PACK_EXPAND_WIDGET);
    priceRow.pack_start(*Gtk::make_managed<Gtk::Label>("DA"), Gtk::PACK_SHRINK);
    box.pack_start(clippedLabel(tr("flowPricePaid", language), 1, "color: #6B7280;"), Gtk::PACK_SHRINK);
    box.pack_start(priceRow, Gtk::PACK_SHRINK);
    auto& invalid = clippedLabel(tr("supLineInvalid", language), 2, "color: #DC3545;");
    invalid.set_name("buy-invalid-" + line.id);
    // Without this, form.show_all() below would reveal the message on each line. Its visibility is
    // left to refreshControls().
    invalid.set_no_show_all(true);
    invalidLabels_[line.id] = &invalid;
    box.pack_start(invalid, Gtk::PACK_SHRINK);
    form.pack_start(box, Gtk::PACK_SHRINK);
  }
  form.pack_start(clippedLabel(tr("flowShop", language), 1, "font-weight: 600;"), Gtk::PACK_SHRINK);
  auto& shop = *Gtk::make_managed<Gtk::Entry>();
  shop.set_name("buy-shop");
  shop.set_placeholder_text(tr("flowShop", language));
  shop.set_text(shopName_);
  shop.signal_changed().connect([this, &shop] {
    shopName_ = shop.get_text().raw();
    refreshControls();
  });
  shopField_ = &shop;
  form.pack_start(shop, Gtk::PACK_SHRINK);

  // Made without a label: refreshControls() at the end of the build puts in the icon and text that
  // fit photo_.
  auto& photo = *Gtk::make_managed<Gtk::Button>();
  photo.set_name("buy-photo");
  photo.get_style_context()->add_class(fw::ui::style::outlined);
  photoButton_ = &photo;
  photo.signal_clicked().connect([this] {
    if (busy_) return;
    fw::spawn(takingPhoto(this, lifetime_.token()), kLogPrefix);
  });
  form.pack_start(photo, Gtk::PACK_SHRINK);

  auto& warning = clippedLabel(tr("flowAboveEstimate", language), 3, "color: #DC3545; font-weight: 600;");
  warning.set_name("buy-above-estimate");
  warning.set_no_show_all(true);
  warning_ = &warning;
  form.pack_start(warning, Gtk::PACK_SHRINK);

  auto& bought = *Gtk::make_managed<BigButton>("buy-bought", tr("flowBought", language), [this] {
    // Checks the form again at the click instead of relying on the button's state, since buying()
    // dereferences request_ and sends what was typed.
    if (busy_ || !request_ || !checkBuyForm(*request_, prices_, shopName_, photo_).mayBuy) return;
    fw::spawn(buying(this, lifetime_.token()), kLogPrefix);
  });
  bought_ = &bought;
  form.pack_start(bought, Gtk::PACK_SHRINK);
  // A disabled "I bought it" says why, so that the form never just stays silent.
  auto& missing = clippedLabel("", 2, "color: #6B7280;");
  missing.set_name("buy-missing");
  missing.set_no_show_all(true);
  missing_ = &missing;
  form.pack_start(missing, Gtk::PACK_SHRINK);
  auto& cannot =
      *Gtk::make_managed<fw::ui::ActionButton>(tr("flowCannotBuy", language), fw::ui::ActionButton::Kind::text);
  cannot.set_name("buy-cannot");
  cannot.signal_clicked().connect([this] {
    if (busy_) return;
    fw::spawn(refusing(this, lifetime_.token()), kLogPrefix);
  });
  cannot_ = &cannot;
  form.pack_start(cannot, Gtk::PACK_SHRINK);
  form.show_all();
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(form);
  scroller.show_all();
  body_.display(scroller);
  // Must come last: it needs the pointers set above and gives the new widgets their first state,
  // including busy_ if a call is still running.
  refreshControls();
}

// Brings each control in line with the typed values, the photo and busy_. It runs on each edit and
// around each server call, so it changes the existing widgets and leaves the entries alone, which
// keeps the cursor where it is. The language is read and not watched, as build() already watches
// it.
void BuyFormScreen::refreshControls() {
  if (!request_ || !bought_) return;
  const std::string language = container_.read(localeProvider);
  const BuyFormCheck check = checkBuyForm(*request_, prices_, shopName_, photo_);
  for (const auto& [id, label] : invalidLabels_)
    label->set_visible(std::find(check.invalidLines.begin(), check.invalidLines.end(), id) != check.invalidLines.end());
  warning_->set_visible(check.aboveEstimate);
  if (!check.missingKey.empty()) missing_->set_text(tr(check.missingKey, language));
  // Hidden during a call, when the button is disabled because of the call and not because
  // something is missing.
  missing_->set_visible(!check.missingKey.empty() && !busy_);
  bought_->setBusy(busy_);
  bought_->set_sensitive(check.mayBuy && !busy_);
  // Refusing needs no price, shop or photo, so just a running call disables it.
  cannot_->set_sensitive(!busy_);
  photoButton_->set_sensitive(!busy_);
  // A GTK button holds a single child, so the old content has to go before the new one is added.
  if (photoButton_->get_child()) photoButton_->remove();
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(photo_ ? fw::ui::lucide::circleCheck : fw::ui::lucide::camera);
  auto& text = *Gtk::make_managed<Gtk::Label>(tr(photo_ ? "flowPhotoDone" : "flowPhoto", language));
  if (photo_) {
    applyFixedStyle(icon, "label { color: #16A34A; }");
    applyFixedStyle(text, "label { color: #16A34A; font-weight: 700; }");
  }
  content.pack_start(icon, Gtk::PACK_SHRINK);
  content.pack_start(text, Gtk::PACK_SHRINK);
  content.set_halign(Gtk::ALIGN_CENTER);
  content.show_all();
  photoButton_->add(content);
}

// Takes over a shop visit's offer. Setting the entries' texts fires their change handlers, which
// store the values and refresh the controls, so nothing is stored here directly.
void BuyFormScreen::pickVisit(const std::string& shopName, double price) {
  if (!request_ || !shopField_) return;
  shopField_->set_text(shopName);
  // A visit carries one price, which cannot be divided among several lines; with two or more, just
  // the shop is filled in.
  if (request_->lines.size() == 1) {
    const auto field = priceFields_.find(request_->lines.front().id);
    if (field != priceFields_.end()) field->second->set_text(wholeNumber(price));
  }
}

// The photo is attached to the request itself, and the form just remembers that it was done. A
// cancelled or failed attachment leaves photo_ as it was, so an earlier photo still counts.
fw::Task<void> BuyFormScreen::takingPhoto(BuyFormScreen* self, fw::LifetimeToken alive) {
  fw::Task<bool> attaching = office::attachPurchaseScan(*self, alive, self->ref_, "receipt",
                                                        {self->id_, office::PurchaseAttachmentParent::request});
  const bool attached = co_await std::move(attaching);
  if (!alive || !attached) co_return;
  self->photo_ = true;
  self->refreshControls();
}

// What is needed after the wait is copied out of `self` first, because the screen may be closed
// while the server answers. The container and the router must outlive the call.
fw::Task<void> BuyFormScreen::buying(BuyFormScreen* self, fw::LifetimeToken alive) {
  const std::string language = self->container_.read(localeProvider);
  fw::ProviderContainer* container = &self->container_;
  fw::Router* router = &self->router_;
  const std::string id = self->id_;
  self->busy_ = true;
  self->refreshControls();
  try {
    fw::Task<void> sending =
        container->read(supplyApiProvider)
            ->bought(id, boughtBody(*self->request_, self->prices_, self->shopName_), alive.cancellable());
    co_await std::move(sending);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (!alive) co_return;
    fw::logFailure(kLogPrefix, "the purchase was not recorded", failure);
    // Reset on failure so the user can try again with the entries intact. After a success busy_
    // stays set, which keeps the buttons disabled while the screen is left.
    self->busy_ = false;
    self->refreshControls();
    showSupplySnack(*self, supplyErrorText(language, failure), true);
    co_return;
  }
  // Comes before the lifetime check on purpose: the purchase is recorded even if the screen has
  // closed, and other screens must not keep showing the old status.
  refreshAll(*container, id);
  if (!alive) co_return;
  showSupplySnack(*self, tr("flowBoughtDone", language));
  leaveTo(*router, "/supply/buy");
}

// Asks for a reason, then sends the refusal in the same way as buying().
fw::Task<void> BuyFormScreen::refusing(BuyFormScreen* self, fw::LifetimeToken alive) {
  const std::string language = self->container_.read(localeProvider);
  fw::ProviderContainer* container = &self->container_;
  fw::Router* router = &self->router_;
  const std::string id = self->id_;
  fw::Task<std::optional<std::string>> asking = askReason(self, language);
  const std::optional<std::string> reason = co_await std::move(asking);
  // The screen can close while the dialog is open, so the token is tested before `self` is used
  // again.
  if (!reason || !alive) co_return;
  // The reason arrives trimmed, so "  ok " counts as two characters and is turned down. The dialog
  // is not reopened; the user has to press the button again.
  if (characters(*reason) < 3) {
    showSupplySnack(*self, tr("flowCannotReason", language), true);
    co_return;
  }
  // Set after the dialog, not before, so a cancel or a short reason leaves no busy state to undo.
  self->busy_ = true;
  self->refreshControls();
  try {
    fw::Task<void> sending = container->read(supplyApiProvider)->cannotBuy(id, *reason, alive.cancellable());
    co_await std::move(sending);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (!alive) co_return;
    fw::logFailure(kLogPrefix, "the failed purchase was not recorded", failure);
    self->busy_ = false;
    self->refreshControls();
    showSupplySnack(*self, supplyErrorText(language, failure), true);
    co_return;
  }
  // As after a purchase, the refresh does not depend on the screen still being open.
  refreshAll(*container, id);
  if (!alive) co_return;
  leaveTo(*router, "/supply/buy");
}

}  // namespace app::supply
