/*
 * Shows one order from clientOrderProvider and redraws it when a text key of what is displayed
 * changes. build() picks one child for slot_: the order's body, an error with retry, or a spinner;
 * body() lays out the order and calls tripTile() for each trip. The refresh button, the pull
 * gesture and the retry all invalidate the provider and leave the redraw to build(). Buttons push
 * routes or spawn the two static coroutines, which take what they need from the screen before they
 * wait, since the screen may be destroyed meanwhile.
 */
#include "features/client/client_order_screen.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/separator.h>
#include <router/router.h>
#include <state/state.h>
#include <text/filled_text.h>
#include <ui/action_button.h>
#include <ui/alert_dialog.h>
#include <ui/centred_column.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <any>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/api/guard_api.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/pull_list.h"
#include "data/client/client_display.h"
#include "data/client/client_providers.h"
#include "data/production/production_format.h"
#include "features/client/client_eta_view.h"
#include "features/client/client_messages.h"
#include "features/client/client_order_request_sheet.h"
#include "features/concrete_trips/trip_media_screen.h"
#include "features/delivery_notes/delivery_note_screen.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "client order: ";
const std::string kMutedCss = "label { color: #94A3B8; }";

// Whether the failure is the server's refusal with `status`.
bool refusedWith(const std::exception_ptr& failure, int status) {
  // A matching status alone is not enough: the failure must also be classified as coming from the
  // API.
  const ClassifiedFailure read = classifyFailure(failure);
  return read.source == FailureSource::apiFailure && read.status == status;
}

// Whether the server answered with a failure, whatever its status. withdrawing() asks this only
// after it has ruled out 409, so here it covers the remaining answers.
bool isHttpFailure(const std::exception_ptr& failure) {
  const ClassifiedFailure read = classifyFailure(failure);
  return read.source == FailureSource::apiFailure && read.answered();
}

}  // namespace

// ref_ is declared after bar_, scroller_ and slot_, so the widgets that build() writes to exist
// before it and are destroyed after it.
ClientOrderScreen::ClientOrderScreen(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(id)),
      language_(container.read(localeProvider)),
      bar_("client-order-bar", tr("clientOrderTitle", language_), tr("routeBack", language_)),
      refresh_(fw::ui::lucide::refreshCw, tr("clientRetry", language_)),
      ref_(container, [this] { build(); }) {
  set_name("client-order");
  bar_.showBack(true);
  bar_.signalBack().connect([this] { router_.pop(); });
  refresh_.set_name("client-order-refresh");
  refresh_.signal_clicked().connect([this] { container_.invalidate(clientOrderProvider(id_)); });
  bar_.addAction(refresh_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(slot_);
  reloadWhenPulled(scroller_, [this] { container_.invalidate(clientOrderProvider(id_)); });
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The first draw comes last, when slot_ already sits in the scroller and the bar is complete.
  ref_.rebuild();
}

// Reads the locale, the profile and the order through ref_, then replaces the content of slot_
// only if the key differs from shownKey_.
void ClientOrderScreen::build() {
  language_ = ref_.watch(localeProvider);
  const auto profile = ref_.watch(clientProfileProvider).valueOrNull();
  // Without a loaded profile the times are shown on the Algiers clock. The zone is part of the
  // key, so a profile that arrives later with another zone causes a redraw with the right times.
  const std::string zone = profile ? profile->timeZone : "Africa/Algiers";
  const auto value = ref_.watch(clientOrderProvider(id_));
  const auto order = value.valueOrNull();
  // Set before the key is compared, so the title follows the order number and the language even
  // when the body is kept.
  bar_.setTitle(order ? order->requestNumber : tr("clientOrderTitle", language_));
  // The key joins values that the body shows. The site adds a "p" once it has a point, so pinning
  // it changes the key and the prompt goes away. A volume of 12.5 enters as "12.500000".
  std::string key = language_ + zone;
  if (order) {
    key += order->id + order->status + order->cancelReason.value_or("") + order->cancelReasonCode.value_or("") +
           std::to_string(order->deliveredVolumeM3) +
           (order->site ? order->site->name + (order->site->point() ? "p" : "") : "");
    // The estimate enters as its finished text, so a new estimate that reads the same on screen
    // does not rebuild the tiles.
    for (const ClientTrip& trip : order->trips)
      key +=
          "|" + trip.id + trip.status + clientEtaLine(trip.eta, zone, language_) + trip.deliveryNoteNumber.value_or("");
  } else {
    // These suffixes keep the two states without an order apart, so going from loading to error
    // redraws.
    key += value.hasError() ? "!error" : "!loading";
  }
  // shownKey_ starts empty, while the key holds at least a volume, "!error" or "!loading", so the
  // first call always draws.
  if (key == shownKey_) return;
  shownKey_ = key;
  fw::ui::releaseChildren(slot_);
  Gtk::Widget* shown = nullptr;
  // The order is tested before the error: if the value holds both, the order stays on screen. Each
  // branch sets shown, which is dereferenced below.
  if (order) {
    shown = body(*order, zone);
  } else if (value.hasError()) {
    shown = makeClientErrorRetry("client-order-error", language_,
                                 [this] { container_.invalidate(clientOrderProvider(id_)); });
  } else {
    auto* spinner = Gtk::make_managed<fw::ui::LoadingSpinner>();
    spinner->set_name("client-order-loading");
    spinner->set_margin_top(32);
    spinner->start();
    shown = spinner;
  }
  slot_.pack_start(*shown, Gtk::PACK_SHRINK);
  slot_.show_all();
}

// Builds the whole column anew from the order. The result is a managed widget that build() packs
// into slot_, and its callbacks must not refer to order or zone, which are locals of build().
Gtk::Widget* ClientOrderScreen::body(const ClientOrder& order, const std::string& zone) {
  auto* column = Gtk::make_managed<fw::ui::CentredColumn>(720, 12);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_top(16);
  column->set_margin_bottom(16);
  if (order.site)
    column->pack_start(
        *makeClientLine(order.site->name, "client-order-site", "label { font-weight: bold; font-size: 14pt; }"),
        Gtk::PACK_SHRINK);
  // Only the parts the order has are collected, so a missing mix or pump leaves no placeholder in
  // the summary.
  std::vector<std::string> parts;
  if (order.deliveryDate) parts.push_back(clientDay(*order.deliveryDate, zone));
  if (order.requestedStartAt)
    parts.push_back(fw::filled(tr("clientWantedAt", language_), "{time}", clockText(*order.requestedStartAt, zone)));
  if (order.mixName) parts.push_back(*order.mixName);
  if (order.pumpName) parts.push_back(tr("planPump", language_) + ": " + *order.pumpName);
  // Waiting for approval takes the place of the status text. A status for which clientStatusText
  // gives nothing adds no part.
  if (order.awaitingApproval())
    parts.push_back(tr("clientAwaitingApproval", language_));
  else if (auto status = clientStatusText("clientOrder_", order.status, language_))
    parts.push_back(*status);
  column->pack_start(*makeClientLine(clientJoined(parts), "client-order-summary", kMutedCss), Gtk::PACK_SHRINK);
  auto* bar = Gtk::make_managed<Gtk::ProgressBar>();
  bar->set_name("client-order-progress");
  // GTK takes a fraction from 0 to 1, so 0.5 fills half the bar.
  bar->set_fraction(order.progress());
  applyFixedStyle(*bar, "progress, trough { min-height: 8px; border-radius: 4px; }");
  column->pack_start(*bar, Gtk::PACK_SHRINK);
  column->pack_start(
      *makeClientLine(clientM3Pair(order.deliveredVolumeM3, order.requestedVolumeM3, language_), "client-order-m3"),
      Gtk::PACK_SHRINK);
  // An order without a site gets no prompt, as there would be no site id to open the pin page
  // with.
  if (order.site && !order.site->point()) {
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    card->set_name("client-order-pin-prompt");
    applyFixedStyle(*card, "box { background-color: #5B1A1A; border-radius: 12px; padding: 12px; }");
    card->pack_start(*makeClientLine(tr("clientPinForEta", language_), "client-order-pin-text"), Gtk::PACK_SHRINK);
    auto* pin = Gtk::make_managed<fw::ui::ActionButton>(tr("clientPinSite", language_),
                                                        fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::mapPin);
    pin->set_name("client-order-pin");
    pin->set_halign(Gtk::ALIGN_START);
    // The site id is copied into the callback because order is gone by the time of the click. An
    // empty route is not pushed.
    pin->signal_clicked().connect([this, siteId = order.site->id] {
      if (const std::string route = recordRoute("/client/sites/", siteId, "/pin"); !route.empty()) router_.push(route);
    });
    card->pack_start(*pin, Gtk::PACK_SHRINK);
    column->pack_start(*card, Gtk::PACK_SHRINK);
  }
  if (order.status == "cancelled") {
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    card->set_name("client-cancel-reason");
    applyFixedStyle(*card,
                    "box { background-color: #13213A; border: 1px solid #22324F; border-radius: 12px; "
                    "padding: 12px; }");
    card->pack_start(*makeClientLine(tr("clientCancelledWhy", language_), "client-cancel-reason-title",
                                     "label { font-weight: bold; }"),
                     Gtk::PACK_SHRINK);
    card->pack_start(*makeClientLine(clientCancelReasonText(order, language_), "client-cancel-reason-text", kMutedCss),
                     Gtk::PACK_SHRINK);
    column->pack_start(*card, Gtk::PACK_SHRINK);
  }
  // Exactly one of the two buttons is shown: withdrawing while approval is awaited, ordering again
  // in every other case.
  if (order.awaitingApproval()) {
    auto* withdraw = Gtk::make_managed<fw::ui::ActionButton>(tr("clientWithdraw", language_),
                                                             fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::x);
    withdraw->set_name("client-order-cancel");
    applyFixedStyle(*withdraw, "button, label { color: #F87171; border-color: #F87171; }");
    // No lifetime token is passed: withdrawing() copies the fields it needs before the dialog and
    // does not touch the screen afterwards.
    withdraw->signal_clicked().connect([this] { fw::spawn(withdrawing(this), kLogPrefix); });
    column->pack_start(*withdraw, Gtk::PACK_SHRINK);
  } else {
    auto* again = Gtk::make_managed<fw::ui::ActionButton>(
        tr("clientOrderAgain", language_), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::refreshCw);
    again->set_name("client-order-again");
    // The callback keeps its own copy of the order and the zone, so the request is filled from the
    // order as it was when this button was drawn. The token is taken at the click and tells the
    // coroutine later whether the screen still exists.
    again->signal_clicked().connect(
        [this, order, zone] { fw::spawn(orderingAgain(this, order, zone, lifetime_.token()), kLogPrefix); });
    column->pack_start(*again, Gtk::PACK_SHRINK);
  }
  for (const ClientTrip& trip : order.trips) column->pack_start(*tripTile(trip, zone), Gtk::PACK_SHRINK);
  return column;
}

// Builds the tile for one trip. The trip's id runs through every widget name, which keeps the
// names of different trips apart.
Gtk::Widget* ClientOrderScreen::tripTile(const ClientTrip& trip, const std::string& zone) {
  const std::string key = "client-trip-" + trip.id;
  auto* tile = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  tile->set_name(key);
  applyFixedStyle(*tile,
                  "box { background-color: #13213A; border: 1px solid #22324F; border-radius: 12px; "
                  "padding: 10px; }");
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* number = Gtk::make_managed<Gtk::Label>(std::to_string(trip.tripNumber));
  number->set_size_request(28, 28);
  applyFixedStyle(*number,
                  "label { background-color: #F79527; color: #FFFFFF; border-radius: 14px; "
                  "font-weight: bold; }");
  head->pack_start(*number, Gtk::PACK_SHRINK);
  // The delivered volume wins over the planned one as soon as it is present: planned 8 and
  // delivered 7.5 shows 7.5, and a delivered 0 shows 0. Only an absent value falls back to 8.
  const std::string volume = clientM3(trip.deliveredVolumeM3.value_or(trip.plannedVolumeM3), language_);
  // The plate identifies the truck, then the vehicle's name; with neither, the second part is an
  // empty text.
  head->pack_start(
      *makeClientLine(clientJoined({volume, trip.plate.value_or(trip.vehicleName.value_or(""))}), key + "-line"),
      Gtk::PACK_EXPAND_WIDGET);
  if (auto status = clientStatusText("clientTrip_", trip.status, language_))
    head->pack_end(*makeClientStatusChip(*status, key + "-status"), Gtk::PACK_SHRINK);
  tile->pack_start(*head, Gtk::PACK_SHRINK);
  auto* eta = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  eta->pack_start(*makeClientLine(clientEtaLine(trip.eta, zone, language_), key + "-eta"), Gtk::PACK_SHRINK);
  eta->pack_start(*makeEtaBasisChip(trip.eta, language_), Gtk::PACK_SHRINK);
  tile->pack_start(*eta, Gtk::PACK_SHRINK);
  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  actions->set_halign(Gtk::ALIGN_END);
  // Adds one button to the row. Capturing by reference works because this helper is used only
  // inside tripTile(); run lives on in the button, so what is passed as run captures the trip id
  // by value.
  const auto action = [&](const std::string& name, const char* label, char32_t glyph, std::function<void()> run) {
    auto* button =
        Gtk::make_managed<fw::ui::ActionButton>(tr(label, language_), fw::ui::ActionButton::Kind::text, glyph);
    button->set_name(name);
    button->signal_clicked().connect(std::move(run));
    actions->pack_start(*button, Gtk::PACK_SHRINK);
  };
  // Each action has its own condition, so a planned trip without a delivery note that is not
  // trackable gets an empty row.
  if (trip.status != "planned")
    action("client-media-" + trip.id, "mediaTitle", fw::ui::lucide::image, [this, id = trip.id] { openMedia(id); });
  if (trip.deliveryNoteNumber)
    action("client-bl-" + trip.id, "clientDeliveryNote", fw::ui::lucide::fileText,
           [this, id = trip.id] { openDeliveryNote(id); });
  if (trip.trackable())
    action("client-track-" + trip.id, "clientTrack", fw::ui::lucide::truck, [this, id = trip.id] {
      // The route is made in two steps, the order's part first and then the trip's. For order o1
      // and trip t7 that is "/client/orders/o1/trips/" and then the same with "t7" at its end. If
      // either step gives an empty text, nothing is pushed.
      const std::string trips = recordRoute("/client/orders/", id_, "/trips/");
      const std::string route = trips.empty() ? std::string() : recordRoute(trips, id);
      if (!route.empty()) router_.push(route);
    });
  tile->pack_start(*actions, Gtk::PACK_SHRINK);
  return tile;
}

// The page builder holds a pointer to the container and a copy of the trip id but not this screen,
// so it depends only on the container outliving it.
void ClientOrderScreen::openMedia(const std::string& tripId) {
  fw::ProviderContainer* container = &container_;
  router_.pushDetached("client-trip-media", [container, tripId](fw::Router& router, const fw::RouteMatch&) {
    return Gtk::make_managed<TripMediaScreen>(*container, router, TripMediaScope{tripId, true}, false);
  });
}

void ClientOrderScreen::openDeliveryNote(const std::string& tripId) {
  // As in openMedia(), the builder captures the container's address instead of this.
  fw::ProviderContainer* container = &container_;
  router_.pushDetached("client-delivery-note", [container, tripId](fw::Router& router, const fw::RouteMatch&) {
    return Gtk::make_managed<DeliveryNoteScreen>(*container, router, tripId, true);
  });
}

// Asks for confirmation, cancels the order and reports the result. Without a WindowHost around the
// screen it ends without asking.
fw::Task<void> ClientOrderScreen::withdrawing(ClientOrderScreen* self) {
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  // Everything used after the first co_await is taken here; from then on self may dangle.
  const std::string language = self->language_;
  const std::string id = self->id_;
  fw::ProviderContainer* container = &self->container_;
  const ClientMessages messages(*self);
  fw::ui::AlertDialog& dialog =
      host->openDialog("client-withdraw", tr("clientWithdrawAsk", language), tr("clientWithdrawBody", language));
  dialog.addButton("client-order-cancel-keep", tr("clientWithdrawKeep", language));
  dialog.addButton("client-order-cancel-confirm", tr("clientWithdraw", language), fw::ui::ActionButton::Kind::filled);
  fw::Task<std::any> answering = modalClosed(dialog);
  const std::any answer = co_await std::move(answering);
  // The pointer form of any_cast gives null for an empty answer or another type instead of
  // throwing, so a dialog closed without a button counts as keeping the order.
  const auto* response = std::any_cast<std::string>(&answer);
  if (!response || *response != "client-order-cancel-confirm") co_return;
  // The failure is stored rather than handled in the catch block, so success and failure both run
  // on to the invalidations at the end.
  std::exception_ptr failure;
  try {
    fw::Task<ClientOrder> cancelling = guardApi(container->read(clientApiProvider)->cancelOrder(id));
    co_await std::move(cancelling);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    messages.say(tr("clientWithdrawn", language));
  } else {
    logUnlessCancelled(kLogPrefix, "the order was not withdrawn", failure);
    // 409 is tested before the wider isHttpFailure(), so a withdrawal that came too late gets its
    // own text. Failures without an answer are worded by failureText().
    if (refusedWith(failure, 409))
      messages.say(tr("clientWithdrawTooLate", language));
    else if (isHttpFailure(failure))
      messages.say(tr("clientSaveFailed", language));
    else
      messages.say(failureText(language, failure, "clientSaveFailed"));
  }
  // Whatever came of it, what the plant now holds is read again.
  container->invalidate(clientOrderProvider(id));
  // Both variants of the list are dropped, so neither goes on showing the order as it was before
  // the withdrawal.
  container->invalidate(clientOrdersProvider(false));
  container->invalidate(clientOrdersProvider(true));
}

// The order and the zone are taken by value because the coroutine can outlive the click that
// started it.
fw::Task<void> ClientOrderScreen::orderingAgain(ClientOrderScreen* self, ClientOrder order, std::string zone,
                                                fw::LifetimeToken alive) {
  // The router is taken before the wait, as self must not be read after it.
  fw::Router* router = &self->router_;
  fw::Task<bool> asking = showClientOrderRequest(*self, self->container_, *router, std::move(zone), std::move(order));
  const bool sent = co_await std::move(asking);
  // Goes to the client's start page only after a sent request and while the screen still exists;
  // otherwise the user stays where they are.
  if (sent && alive) router->go("/client");
}

}  // namespace app
