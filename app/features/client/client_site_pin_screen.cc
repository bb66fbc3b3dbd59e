/*
 * Edits one customer site on a form with a map; an empty siteId_ means a new site. build() follows
 * the language and the sites list, seed() copies the stored values in once, and the touched flags
 * record what the customer changed before that. refresh() derives which buttons can be pressed
 * from the shared state, and refreshPin() does the same for the marker. Position, contact import
 * and saving run as coroutines that hold a lifetime token and check it after a wait before they
 * use the screen again. A finished save refreshes the lists, calls onSaved_ and then leaves.
 */
#include "features/client/client_site_pin_screen.h"

#include <async/spawn.h>
#include <router/router.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/style_class.h>

#include <exception>
#include <stdexcept>

#include "base/api/api_failure.h"
#include "base/api/guard_api.h"
#include "base/build/build_settings.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/map_attribution.h"
#include "components/map_tiles_provider.h"
#include "components/modal_closed.h"
#include "components/pick_phone_number.h"
#include "components/position_source_provider.h"
#include "components/site_circles_layer_provider.h"
#include "data/client/client_providers.h"
#include "features/client/client_messages.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "client site: ";
// Used for the marker's box and for its glyph, so the icon fills the box.
constexpr double kMarkerSize = 48;
constexpr int kNameLimit = 160;
constexpr int kContactLimit = 160;
constexpr int kPhoneLimit = 40;

}  // namespace

// Both refresh() and save() ask this, so the button and the action follow one rule. With a pin and
// no save running, a new site named "  " is refused because the trimmed name is empty, while a
// seeded existing site passes whatever the name holds.
bool ClientSitePinScreen::canSave(bool isNew, bool hasPin, bool saving, bool seeded, const std::string& name) {
  if (!hasPin || saving) return false;
  return isNew ? !fw::trimmedText(name).empty() : seeded;
}

// The order of the members matters: lifetime_ is declared last and so destroyed first, which ends
// the tokens before any widget goes. build() needs the finished widgets and is first run by the
// rebuild() at the end of the body.
ClientSitePinScreen::ClientSitePinScreen(fw::ProviderContainer& container, fw::Router& router,
                                         std::optional<std::string> siteId, Saved onSaved)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      siteId_(std::move(siteId)),
      onSaved_(std::move(onSaved)),
      language_(container.read(localeProvider)),
      bar_("client-site-bar", "", tr("routeBack", language_)),
      name_("client-site-name", tr("clientSiteName", language_)),
      contact_("client-site-contact", tr("clientSiteContact", language_)),
      phone_("client-site-phone", tr("clientSitePhone", language_)),
      import_(fw::ui::lucide::contact, tr("phoneImportTitle", language_)),
      locateIcon_(fw::ui::lucide::locateFixed),
      save_(tr("clientSave", language_), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::check),
      ref_(container, [this] { build(); }) {
  set_name("client-site-pin");
  bar_.showBack(true);
  bar_.signalBack().connect([this] { leave(); });
  pack_start(bar_, Gtk::PACK_SHRINK);

  body_.set_margin_start(16);
  body_.set_margin_end(16);
  body_.set_margin_top(12);
  name_.setMaxLength(kNameLimit);
  name_.showCounter(false);
  // Without this flag the show_all_children() below would reveal the name field for an existing
  // site, whose name is not edited here.
  name_.set_no_show_all(true);
  name_.set_visible(!siteId_);
  name_.signalChanged().connect([this] { refresh(); });
  body_.pack_start(name_, Gtk::PACK_SHRINK);

  contact_.setMaxLength(kContactLimit);
  contact_.showCounter(false);
  contact_.entry().set_input_hints(Gtk::INPUT_HINT_UPPERCASE_WORDS);
  // seed() raises filling_ while it writes, so that its own text does not count as the customer's
  // edit.
  contact_.signalChanged().connect([this] {
    if (!filling_) contactTouched_ = true;
  });
  phone_.setMaxLength(kPhoneLimit);
  phone_.showCounter(false);
  phone_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  phone_.signalChanged().connect([this] {
    if (!filling_) phoneTouched_ = true;
  });
  import_.set_name("client-site-phone-import");
  import_.set_valign(Gtk::ALIGN_END);
  import_.signal_clicked().connect([this] { importPhone(); });
  phoneBox_.pack_start(phone_, Gtk::PACK_EXPAND_WIDGET);
  phoneBox_.pack_start(import_, Gtk::PACK_SHRINK);
  contactRow_.set_homogeneous(true);
  contactRow_.pack_start(contact_, Gtk::PACK_EXPAND_WIDGET);
  contactRow_.pack_start(phoneBox_, Gtk::PACK_EXPAND_WIDGET);
  body_.pack_start(contactRow_, Gtk::PACK_SHRINK);

  hint_.set_name("client-site-hint");
  hint_.set_xalign(0);
  hint_.set_line_wrap(true);
  applyFixedStyle(hint_, "label { color: #6B7280; }");
  body_.pack_start(hint_, Gtk::PACK_SHRINK);

  retry_.set_name("client-site-retry");
  retry_.set_no_show_all(true);
  // build() watches this provider for an existing site, so invalidating it loads the list again
  // and brings the result back through build().
  retry_.signal_clicked().connect([this] { container_.invalidate(clientSitesProvider); });
  body_.pack_start(retry_, Gtk::PACK_SHRINK);

  map_.set_name("client-site-map");
  map_.setBackground(fw::map::Rgba::hex(0xE0E0E0));
  map_.setTiles(container.read(mapTilesProvider(MapTilesKey{false, buildSettings().clientAppId})));
  MapAttribution(false).applyTo(map_, container);
  if (auto circles = container.read(siteCirclesLayerProvider)) map_.addLayer(circles);
  // The layer is kept as a member so that refreshPin() can swap its markers without touching the
  // map's other layers.
  pinLayer_ = std::make_shared<fw::map::MarkerLayer>();
  map_.addLayer(pinLayer_);
  map_.signalTap().connect([this](fw::map::LatLng point) { choose(point); });
  map_.moveTo(kDefaultCenter, kZoomUnpinned);
  map_.set_vexpand(true);
  body_.pack_start(map_, Gtk::PACK_EXPAND_WIDGET);

  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(body_);
  scroller_.signal_size_allocate().connect([this](Gtk::Allocation& allocation) { layOut(allocation.get_height()); });
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);

  buttons_.set_margin_start(16);
  buttons_.set_margin_end(16);
  buttons_.set_margin_top(8);
  buttons_.set_margin_bottom(16);
  locate_.set_name("client-site-locate");
  locate_.get_style_context()->add_class(fw::ui::style::outlined);
  locateContent_.set_halign(Gtk::ALIGN_CENTER);
  locateContent_.pack_start(locateIcon_, Gtk::PACK_SHRINK);
  locateContent_.pack_start(locateSpinner_, Gtk::PACK_SHRINK);
  locateContent_.pack_start(locateLabel_, Gtk::PACK_SHRINK);
  locate_.add(locateContent_);
  locate_.signal_clicked().connect([this] { useMyLocation(); });
  buttons_.pack_start(locate_, Gtk::PACK_SHRINK);
  save_.set_name("client-site-save");
  save_.signal_clicked().connect([this] { save(); });
  buttons_.pack_start(save_, Gtk::PACK_SHRINK);
  pack_start(buttons_, Gtk::PACK_SHRINK);

  show_all_children();
  // Set after show_all_children(), which has just shown the spinner: hide() takes that back, and
  // the flag keeps a later show_all() from a parent from showing it while no position is being
  // sought.
  locateSpinner_.set_no_show_all(true);
  locateSpinner_.hide();
  ref_.rebuild();
}

// Runs on each allocation of the scroller. The height is recorded before the idle call is queued,
// so repeated allocations of the same height queue nothing more; the initial -1 lets the first one
// through.
void ClientSitePinScreen::layOut(int height) {
  if (height == laidOutHeight_) return;
  laidOutHeight_ = height;
  // Changing size requests inside an allocation would lay the page out again in the
  // middle of it: the change waits for the loop.
  Glib::signal_idle().connect_once([this, height, alive = lifetime_.token()] {
    if (!alive) return;
    // At 379 the page is compact: the map asks for 240 and the body takes its natural height, so
    // the page scrolls. At 380 the body asks for the whole 380 and the expanding map takes what
    // the fields leave. A request of -1 means the natural size.
    compact_ = height < kCompactHeight;
    map_.set_size_request(-1, compact_ ? kCompactMapHeight : -1);
    body_.set_size_request(-1, compact_ ? -1 : height);
  });
}

void ClientSitePinScreen::build() {
  language_ = ref_.watch(localeProvider);
  if (siteId_) {
    const auto sites = ref_.watch(clientSitesProvider);
    // An error beside an earlier value does not count as failed, since the site can still be found
    // in that value.
    listFailed_ = sites.hasError() && !sites.hasValue();
    site_.reset();
    // value_or() returns the vector by value, and the loop keeps that temporary alive. site_ is a
    // copy, so it stays valid after the loop.
    for (const ClientSite& site : sites.valueOrNull().value_or(std::vector<ClientSite>{}))
      if (site.id == *siteId_) site_ = site;
    // Seeding happens once; later refreshes of the list update the title through site_ but leave
    // the fields and the pin alone.
    if (site_ && !seeded_) seed(*site_);
  }
  bar_.setTitle(!siteId_ ? tr("clientNewSite", language_) : site_ ? site_->name : tr("clientPinSite", language_));
  name_.setLabel(tr("clientSiteName", language_));
  contact_.setLabel(tr("clientSiteContact", language_));
  phone_.setLabel(tr("clientSitePhone", language_));
  import_.set_tooltip_text(tr("phoneImportTitle", language_));
  hint_.set_text(tr("clientPinHint", language_));
  retry_.set_label(tr("clientRetry", language_));
  locateLabel_.set_text(tr("clientUseMyLocation", language_));
  save_.setLabel(tr("clientSave", language_));
  // The camera is placed once, and for an existing site only after the seed. While the list loads
  // nothing moves; the build that seeds a stored point then goes there at zoom 16, or to the
  // default centre at 11 without one. Later builds leave the customer's view where it is.
  if (!cameraPlaced_ && (!siteId_ || seeded_)) {
    cameraPlaced_ = true;
    map_.moveTo(pin_.value_or(kDefaultCenter), pin_ ? kZoomPinned : kZoomUnpinned);
  }
  refresh();
}

// Expects to be called once, from build(), before the camera check there, which relies on both
// seeded_ and pin_.
void ClientSitePinScreen::seed(const ClientSite& site) {
  seeded_ = true;
  filling_ = true;
  // Only what the customer has not touched yet: a pin set or a field typed during the
  // load stays.
  if (!pinTouched_) pin_ = site.point();
  if (!contactTouched_) contact_.setText(site.contactName.value_or(""));
  if (!phoneTouched_) phone_.setText(site.contactPhone.value_or(""));
  filling_ = false;
  // A pin the customer chose during the load is already in view, so build() must not move the
  // camera away from it.
  if (pinTouched_) cameraPlaced_ = true;
  refreshPin();
}

// Call this after changing saving_, locating_, pin_, seeded_ or the name. The contact and phone
// fields do not call it because saving does not depend on their content.
void ClientSitePinScreen::refresh() {
  retry_.set_visible(siteId_ && !seeded_ && listFailed_);
  import_.set_sensitive(!saving_);
  locate_.set_sensitive(!locating_);
  save_.set_sensitive(canSave(!siteId_, pin_.has_value(), saving_, seeded_, name_.text().raw()));
}

void ClientSitePinScreen::refreshPin() {
  std::vector<fw::map::MapMarker> markers;
  if (pin_) {
    fw::map::MapMarker marker;
    marker.id = "client-site-pin";
    marker.position = *pin_;
    marker.size = {kMarkerSize, kMarkerSize};
    // The anchor is the middle of the bottom edge: in the box of 48 by 48 the point (24, 48) lies
    // on the position, so the tip of the pin marks the site.
    marker.anchor = {0.5, 1};
    marker.glyph = fw::ui::lucide::mapPin;
    marker.glyphSize = kMarkerSize;
    marker.glyphColor = fw::map::Rgba::hex(0xFF5722);
    marker.label = tr("clientPinSite", language_);
    markers.push_back(std::move(marker));
  }
  // Without a pin the list is empty, which clears the layer.
  pinLayer_->setMarkers(std::move(markers));
  map_.queue_draw();
  refresh();
}

void ClientSitePinScreen::choose(fw::map::LatLng point) {
  pin_ = point;
  // Makes a seed that arrives later keep this pin.
  pinTouched_ = true;
  refreshPin();
}

void ClientSitePinScreen::useMyLocation() {
  // One search at a time; locate() lowers the flag again when it ends with the screen still there.
  if (locating_) return;
  locating_ = true;
  locateIcon_.hide();
  locateSpinner_.show();
  locateSpinner_.start();
  refresh();
  fw::spawn(locate(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> ClientSitePinScreen::locate(ClientSitePinScreen* self, fw::LifetimeToken alive) {
  // Taken before the first wait, because a failure may have to be reported after the screen has
  // gone.
  const ClientMessages messages(*self);
  const std::string language = self->language_;
  std::exception_ptr failure;
  try {
    const PositionSource source = self->container_.read(positionSourceProvider);
    const bool granted = co_await source.requestPermission();
    if (!alive) co_return;
    // A refusal is thrown so that it takes the same path as a failed reading: one message, then
    // the button is restored.
    if (!granted) throw std::runtime_error("location not granted");
    const fw::map::LatLng position = co_await source.currentPosition();
    if (!alive) co_return;
    self->choose(position);
    // Counts as the one placement, so a build that follows does not move the map away from the
    // position found.
    self->cameraPlaced_ = true;
    self->map_.moveTo(position, kZoomLocated);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "no position", failure);
    messages.say(failureText(language, failure, "clientLocationFailed"));
  }
  if (!alive) co_return;
  self->locating_ = false;
  self->locateSpinner_.stop();
  self->locateSpinner_.hide();
  self->locateIcon_.show();
  self->refresh();
}

void ClientSitePinScreen::importPhone() {
  if (saving_) return;
  fw::spawn(importing(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> ClientSitePinScreen::importing(ClientSitePinScreen* self, fw::LifetimeToken alive) {
  fw::Task<std::optional<PickedContact>> picking = pickPhoneNumberFromDevice(*self, self->container_);
  const std::optional<PickedContact> contact = co_await std::move(picking);
  // A cancelled choice leaves both fields as they were.
  if (!contact || !alive) co_return;
  // filling_ is not raised here, so an imported number counts as the customer's own and a late
  // seed does not replace it.
  self->phone_.setText(contact->phone);
  // The picked name only fills a blank contact: "  " is replaced, a name already typed stays.
  if (fw::trimmedText(self->contact_.text().raw()).empty() && !contact->name.empty())
    self->contact_.setText(contact->name);
}

void ClientSitePinScreen::save() {
  // Checked again here and not only through the button, because sending() dereferences pin_
  // without a test of its own.
  if (!canSave(!siteId_, pin_.has_value(), saving_, seeded_, name_.text().raw())) return;
  saving_ = true;
  refresh();
  fw::spawn(sending(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> ClientSitePinScreen::sending(ClientSitePinScreen* self, fw::LifetimeToken alive) {
  const ClientMessages messages(*self);
  const std::string language = self->language_;
  fw::ProviderContainer* container = &self->container_;
  std::shared_ptr<ClientApi> api = container->read(clientApiProvider);
  // An existing site sends no name; a new one sends the text as typed, not trimmed.
  const std::optional<std::string> name = self->siteId_ ? std::nullopt : std::optional(self->name_.text().raw());
  std::optional<ClientSite> saved;
  std::exception_ptr failure;
  try {
    fw::Task<ClientSite> saving = guardApi(
        api->saveSite(self->siteId_, name, *self->pin_, self->contact_.text().raw(), self->phone_.text().raw()));
    saved = co_await std::move(saving);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the site was not saved", failure);
    messages.say(failureText(language, failure, "clientSaveFailed"));
    if (!alive) co_return;
    // Lowering the flag lets the customer send again, with the fields and the pin still in place.
    self->saving_ = false;
    self->refresh();
    co_return;
  }
  // The site is stored by now even if the screen has closed, so the lists are refreshed before the
  // token is checked, through the local container pointer.
  container->invalidate(clientSitesProvider);
  container->invalidate(clientOrdersProvider(false));
  messages.say(tr("clientSaved", language));
  if (!alive) co_return;
  self->saving_ = false;
  // The callback runs from a copy because it may destroy the screen, and onSaved_ with it, while
  // it is still running. For the same reason the token is checked once more before leave().
  Saved done = self->onSaved_;
  if (done) done(*saved);
  if (alive) self->leave();
}

void ClientSitePinScreen::leave() {
  // Opened over a sheet it sits in a modal layer of its own; from a route, on the stack.
  if (auto* layer = enclosingModal(*this))
    layer->close();
  else
    router_.pop();
}

}  // namespace app
