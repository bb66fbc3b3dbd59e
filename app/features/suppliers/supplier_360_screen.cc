/*
 * Shows one supplier in four tabs, all drawn from a single watched read, and runs the writes
 * started from them. build() redraws the whole screen when a watched provider or the screen's own
 * state changes. Each write is a spawned coroutine that asks the user where needed, passes through
 * write() under an action name, and on success invalidates the read, so the tabs show the server's
 * answer and not a local edit. The screen can go while a dialog or request is open, so the
 * coroutines carry a lifetime token and check it before touching the screen again.
 */
#include "features/suppliers/supplier_360_screen.h"

#include <async/spawn.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/lucide.h>

#include <memory>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/confirm_fleet_action.h"
#include "components/live_loading.h"
#include "components/office/office_conflict_dialog.h"
#include "components/supply/refresh_list.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_views.h"
#include "data/orgs/org_providers.h"
#include "data/suppliers/supplier_directory_providers.h"
#include "data/sync/ids.h"
#include "features/suppliers/supplier_360_dialogs.h"
#include "features/suppliers/supplier_360_tabs.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/route_guard.h"
#include "navigation/router/route_opening.h"

namespace app::suppliers {

namespace {

constexpr const char* kLogPrefix = "supplier full view: ";

}  // namespace

// Texts are read once here without watching; build() watches the locale and renews the title, the
// refresh tooltip and the tabs' contents.
Supplier360Screen::Supplier360Screen(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(id)),
      bar_("supplier-360-bar", tr("supDirDetailTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      refresh_(fw::ui::lucide::refreshCw, tr("supDirRefresh", container.read(localeProvider))),
      banner_(container.read(localeProvider), container.read(orgTimezoneProvider), std::nullopt),
      tabs_("supplier-360-tabs"),
      ref_(container, [this] { build(); }) {
  set_name("supplier-360");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  refresh_.set_name("supDir360Refresh");
  refresh_.signal_clicked().connect([this] { refresh(); });
  bar_.addAction(refresh_);
  const std::string language = container.read(localeProvider);
  tabs_.addTab("profile", tr("supDirTabProfile", language), profile_);
  tabs_.addTab("catalog", tr("supDirTabCatalog", language), catalog_);
  tabs_.addTab("offers", tr("supDirTabOffers", language), offers_);
  tabs_.addTab("history", tr("supDirTabHistory", language), history_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(banner_, Gtk::PACK_SHRINK);
  pack_start(tabs_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  app::supply::refreshOnF5(*this, [this] { refresh(); });
  show_all_children();
  // Must follow show_all_children(), which would skip the tabs' children if the flag were already
  // set. From then on a show_all() from a parent cannot reveal the tabs before build() has a
  // supplier to put in them.
  tabs_.set_no_show_all(true);
  tabs_.hide();
  banner_.setCachedAt(std::nullopt);
  ref_.rebuild();
}

Supplier360Screen::~Supplier360Screen() = default;

// Invalidating is enough: build() watches this provider and runs again with the outcome. The
// button, F5, the retry of the error view and successful writes all come through here.
void Supplier360Screen::refresh() { container_.invalidate(supplier360Provider(id_)); }

// The day is the screen's own state, which no provider reports, so the rebuild is asked for by
// hand; the supplier is not invalidated.
void Supplier360Screen::setFrom(std::optional<Glib::Date> day) {
  from_ = day;
  ref_.rebuild();
}

void Supplier360Screen::setTo(std::optional<Glib::Date> day) {
  to_ = day;
  ref_.rebuild();
}

// Busy marks are kept by action name, so different actions can run side by side. The rebuild lets
// the tabs be drawn again with the new state.
void Supplier360Screen::setBusy(const std::string& action, bool busy) {
  if (busy)
    busy_.insert(action);
  else
    busy_.erase(action);
  ref_.rebuild();
}

void Supplier360Screen::build() {
  language_ = ref_.watch(localeProvider);
  const bool canManage = ref_.watch(hasOrgPermissionProvider("purchasing.manage"));
  // With purchasing.manage the second permission is not even watched; if the first is lost, the
  // rebuild gets to it.
  const bool canOfferWrites = canManage || ref_.watch(hasOrgPermissionProvider("purchasing.quotes.manage"));
  const bool canEvaluate = ref_.watch(hasOrgPermissionProvider("suppliers.evaluate"));
  const auto read = ref_.watch(supplier360Provider(id_));
  refresh_.setTooltip(tr("supDirRefresh", language_));
  const std::optional<Cached<Supplier360>> value = read.valueOrNull();
  bar_.setTitle(value ? value->data.supplier.name : tr("supDirDetailTitle", language_));
  // A refresh keeps what is shown until its answer; a failure replaces it.
  if (read.hasError() || !value) {
    // The tabs and body_ take turns, as both are packed to fill the same space. The banner is
    // cleared too, so that the age of earlier data does not stand above a spinner or an error.
    tabs_.hide();
    banner_.setCachedAt(std::nullopt);
    body_.show();
    if (read.hasError())
      body_.display(
          *Gtk::make_managed<app::supply::SupplyErrorView>(language_, read.exception(), [this] { refresh(); }));
    else
      body_.display(*Gtk::make_managed<LiveLoading>(container_));
    return;
  }
  body_.clear();
  body_.hide();
  banner_.setCachedAt(value->cachedAt);
  const Supplier360& view = value->data;
  profile_.display(profileTab(view, language_, canEvaluate));
  // A line without a stock item gets an empty function, meaning there is nothing to open. The
  // lambda's return type is deduced, so both returns must keep the same type.
  const auto stockTap = [this](const std::string& stockItemId) {
    if (stockItemId.empty()) return std::function<void()>();
    return routeTap(ref_, router_, recordRoute("/supply/stock/", stockItemId));
  };
  catalog_.display(catalogTab(*this, view, language_, canManage, stockTap));
  offers_.display(offersTab(*this, view, language_, canOfferWrites, canManage));
  history_.display(historyTab(*this, container_, id_, view, language_));
  tabs_.show();
}

void Supplier360Screen::addCatalogItem() { fw::spawn(addingCatalogItem(this, lifetime_.token()), kLogPrefix); }

// The line is taken by value and moved into the coroutine, because a refresh can replace the view
// it came from while the question is still open.
void Supplier360Screen::removeCatalogItem(SupplierCatalogItem line) {
  fw::spawn(removingCatalogItem(this, lifetime_.token(), std::move(line)), kLogPrefix);
}

void Supplier360Screen::logOffer() { fw::spawn(loggingOffer(this, lifetime_.token()), kLogPrefix); }

void Supplier360Screen::decide(SupplierOffer offer, std::string status) {
  fw::spawn(deciding(this, lifetime_.token(), std::move(offer), std::move(status)), kLogPrefix);
}

void Supplier360Screen::convertToPo(SupplierOffer offer) {
  fw::spawn(converting(this, lifetime_.token(), std::move(offer)), kLogPrefix);
}

// Returns true only if the action succeeded and the screen still exists, so callers may use self
// after true without checking the token. False covers an action already running, one that did not
// succeed and a screen that has gone.
fw::Task<bool> Supplier360Screen::write(Supplier360Screen* self, fw::LifetimeToken alive, std::string action,
                                        std::function<fw::Task<void>()> run, std::string doneKey) {
  // Callers with a dialog check this before opening it, but the action is not marked busy while
  // the dialog is open, so it is checked again here. Nothing suspends between this check and the
  // mark, so a second call cannot slip in between.
  if (self->busy(action)) co_return false;
  self->setBusy(action, true);
  fw::Task<bool> running = office::runOnlineAction(*self, self->container_, std::move(run), std::move(doneKey));
  const bool done = co_await std::move(running);
  // The token is tested before self is used, since the screen may have been destroyed during the
  // request. If it still exists, the mark is lifted whether or not the action succeeded; otherwise
  // the action would stay blocked.
  if (!alive) co_return false;
  self->setBusy(action, false);
  co_return done;
}

fw::Task<void> Supplier360Screen::addingCatalogItem(Supplier360Screen* self, fw::LifetimeToken alive) {
  if (self->busy("catalog-add")) co_return;
  fw::Task<std::optional<fw::Json>> asking = askCatalogLine(*self, self->container_, self->language_);
  const std::optional<fw::Json> body = co_await std::move(asking);
  // The token comes first: everything after this line reads members of the screen, which may have
  // closed along with the dialog's window.
  if (!alive || !body) co_return;
  const std::string key = self->catalogKeys_.keyFor(*body);
  const std::shared_ptr<SupplierDirectoryApi> api = self->container_.read(supplierDirectoryApiProvider);
  const std::string id = self->id_;
  fw::Task<bool> writing = write(
      self, alive, "catalog-add",
      [api, id, body = *body, key]() -> fw::Task<void> { co_await api->addCatalogItem(id, body, key); },
      "supDirCatalogAdded");
  if (co_await std::move(writing)) self->refresh();
}

fw::Task<void> Supplier360Screen::removingCatalogItem(Supplier360Screen* self, fw::LifetimeToken alive,
                                                      SupplierCatalogItem line) {
  const std::string action = "catalog-del-" + line.id;
  if (self->busy(action)) co_return;
  fw::Task<bool> asking = confirmFleetAction(*self, self->container_, tr("supDirRemove", self->language_),
                                             tr("supDirCatalogRemove", self->language_));
  const bool confirmed = co_await std::move(asking);
  if (!alive || !confirmed) co_return;
  const std::shared_ptr<SupplierDirectoryApi> api = self->container_.read(supplierDirectoryApiProvider);
  fw::Task<bool> writing = write(
      self, alive, action, [api, lineId = line.id]() -> fw::Task<void> { co_await api->removeCatalogItem(lineId); },
      "supDirCatalogRemoved");
  if (co_await std::move(writing)) self->refresh();
}

// Follows the same path as adding a catalogue line, with its own busy name and its own keys, so an
// offer can be logged while a catalogue write is still running.
fw::Task<void> Supplier360Screen::loggingOffer(Supplier360Screen* self, fw::LifetimeToken alive) {
  if (self->busy("offer-log")) co_return;
  fw::Task<std::optional<fw::Json>> asking = askOfferDraft(*self, self->container_, self->language_);
  const std::optional<fw::Json> body = co_await std::move(asking);
  if (!alive || !body) co_return;
  const std::string key = self->offerKeys_.keyFor(*body);
  const std::shared_ptr<SupplierDirectoryApi> api = self->container_.read(supplierDirectoryApiProvider);
  const std::string id = self->id_;
  fw::Task<bool> writing = write(
      self, alive, "offer-log",
      [api, id, body = *body, key]() -> fw::Task<void> { co_await api->logOffer(id, body, key); }, "supDirOfferLogged");
  if (co_await std::move(writing)) self->refresh();
}

fw::Task<void> Supplier360Screen::deciding(Supplier360Screen* self, fw::LifetimeToken alive, SupplierOffer offer,
                                           std::string status) {
  const std::shared_ptr<SupplierDirectoryApi> api = self->container_.read(supplierDirectoryApiProvider);
  // Any status other than ACCEPTED is announced as rejected, so a further status would need its
  // own text here.
  const char* done = status == "ACCEPTED" ? "supDirOfferAccepted" : "supDirOfferRejected";
  fw::Task<bool> writing = write(
      self, alive, "decide-" + offer.id,
      [api, offerId = offer.id, status]() -> fw::Task<void> { co_await api->setOfferStatus(offerId, status); }, done);
  if (co_await std::move(writing)) self->refresh();
}

fw::Task<void> Supplier360Screen::converting(Supplier360Screen* self, fw::LifetimeToken alive, SupplierOffer offer) {
  // One key per offer for the screen's life: a second press, or a retry after an answer
  // lost on the way, names the same draft order.
  std::string& kept = self->conversionKeys_[offer.id];
  // The map lookup creates an empty entry on an offer's first press, and only then is a key made;
  // later presses find it filled.
  if (kept.empty()) kept = newUuidV4();
  // Copied out because kept refers into the screen's map, which may be gone by the time the
  // request ends.
  const std::string key = kept;
  const std::shared_ptr<SupplierDirectoryApi> api = self->container_.read(supplierDirectoryApiProvider);
  // write() reports only success or failure, so the new order's id comes back through this shared
  // string. It stays empty until the server has answered, and lives as long as either the request
  // or this coroutine holds it.
  auto orderId = std::make_shared<std::string>();
  fw::Task<bool> writing = write(
      self, alive, "convert-" + offer.id,
      [api, id = self->id_, offerId = offer.id, key, orderId]() -> fw::Task<void> {
        *orderId = co_await api->convertOfferToOrder(id, offerId, key);
      },
      "offOrderCreated");
  // Past this point the screen is known to exist, as write() returns false once it has gone.
  if (!co_await std::move(writing)) co_return;
  const bool mayOpen = RouteGuard(self->container_.read(routeAccessProvider)).routeAllowed("/supply/orders");
  // Without an order id, or without access to the orders, the user stays here and the supplier is
  // read again. Otherwise the new order is opened and this screen is not refreshed.
  if (orderId->empty() || !mayOpen) co_return self->refresh();
  if (const std::string route = recordRoute("/supply/orders/", *orderId); !route.empty())
    openRoute(self->container_, self->router_, route);
}

}  // namespace app::suppliers
