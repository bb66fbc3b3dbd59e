/*
 * Shows the customer's orders, sites and account as three pages above a tab bar. The constructor
 * lays out the fixed widgets, and build() fills them through ref_: when a watched provider
 * changes, or when selectTab or showHistory asks for it. It calls only the builder of the tab on
 * show. Each builder condenses its data into a key string and redraws its page only when that key
 * changes, while the order list can also refill single cards in place. A timer that re-arms itself
 * refreshes the orders in progress. Signing out and requesting an order run as spawned coroutines
 * with a lifetime token.
 */
#include "features/client/client_home_screen.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/progressbar.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/card.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/pull_list.h"
#include "data/client/client_display.h"
#include "data/client/client_providers.h"
#include "features/auth/sign_in_navigation.h"
#include "features/client/client_company_prompt.h"
#include "features/client/client_eta_view.h"
#include "features/client/client_order_request_sheet.h"
#include "features/client/client_pump_entry.h"
#include "features/client/client_timers.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "client home: ";
const std::string kCardCss =
    "* { background-color: #13213A; border: 1px solid #22324F; border-radius: 14px; padding: 12px; }";
const std::string kMutedCss = "label { color: #94A3B8; }";

// Changes the widget itself and returns its address, so that the call can be nested inside a
// pack_start.
Gtk::Widget* centred(Gtk::Widget& widget) {
  widget.set_halign(Gtk::ALIGN_CENTER);
  widget.set_margin_top(24);
  return &widget;
}

}  // namespace

// Many labels start empty here because build() sets them, and sets them again when the language
// changes. The callback given to ref_ captures `this` and touches nearly every member, so it is
// first triggered by the last statement of the constructor, when all widgets are in place.
ClientHomeScreen::ClientHomeScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      language_(container.read(localeProvider)),
      bar_("client-home-bar", tr("clientOrdersTab", language_), tr("routeBack", language_)),
      requestOrder_("", fw::ui::ActionButton::Kind::filled, fw::ui::lucide::plus),
      newSite_("", fw::ui::ActionButton::Kind::fab, fw::ui::lucide::mapPin),
      ref_(container, [this] { build(); }) {
  set_name("client-home");
  bar_.showBack(false);
  org_.set_name("client-home-org");
  org_.set_xalign(0);
  org_.set_margin_start(16);
  org_.set_margin_bottom(6);
  // Keeps show_all_children() below from revealing the empty line; build() alone decides its
  // visibility, once it knows whether there is a profile.
  org_.set_no_show_all(true);
  applyFixedStyle(org_, "label { color: #94A3B8; font-size: 10pt; }");
  bar_.setBottom(org_);
  pack_start(bar_, Gtk::PACK_SHRINK);

  for (Gtk::Box* page : {&ordersPage_, &accountPage_}) {
    page->set_margin_start(16);
    page->set_margin_end(16);
    page->set_margin_top(12);
    page->set_margin_bottom(16);
  }
  ordersTop_.pack_start(*Gtk::make_managed<ClientCompanyPrompt>(container, router), Gtk::PACK_SHRINK);
  requestOrder_.set_name("client-request-order");
  requestOrder_.signal_clicked().connect([this] { requestOrder(); });
  ordersTop_.pack_start(requestOrder_, Gtk::PACK_SHRINK);
  // The zone passed here is only a starting value: build() hands over the profile's zone through
  // setTimeZone.
  pumps_ = Gtk::make_managed<ClientPumpEntry>(container, zone_);
  ordersTop_.pack_start(*pumps_, Gtk::PACK_SHRINK);
  segment_.addOption("client-segment-active", "");
  segment_.addOption("client-segment-history", "");
  segment_.select(0);
  // Connected after the initial select(0), so that this first selection cannot reach showHistory
  // while the screen is still being put together.
  segment_.signalSelected().connect([this](int index) { showHistory(index == 1); });
  ordersTop_.pack_start(segment_, Gtk::PACK_SHRINK);
  ordersPage_.pack_start(ordersTop_, Gtk::PACK_SHRINK);
  ordersPage_.pack_start(ordersList_, Gtk::PACK_SHRINK);
  ordersScroller_.set_name("client-orders-scroller");
  ordersScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  ordersScroller_.add(ordersPage_);
  // `history_` is read when the pull happens, not when the handler is connected, so the list that
  // reloads is the one the segment shows at that moment.
  reloadWhenPulled(ordersScroller_, [this] { container_.invalidate(clientOrdersProvider(history_)); });
  pages_.add(ordersScroller_, "orders");

  sitesList_.set_margin_start(16);
  sitesList_.set_margin_end(16);
  sitesList_.set_margin_top(12);
  sitesScroller_.set_name("client-sites-scroller");
  sitesScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  sitesScroller_.add(sitesList_);
  reloadWhenPulled(sitesScroller_, [this] { container_.invalidate(clientSitesProvider); });
  sitesPage_.pack_start(sitesScroller_, Gtk::PACK_EXPAND_WIDGET);
  newSite_.set_name("client-new-site");
  newSite_.set_halign(Gtk::ALIGN_END);
  newSite_.set_margin_end(16);
  newSite_.set_margin_bottom(16);
  newSite_.signal_clicked().connect([this] { router_.push("/client/sites/new"); });
  sitesPage_.pack_start(newSite_, Gtk::PACK_SHRINK);
  pages_.add(sitesPage_, "sites");

  accountScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  accountScroller_.add(accountPage_);
  pages_.add(accountScroller_, "account");
  pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);

  // The order of these items is a contract: the selected index is cast straight to Tab, and
  // build() sets the labels by the numbers 0, 1 and 2. A tab moved or inserted here has to move in
  // both of those places as well.
  tabs_.addItem("client-tab-orders", fw::ui::lucide::truck, "");
  tabs_.addItem("client-tab-sites", fw::ui::lucide::mapPin, "");
  tabs_.addItem("client-tab-account", fw::ui::lucide::user, "");
  tabs_.select(0);
  tabs_.signalSelected().connect([this](int index) { selectTab(static_cast<Tab>(index)); });
  pack_start(tabs_, Gtk::PACK_SHRINK);

  // Has to come before the page is chosen, since a GTK stack only switches to a child that is
  // itself visible.
  show_all_children();
  pages_.set_visible_child("orders");
  armTimer();
  // The first run of build(), which fills in the texts and begins watching the providers.
  ref_.rebuild();
}

// Serves both a tap on the bar and a call from code. The comparison with the bar's own selection
// avoids selecting the same item again, which matters because the bar's signal leads back here.
// `tab_` is set before the rebuild because build() uses it to pick the page to fill.
void ClientHomeScreen::selectTab(Tab tab) {
  tab_ = tab;
  if (tabs_.selected() != static_cast<int>(tab)) tabs_.select(static_cast<int>(tab));
  pages_.set_visible_child(tab == Tab::orders ? "orders" : tab == Tab::sites ? "sites" : "account");
  ref_.rebuild();
}

// Follows the pattern of selectTab: store the choice, bring the segment into line if it differs,
// then rebuild. The rebuild watches the provider for the other value of `history_`, and the
// changed first letter of the list key forces a full redraw.
void ClientHomeScreen::showHistory(bool history) {
  history_ = history;
  if (segment_.selected() != (history ? 1 : 0)) segment_.select(history ? 1 : 0);
  ref_.rebuild();
}

// Asks for one call of tick() after kRefresh; the repetition comes from tick() arming the timer
// again. The callback holds a lifetime token and tests it before it touches `this`, so a call that
// arrives after the screen is gone does nothing.
void ClientHomeScreen::armTimer() {
  timer_ = container_.read(clientTimersProvider)(kRefresh, [this, alive = lifetime_.token()] {
    if (alive) tick();
  });
}

void ClientHomeScreen::tick() {
  // Only the orders in progress, and only while they are what the screen shows; the cards
  // stay while they reload.
  if (tab_ == Tab::orders && !history_ && get_mapped()) container_.refresh(clientOrdersProvider(false));
  // Outside the condition on purpose of continuity: a tick on the sites tab refreshes nothing but
  // still arms the next one, so refreshing resumes when the customer returns to the orders.
  armTimer();
}

// Texts are set on each run, but only the tab on show has its builder called, so the sites are not
// watched from here until their tab is opened. That is why selectTab has to rebuild.
void ClientHomeScreen::build() {
  language_ = ref_.watch(localeProvider);
  const auto profile = ref_.watch(clientProfileProvider).valueOrNull();
  // Settled before buildOrders, which formats days and arrival times in this zone. requesting()
  // later passes the same member to the request sheet. Without a profile the fallback zone
  // applies, and the profile's arrival then changes the list key if its zone differs.
  zone_ = profile ? profile->timeZone : "Africa/Algiers";
  pumps_->setTimeZone(zone_);
  bar_.setTitle(profile ? profile->customerName : tr("clientOrdersTab", language_));
  org_.set_text(profile ? profile->organizationName : "");
  org_.set_visible(profile.has_value());
  tabs_.setLabel(0, tr("clientOrdersTab", language_));
  tabs_.setLabel(1, tr("clientSitesTab", language_));
  tabs_.setLabel(2, tr("clientAccountTab", language_));
  requestOrder_.setLabel(tr("clientRequestOrder", language_));
  segment_.choice(0).set_label(tr("clientActive", language_));
  segment_.choice(1).set_label(tr("clientHistory", language_));
  newSite_.setLabel(tr("clientNewSite", language_));
  if (tab_ == Tab::orders) buildOrders(zone_);
  if (tab_ == Tab::sites) buildSites();
  if (tab_ == Tab::account) buildAccount();
}

// Works with two levels of key. The list key says which orders are shown, in what order, language
// and zone; a change there rebuilds the whole list. The card keys say what each card displays; a
// change there refills that card alone.
void ClientHomeScreen::buildOrders(const std::string& zone) {
  const auto orders = ref_.watch(clientOrdersProvider(history_));
  // A reload keeps the cards while it runs; one that fails shows the failure, as the
  // first load does.
  const std::optional<std::vector<ClientOrder>> list = orders.hasError() ? std::nullopt : orders.valueOrNull();
  // For the orders 7 and 9 in progress, with language "fr" and zone "Africa/Algiers", the finished
  // key is "afrAfrica/Algiers|7|9". Language and zone are part of it because both are baked into
  // the texts of the cards.
  std::string key = std::string(history_ ? "h" : "a") + language_ + zone;
  std::vector<std::string> cardKeys;
  if (list) {
    for (const ClientOrder& order : *list) {
      // Decides whether a card that stays in place is refilled: trips going from 3/8 to 4/8 change
      // the string, and so do a new status or day. A site's point counts only as present or
      // absent. When orderCardBody gains a field, it needs a place here too, or a refresh will not
      // show its changes.
      cardKeys.push_back(order.id + "|" + order.status + order.requestNumber + order.mixName.value_or("") + "|" +
                         order.pumpName.value_or("") + "|" +
                         (order.deliveryDate ? clientDay(*order.deliveryDate, zone) : "") +
                         clientM3Pair(order.deliveredVolumeM3, order.requestedVolumeM3, language_) +
                         std::to_string(order.tripsDelivered) + "/" + std::to_string(order.tripsTotal) +
                         (order.eta ? order.eta->state + clientEtaLine(*order.eta, zone, language_) : "") +
                         (order.site ? order.site->name + (order.site->point() ? "p" : "") : ""));
      key += "|" + order.id;
    }
  } else {
    // The suffix keeps these two states apart from each other and from an empty list, which adds
    // nothing to the key. So moving from loading to an empty list still redraws.
    key += orders.hasError() ? "!error" : "!loading";
  }
  if (key == shownOrdersKey_) {
    // The same orders in the same order: only the cards whose figures changed are filled
    // again, each in its own place, so that the view keeps where the customer reads.
    for (std::size_t i = 0; list && i < list->size(); ++i) {
      // Equal list keys mean the same ids in the same order, so index i names the same order in
      // `shownCards_`, `cardKeys` and the list. While loading or failed there is no list and the
      // loop does not run.
      if (shownCards_[i].key == cardKeys[i]) continue;
      shownCards_[i].key = cardKeys[i];
      // Only the contents of the button are replaced. The button itself keeps its place in the
      // list and its click handler, which needs nothing but the id. New GTK widgets start hidden,
      // hence the show_all() after the new body goes in.
      fw::ui::releaseChildren(*shownCards_[i].button);
      shownCards_[i].button->add(*orderCardBody((*list)[i], zone));
      shownCards_[i].button->show_all();
    }
    return;
  }
  shownOrdersKey_ = key;
  // `shownCards_` holds plain pointers to buttons that belong to `ordersList_`, so it is emptied
  // together with the list and filled again below. An error, a spinner or an empty text leaves it
  // empty.
  shownCards_.clear();
  fw::ui::releaseChildren(ordersList_);
  if (!list) {
    if (orders.hasError()) {
      // Copied so that the retry reloads the list that failed, independent of the member's later
      // value.
      const bool history = history_;
      ordersList_.pack_start(
          *makeClientErrorRetry("client-orders-error", language_,
                                [this, history] { container_.invalidate(clientOrdersProvider(history)); }),
          Gtk::PACK_SHRINK);
    } else {
      auto* spinner = Gtk::make_managed<fw::ui::LoadingSpinner>();
      spinner->set_name("client-orders-loading");
      spinner->start();
      ordersList_.pack_start(*centred(*spinner), Gtk::PACK_SHRINK);
    }
  } else if (list->empty()) {
    ordersList_.pack_start(*centred(*makeClientLine(tr(history_ ? "clientNoHistory" : "clientNoOrders", language_),
                                                    "client-orders-empty", kMutedCss)),
                           Gtk::PACK_SHRINK);
  } else {
    for (std::size_t i = 0; i < list->size(); ++i) {
      Gtk::Button* card = orderCard((*list)[i], zone);
      // Stored in list order, which the in-place update above relies on.
      shownCards_.push_back({card, cardKeys[i]});
      ordersList_.pack_start(*card, Gtk::PACK_SHRINK);
    }
  }
  ordersList_.show_all();
}

// Makes the lasting outer part of a card; orderCardBody makes the part that can be exchanged. The
// handler copies the id because the order belongs to a list that is gone by the time of a click.
// An empty result from recordRoute means no navigation.
Gtk::Button* ClientHomeScreen::orderCard(const ClientOrder& order, const std::string& zone) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_name("client-order-" + order.id);
  button->set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(*button, "button { padding: 0; border: none; background-image: none; }");
  button->add(*orderCardBody(order, zone));
  button->signal_clicked().connect([this, id = order.id] {
    if (const std::string route = recordRoute("/client/orders/", id); !route.empty()) router_.push(route);
  });
  return button;
}

// Has no side effects on the screen, so buildOrders can call it both for a new card and to refill
// an old one. Optional parts of the order are simply left out.
Gtk::Widget* ClientHomeScreen::orderCardBody(const ClientOrder& order, const std::string& zone) {
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  applyFixedStyle(*card, kCardCss);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* title = makeClientLine(order.site ? order.site->name : order.requestNumber, "client-order-title",
                               "label { font-weight: bold; font-size: 12pt; }");
  head->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  // Waiting for approval takes precedence over the order's own status text. When clientStatusText
  // gives nothing for a status, the card has no chip.
  std::optional<std::string> status = order.awaitingApproval()
                                          ? std::optional(tr("clientAwaitingApproval", language_))
                                          : clientStatusText("clientOrder_", order.status, language_);
  if (status) head->pack_end(*makeClientStatusChip(*status, "client-order-status"), Gtk::PACK_SHRINK);
  card->pack_start(*head, Gtk::PACK_SHRINK);
  // The request number is in this line for all orders, so an order without a site shows it twice:
  // as the title and here.
  std::vector<std::string> parts{order.requestNumber};
  if (order.deliveryDate) parts.push_back(clientDay(*order.deliveryDate, zone));
  if (order.mixName) parts.push_back(*order.mixName);
  if (order.pumpName) parts.push_back(tr("planPump", language_) + ": " + *order.pumpName);
  card->pack_start(*makeClientLine(clientJoined(parts), "client-order-line", kMutedCss), Gtk::PACK_SHRINK);
  auto* bar = Gtk::make_managed<Gtk::ProgressBar>();
  bar->set_fraction(order.progress());
  applyFixedStyle(*bar, "progress, trough { min-height: 6px; border-radius: 3px; }");
  card->pack_start(*bar, Gtk::PACK_SHRINK);
  // With 4 of 8 trips delivered this reads as the volume pair, then " · 4/8 " and the translated
  // word for trips.
  card->pack_start(*makeClientLine(clientM3Pair(order.deliveredVolumeM3, order.requestedVolumeM3, language_) + " · " +
                                       std::to_string(order.tripsDelivered) + "/" + std::to_string(order.tripsTotal) +
                                       " " + tr("clientTrips", language_),
                                   "client-order-volumes"),
                   Gtk::PACK_SHRINK);
  if (order.eta) {
    card->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
    auto* eta = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* icon = Gtk::make_managed<fw::ui::Icon>(order.eta->isLive() ? fw::ui::lucide::truck : fw::ui::lucide::clock);
    applyFixedStyle(*icon, "* { color: #F79527; }");
    eta->pack_start(*icon, Gtk::PACK_SHRINK);
    eta->pack_start(*makeClientLine(clientEtaLine(*order.eta, zone, language_), "client-order-eta"), Gtk::PACK_SHRINK);
    eta->pack_start(*makeEtaBasisChip(*order.eta, language_), Gtk::PACK_SHRINK);
    card->pack_start(*eta, Gtk::PACK_SHRINK);
    // Nested in the estimate's block, so the note about a missing pin appears only on an order
    // that has both an estimate and a site without a point.
    if (order.site && !order.site->point())
      card->pack_start(
          *makeClientLine(tr("clientSiteNotPinned", language_), "client-order-not-pinned", "label { color: #F87171; }"),
          Gtk::PACK_SHRINK);
  }
  return card;
}

// Uses a single key for the whole list, so a change to one site redraws all the cards. A list that
// is available takes precedence over an error here: the failure is shown only when there is no
// value, whereas buildOrders lets the error win.
void ClientHomeScreen::buildSites() {
  const auto sites = ref_.watch(clientSitesProvider);
  const auto list = sites.valueOrNull();
  std::string key = language_;
  if (list) {
    // Covers the fields that siteCard draws. The point adds just "p" because the card shows
    // whether a site is pinned, not where.
    for (const ClientSite& site : *list)
      key += "|" + site.id + site.name + site.address.value_or("") + (site.point() ? "p" : "") +
             site.contactName.value_or("") + site.contactPhone.value_or("");
  } else {
    key += sites.hasError() ? "!error" : "!loading";
  }
  if (key == shownSitesKey_) return;
  shownSitesKey_ = key;
  fw::ui::releaseChildren(sitesList_);
  if (!list) {
    if (sites.hasError()) {
      sitesList_.pack_start(*makeClientErrorRetry("client-sites-error", language_,
                                                  [this] { container_.invalidate(clientSitesProvider); }),
                            Gtk::PACK_SHRINK);
    } else {
      auto* spinner = Gtk::make_managed<fw::ui::LoadingSpinner>();
      spinner->set_name("client-sites-loading");
      spinner->start();
      sitesList_.pack_start(*centred(*spinner), Gtk::PACK_SHRINK);
    }
  } else if (list->empty()) {
    sitesList_.pack_start(*centred(*makeClientLine(tr("clientNoSites", language_), "client-sites-empty", kMutedCss)),
                          Gtk::PACK_SHRINK);
  } else {
    for (const ClientSite& site : *list) sitesList_.pack_start(*siteCard(site), Gtk::PACK_SHRINK);
  }
  sitesList_.show_all();
}

// A tap leads to the site's pin screen whether or not it already has a point. The icon and its
// colour tell the two cases apart.
Gtk::Widget* ClientHomeScreen::siteCard(const ClientSite& site) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_name("client-site-" + site.id);
  button->set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(*button, "button { padding: 0; border: none; background-image: none; }");
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  applyFixedStyle(*card, kCardCss);
  const bool pinned = site.point().has_value();
  auto* icon = Gtk::make_managed<fw::ui::Icon>(pinned ? fw::ui::lucide::mapPin : fw::ui::lucide::locateOff);
  applyFixedStyle(*icon, pinned ? "* { color: #14B8A6; }" : "* { color: #F87171; }");
  card->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->pack_start(*makeClientLine(site.name, "client-site-name-line", "label { font-weight: bold; }"),
                    Gtk::PACK_SHRINK);
  // Three cases: a pinned site shows its address, a pinned one without an address shows
  // "clientSitePinned", and an unpinned one shows "clientSiteNotPinned" even if it has an address.
  const std::string first =
      pinned ? site.address.value_or(tr("clientSitePinned", language_)) : tr("clientSiteNotPinned", language_);
  texts->pack_start(*makeClientLine(first, "client-site-first-line", kMutedCss), Gtk::PACK_SHRINK);
  const std::string contact = clientJoined({site.contactName.value_or(""), site.contactPhone.value_or("")});
  if (!contact.empty())
    texts->pack_start(*makeClientLine(contact, "client-site-contact-line", kMutedCss), Gtk::PACK_SHRINK);
  card->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  button->add(*card);
  button->signal_clicked().connect([this, id = site.id] {
    if (const std::string route = recordRoute("/client/sites/", id, "/pin"); !route.empty()) router_.push(route);
  });
  return button;
}

// Builds one tappable entry of the account page. `key` names the button and prefixes the names of
// its labels, and an empty subtitle leaves out the second line. The button keeps `action`, so its
// captures must live as long as the page.
Gtk::Widget* ClientHomeScreen::row(const std::string& key, const std::string& title, const std::string& subtitle,
                                   std::function<void()> action) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_name(key);
  button->set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(*button, "button { padding: 0; border: none; background-image: none; }");
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  applyFixedStyle(*card, kCardCss);
  card->pack_start(*makeClientLine(title, key + "-title", "label { font-weight: bold; }"), Gtk::PACK_SHRINK);
  if (!subtitle.empty()) card->pack_start(*makeClientLine(subtitle, key + "-subtitle", kMutedCss), Gtk::PACK_SHRINK);
  button->add(*card);
  button->signal_clicked().connect(std::move(action));
  return button;
}

// Only the card with the names depends on the profile. The rows below it are added in any case, so
// settings and signing out can be reached while the profile is loading or has failed.
void ClientHomeScreen::buildAccount() {
  const auto profile = ref_.watch(clientProfileProvider).valueOrNull();
  // Without a profile and with language "fr" the key is "fr!"; once the profile arrives, the names
  // replace the mark and the page is drawn again with the card.
  const std::string key = language_ + (profile ? profile->customerName + "|" + profile->organizationName : "!");
  if (key == shownAccountKey_) return;
  shownAccountKey_ = key;
  fw::ui::releaseChildren(accountPage_);
  if (profile) {
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    card->set_name("client-account-card");
    applyFixedStyle(*card, kCardCss);
    card->pack_start(
        *makeClientLine(profile->customerName, "client-account-name", "label { font-weight: bold; font-size: 13pt; }"),
        Gtk::PACK_SHRINK);
    card->pack_start(*makeClientLine(profile->organizationName, "client-account-org", kMutedCss), Gtk::PACK_SHRINK);
    accountPage_.pack_start(*card, Gtk::PACK_SHRINK);
  }
  accountPage_.pack_start(*row("client-my-company", tr("coTitle", language_), tr("coTileSub", language_),
                               [this] { router_.push("/client/company"); }),
                          Gtk::PACK_SHRINK);
  accountPage_.pack_start(*row("client-my-complaints", tr("qmMyComplaints", language_),
                               tr("qmMyComplaintsDesc", language_), [this] { router_.push("/client/complaints"); }),
                          Gtk::PACK_SHRINK);
  // Pushed above the portal rather than gone to in the staff's "More" branch, so that the
  // customer's back step leads back here.
  accountPage_.pack_start(
      *row("client-settings", tr("clientSettings", language_), "", [this] { router_.push("/more/settings"); }),
      Gtk::PACK_SHRINK);
  accountPage_.pack_start(
      *row("client-security", tr("clientSecurity", language_), "", [this] { router_.push("/more/profile"); }),
      Gtk::PACK_SHRINK);
  accountPage_.pack_start(*row("client-sign-out", tr("clientSignOut", language_), "",
                               [this] { fw::spawn(signingOut(this, lifetime_.token()), kLogPrefix); }),
                          Gtk::PACK_SHRINK);
  accountPage_.show_all();
}

// Static, with the screen passed as a pointer beside its token, because the coroutine can outlast
// the screen. Nothing here uses `self` after the wait, and the bool that comes back is dropped.
fw::Task<void> ClientHomeScreen::signingOut(ClientHomeScreen* self, fw::LifetimeToken alive) {
  // Through the unsent-work check, as the more screen signs out.
  fw::Task<bool> signingOut = signOutToLogin(*self, alive, self->container_, self->router_);
  co_await std::move(signingOut);
}

void ClientHomeScreen::requestOrder() { fw::spawn(requesting(this, lifetime_.token()), kLogPrefix); }

fw::Task<void> ClientHomeScreen::requesting(ClientHomeScreen* self, fw::LifetimeToken alive) {
  fw::Task<bool> asking = showClientOrderRequest(*self, self->container_, self->router_, self->zone_);
  const bool sent = co_await std::move(asking);
  // The token is tested before `self` is read, as the screen may have gone while the sheet was
  // open. After a sent request the history gives way to the orders in progress; if those are
  // already on show, or nothing was sent, the view stays as it is.
  if (sent && alive && self->history_) self->showHistory(false);
}

}  // namespace app
