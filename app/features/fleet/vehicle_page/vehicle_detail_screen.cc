/*
 * Shows one vehicle's live page and redraws it as the providers it watches change. build() decides
 * whether the body is locked, loading, failed, missing the vehicle or a column of cards, and
 * place() swaps the body's single child. For the column, build() collects what the cards depend on
 * in a Shown value, and showColumn() is skipped while that value equals shown_. The column's slots
 * are made once and refilled, with driverFor_ and trailFor_ keeping two of the cards across
 * position updates. The edit and photo flows carry a lifetime token, since they can still be
 * running when the screen is gone.
 */
#include "features/fleet/vehicle_page/vehicle_detail_screen.h"

#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/centred_column.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/state_view.h>
#include <ui/window_host.h>

#include <chrono>
#include <map>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/mono_coords.h"
#include "components/offline_banner.h"
#include "components/open_in_google_maps_button.h"
#include "components/paper_photo_picker.h"
#include "components/pending_badge.h"
#include "components/pull_list.h"
#include "components/rise_in.h"
#include "components/share_link_sheet.h"
#include "components/stale_bar.h"
#include "components/vehicle_mini_map.h"
#include "data/driver_live/driver_live_providers.h"
#include "data/fleet/driver_file_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/paper_providers.h"
#include "data/gps/gps_providers.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "data/tracking/location_providers.h"
#include "data/vehicle_page/vehicle_place_provider.h"
#include "data/wire/server_error_code.h"
#include "features/documents/document_create_sheet.h"
#include "features/fleet/vehicle_page/vehicle_driver_card.h"
#include "features/fleet/vehicle_page/vehicle_edit_sheet_slot.h"
#include "features/fleet/vehicle_page/vehicle_page_details.h"
#include "features/fleet/vehicle_page/vehicle_page_parts.h"
#include "features/fleet/vehicle_page/vehicle_page_texts.h"
#include "features/fleet/vehicle_page/vehicle_papers_card.h"
#include "features/fleet/vehicle_page/vehicle_place_card.h"
#include "features/fleet/vehicle_page/vehicle_tracker_card.h"
#include "features/trips/driver_trail_card.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kPlayback = "/trips/playback";
constexpr int kContentWidth = 720;
constexpr int kCardGap = 12;
constexpr std::chrono::milliseconds kRiseSteps[] = {std::chrono::milliseconds(0), std::chrono::milliseconds(45),
                                                    std::chrono::milliseconds(90), std::chrono::milliseconds(135)};

// Releases the old content before packing the new, so a slot holds at most one widget. A null
// content leaves the slot empty and hidden, which is how showColumn() drops the state and trail
// parts.
void replaceIn(Gtk::Box& slot, Gtk::Widget* content) {
  fw::ui::releaseChildren(slot);
  if (content) {
    slot.pack_start(*content, Gtk::PACK_SHRINK);
    content->show();
  }
  slot.set_visible(content != nullptr);
}

// Each row's widget name comes from its key: a key of "speed" would give "vehicle-stat-speed".
// Keys therefore have to differ across the lists shown together in the information card.
Gtk::Box& statRows(const std::vector<VehicleStatText>& rows) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  for (const VehicleStatText& row : rows)
    box->pack_start(vehicleStatRow("vehicle-stat-" + row.key, row.label, row.value), Gtk::PACK_SHRINK);
  box->show();
  return *box;
}

// A missing location and one without a fix time both read as the "emptyLocation" text, so the
// formatter is never given an empty time.
std::string fixText(const std::optional<VehicleLocation>& location, const std::string& zone,
                    const std::string& language) {
  if (!location || location->fixTime.empty()) return tr("emptyLocation", language);
  return formatOrgIsolated(location->fixTime, zone, language);
}

}  // namespace

// bar_ is given id_ because the parameter has been moved from by then. Members initialise in the
// order the class declares them, so id_ has to stay declared ahead of bar_.
VehicleDetailScreen::VehicleDetailScreen(fw::ProviderContainer& container, fw::Router& router, std::string vehicleId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(vehicleId)),
      bar_("vehicle-bar", id_, tr("routeBack", container.read(localeProvider))),
      edit_(fw::ui::lucide::pencil, ""),
      share_(fw::ui::lucide::share2, ""),
      playback_(fw::ui::lucide::history, ""),
      ref_(container, [this] { build(); }) {
  set_name("vehicle-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  edit_.set_name("vehicle-edit");
  share_.set_name("vehicle-share");
  playback_.set_name("vehicle-playback");
  edit_.signal_clicked().connect([this] { edit(); });
  share_.signal_clicked().connect(
      [this] { fw::spawn(showShareLinkSheet(*this, container_, id_, title_), "vehicle share: "); });
  playback_.signal_clicked().connect([this] { router_.push(kPlayback, std::any(id_)); });
  for (fw::ui::IconButton* action : {&edit_, &share_, &playback_}) {
    bar_.addAction(*action);
    // Keeps a show_all() on a parent from revealing an action that build() has hidden for lack of
    // a right. The plate line below is protected in the same way.
    action->set_no_show_all(true);
  }
  plate_.set_name("vehicle-bar-plate");
  plate_.set_xalign(0.0f);
  plate_.set_ellipsize(Pango::ELLIPSIZE_END);
  plate_.set_margin_start(16);
  plate_.set_margin_bottom(6);
  applyFixedStyle(plate_, "* { color: " + kVehiclePageGrey.css() + "; font-size: 12px; }");
  plate_.set_no_show_all(true);
  bar_.setBottom(plate_);
  // An edit still in the outbox is shown as waiting, and a page shown without a server says so.
  bar_.addAction(*Gtk::make_managed<PendingBadge>(container_, "vehicles", id_));
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(*Gtk::make_managed<OfflineBanner>(container_), Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  bar_.show();
  body_.show();
  // The first build comes last: it fills in the tooltips, the visibility of the actions and the
  // body, which the lines above leave open.
  ref_.rebuild();
}

VehicleDetailScreen::~VehicleDetailScreen() = default;

namespace {

// The parameters are held in the coroutine's own frame, so the vehicle being edited is a copy that
// later builds cannot change. The token goes along with the bare context pointer because the
// screen may be destroyed while the sheet is open.
fw::Task<void> editFlow(Gtk::Widget* context, fw::ProviderContainer* container, ApiVehicle vehicle,
                        fw::LifetimeToken alive) {
  auto editing = showVehicleEditSheet(context, container, std::move(vehicle), std::move(alive));
  co_await editing;
}

}  // namespace

void VehicleDetailScreen::edit() {
  // vehicle_ is empty until the list holds this id, and is emptied again when the read rights go
  // or the vehicle leaves the list.
  if (!vehicle_) return;
  fw::spawn(editFlow(this, &container_, *vehicle_, lifetime_.token()), "vehicle edit: ");
}

// Works from its parameters alone and touches no member, so a reload that is still waiting does
// not need the screen. The organisation is read once at the start, so the list that is refreshed
// is also the one awaited.
fw::Task<void> VehicleDetailScreen::refresh(fw::ProviderContainer* container, std::string vehicleId) {
  const std::optional<std::string> orgId = container->read(effectiveOrgIdProvider);
  // The list, the position and the place keep what they showed while they reload, and
  // after a reload that fails.
  container->refresh(vehiclesProvider(orgId));
  container->refresh(locationProvider(vehicleId));
  container->invalidate(vehiclePapersProvider(vehicleId));
  container->refresh(vehiclePlaceProvider(vehicleId));
  container->invalidate(installationsProvider(orgId));
  container->invalidate(driverLicensesProvider);
  // Only the vehicle list is awaited, so the pull's task ends when the list settles, even if the
  // position, papers or place are still loading. A failure is logged and goes no further, and the
  // task ends normally.
  try {
    auto reloading = awaitSettled(*container, vehiclesProvider(orgId));
    co_await reloading;
  } catch (...) {
    // The list's own error state shows it.
    fw::logFailure("vehicle page: ", "the vehicles did not reload", std::current_exception());
  }
}

// Sets title_, which the share sheet also receives, as well as the bar. Without a vehicle the id
// stands in for the name, so the bar is not blank while the list loads.
void VehicleDetailScreen::setTitle(const std::optional<ApiVehicle>& vehicle, const std::string& language) {
  (void)language;
  title_ = vehicle ? vehicle->displayName() : id_;
  const std::string name = vehicle ? fw::trimmedText(vehicle->name) : std::string();
  const std::string plate = vehicle ? fw::trimmedText(vehicle->plate) : std::string();
  // The plate gets its own line only when it adds something. Name "Van 3" with plate "AB 123"
  // gives two lines; name and plate both "AB 123", or either one blank after trimming, gives the
  // single title and hides the line.
  if (!name.empty() && !plate.empty() && name != plate) {
    bar_.setTitle(name);
    plate_.set_text(plate);
    plate_.show();
  } else {
    bar_.setTitle(title_);
    plate_.hide();
  }
}

// Replaces the whole body and forgets everything tied to the old one. The slot pointers would
// otherwise point at released widgets, and a kept shown_, driverFor_ or trailFor_ would make a new
// column skip cards it has not built yet. Callers must therefore set the slots after this call,
// not before.
void VehicleDetailScreen::place(State state, Gtk::Widget* content) {
  state_ = state;
  shown_.reset();
  trackerSlot_ = driverSlot_ = stateSlot_ = mapSlot_ = infoSlot_ = trailSlot_ = nullptr;
  driverFor_.reset();
  trailFor_.reset();
  fw::ui::releaseChildren(body_);
  body_.pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
  content->show();
}

// Runs again whenever a watched provider changes, so each branch has to cope with being reached
// many times. The checks go from rights to list to vehicle, and each failed check returns before
// the data behind it is watched: the position and the drivers' phones are not asked for until the
// vehicle is found.
void VehicleDetailScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  edit_.setTooltip(tr("vehEdit", language));
  share_.setTooltip(tr("vehShare", language));
  playback_.setTooltip(tr("pbTitle", language));
  const bool read = ref_.watch(hasOrgPermissionProvider("vehicles.read"));
  const bool readAssigned = ref_.watch(hasOrgPermissionProvider("vehicles.read_assigned"));
  // Either right is enough to see the page. Without both, vehicle_ is cleared so that edit() does
  // nothing, and the title and plate are taken off the bar so that the locked page does not name
  // the vehicle.
  if (!read && !readAssigned) {
    vehicle_.reset();
    bar_.setTitle(tr("fleetTitle", language));
    plate_.hide();
    for (fw::ui::IconButton* action : {&edit_, &share_, &playback_}) action->hide();
    place(State::locked, Gtk::make_managed<fw::ui::StateView>("vehicle-locked", fw::ui::lucide::lock,
                                                              tr("fleetNoPermission", language),
                                                              tr("fleetNoPermissionDesc", language)));
    return;
  }
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  const auto vehicles = ref_.watch(vehiclesProvider(orgId));
  const auto list = vehicles.valueOrNull();
  // The list computes again after every synchronised change of the vehicles: the page
  // stays as it is meanwhile, rather than blinking to loading and building its cards,
  // and asking for their papers and place, once more.
  if (!list && !vehicles.hasError() && state_ == State::column) return;
  std::optional<ApiVehicle> vehicle;
  if (list)
    for (const ApiVehicle& v : *list)
      if (v.id == id_) {
        vehicle = v;
        break;
      }
  vehicle_ = vehicle;
  setTitle(vehicle, language);
  const bool mayUpdate = ref_.watch(hasOrgPermissionProvider("vehicles.update"));
  const bool hasEditSheet = static_cast<bool>(ref_.watch(vehicleEditSheetProvider));
  // Editing needs a vehicle to edit, the update right and a registered edit sheet. Sharing and
  // playback depend only on their own rights, so they can be offered while the list is still
  // loading.
  edit_.set_visible(vehicle && mayUpdate && hasEditSheet);
  share_.set_visible(ref_.watch(hasOrgPermissionProvider("fleet.share.manage")));
  playback_.set_visible(canOpenRoute(ref_, kPlayback));

  if (!list) {
    if (vehicles.hasError()) {
      // The state check keeps the existing widget through repeated builds. The name is then set on
      // the body's first child, which works because place() leaves exactly one there.
      if (state_ != State::error)
        place(State::error, Gtk::make_managed<LiveError>(
                                container_, [this, orgId] { container_.invalidate(vehiclesProvider(orgId)); }));
      body_.get_children().front()->set_name("vehicle-error");
    } else if (state_ != State::loading) {
      place(State::loading, Gtk::make_managed<LiveLoading>(container_));
      body_.get_children().front()->set_name("vehicle-loading");
    }
    return;
  }
  // The list has loaded but has no entry with this id, which is a different case from a failed
  // load and offers no retry.
  if (!vehicle) {
    if (state_ != State::missing) {
      place(State::missing, Gtk::make_managed<LiveEmpty>(container_, "notFound"));
      body_.get_children().front()->set_name("vehicle-not-found");
    }
    return;
  }

  Shown shown;
  shown.language = language;
  shown.zone = ref_.watch(orgTimezoneProvider);
  shown.vehicle = *vehicle;
  const auto location = ref_.watch(locationProvider(id_));
  // A failed reload keeps the last known position on the page (under the stale bar), as
  // the list does, rather than reading "no position yet".
  if (const auto known = location.valueOrNull()) lastKnown_ = *known;
  shown.location = location.hasError() ? lastKnown_ : location.valueOrNull();
  shown.locationHasError = location.hasError();
  // The code is kept apart from the error flag because showColumn() treats "no_fix" and
  // "not_mapped" differently from other failures.
  if (location.hasError()) shown.locationErrorCode = serverErrorCode(location.exception());
  const auto phones = ref_.watch(driverLiveProvider(orgId));
  if (const auto live = phones.valueOrNull()) {
    // The phone is looked up by vehicle id. With no match, or while the drivers are still loading,
    // shown.phone stays empty and the page has no driver trail.
    const auto byVehicle = indexDriversByVehicle(*live);
    if (const auto found = byVehicle.find(vehicle->id); found != byVehicle.end()) shown.phone = found->second;
  }
  // Someone who may read only assigned vehicles, and may not update them, gets the page without
  // the rate rows.
  shown.rates = read || mayUpdate;
  // Many provider changes leave the page's content as it was. Comparing the whole Shown avoids
  // rebuilding the map and the cards for those, so anything new that the cards display has to
  // become part of Shown, or its changes will not be drawn.
  if (state_ == State::column && shown_ == shown) return;
  showColumn(shown);
}

// Works in two steps: the frame with its six slots is made only on entering the column state, then
// the slots are filled on every call. Keeping the frame keeps the scroll position and stops the
// cards from rising in again on each update.
void VehicleDetailScreen::showColumn(const Shown& shown) {
  if (state_ != State::column) {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_name("vehicle-scroller");
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    reloadWhenPulled(*scroller, [this] { fw::spawn(refresh(&container_, id_), "vehicle page pull: "); });
    auto* column = Gtk::make_managed<fw::ui::CentredColumn>(kContentWidth, kCardGap);
    column->set_name("vehicle-column");
    column->set_margin_start(16);
    column->set_margin_end(16);
    column->set_margin_top(12);
    column->set_margin_bottom(32);
    std::array<Gtk::Box*, 6> slots{};
    for (Gtk::Box*& slot : slots) slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kCardGap);
    // Tracker, driver, then the place, the location's state, map, information and the
    // driver's trail: the four cards rise in one after the other. The place card follows
    // its place itself.
    const std::array<std::optional<std::size_t>, 6> rise = {0, 1, std::nullopt, 2, 3, std::nullopt};
    for (std::size_t i = 0; i < slots.size(); ++i) {
      Gtk::Widget* part = slots[i];
      // Only slots with a step are wrapped. Slot 3, the map, has step 2 and so starts after 90 ms;
      // slot 4, the information, has step 3 and starts after 135 ms. The state and trail slots
      // appear at once.
      if (rise[i]) part = Gtk::make_managed<RiseIn>(*slots[i], kRiseSteps[*rise[i]]);
      // The place and papers cards go in ahead of slot 2, between the driver and the location's
      // state. They have no slot, so a new Shown does not rebuild them.
      if (i == 2) {
        column->pack_start(*Gtk::make_managed<VehiclePlaceCard>(container_, id_), Gtk::PACK_SHRINK);
        column->pack_start(*Gtk::make_managed<VehiclePapersCard>(container_, id_), Gtk::PACK_SHRINK);
      }
      column->pack_start(*part, Gtk::PACK_SHRINK);
      part->show();
      // An empty slot must stay hidden through a show_all() on a parent; replaceIn() alone decides
      // when it is visible.
      slots[i]->set_no_show_all(true);
    }
    scroller->add(*column);
    column->show();
    // Has to come before the slot pointers are assigned, because place() sets them all to null.
    place(State::column, scroller);
    trackerSlot_ = slots[0];
    driverSlot_ = slots[1];
    stateSlot_ = slots[2];
    mapSlot_ = slots[3];
    infoSlot_ = slots[4];
    trailSlot_ = slots[5];
    // With no phone, trailFor_ and the wanted driver are both empty, so the comparison at the end
    // would leave this slot alone. It is hidden here for that case.
    replaceIn(*trailSlot_, nullptr);
  }
  shown_ = shown;
  const std::string& language = shown.language;
  const ApiVehicle& vehicle = shown.vehicle;
  // An error counts as a failed location only when there is no earlier position to fall back on.
  const bool locationFailed = shown.locationHasError && !shown.location;
  // Without a device and without a position there is nothing to see on the map or follow.
  const bool hasPosition = shown.location && shown.location->hasPosition();
  // "no_fix" counts as having a tracker that has not reported a position yet. A vehicle with no
  // device and the code "not_mapped" gives true, and the page drops the map, the live rows and the
  // failure message; the same vehicle with "no_fix" gives false and keeps them.
  const bool noTracker = !vehicle.device && !hasPosition && shown.locationErrorCode != "no_fix";

  replaceIn(*trackerSlot_,
            Gtk::make_managed<VehicleTrackerCard>(container_, router_, vehicle, shown.location, noTracker));
  // The driver card keeps its sheets open while the position moves.
  if (driverFor_ != vehicle) {
    // The whole vehicle is compared, not just its id, so an edited record does rebuild the card
    // while a new position does not.
    driverFor_ = vehicle;
    replaceIn(*driverSlot_, Gtk::make_managed<VehicleDriverCard>(container_, router_, vehicle));
  }

  // The two cases exclude each other, since one needs a location and the other needs none. The box
  // is made only when one of them holds; otherwise the null pointer makes replaceIn() hide the
  // slot.
  const bool staleOver = shown.locationHasError && shown.location;
  const bool failureShown = locationFailed && !noTracker;
  Gtk::Box* state =
      staleOver || failureShown ? Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kCardGap) : nullptr;
  if (staleOver) {
    auto* stale = Gtk::make_managed<StaleBar>(container_, fixText(shown.location, shown.zone, language));
    stale->set_name("vehicle-stale");
    state->pack_start(*stale, Gtk::PACK_SHRINK);
  }
  if (failureShown) {
    // A vehicle that is not mapped or has no fix gets a plain empty text, because asking again
    // would not change it at once. Other codes get an error whose retry invalidates the position,
    // which leads back here through build().
    Gtk::Widget* failure = nullptr;
    if (shown.locationErrorCode == "not_mapped")
      failure = Gtk::make_managed<LiveEmpty>(container_, "notMapped");
    else if (shown.locationErrorCode == "no_fix")
      failure = Gtk::make_managed<LiveEmpty>(container_, "emptyLocation");
    else
      failure = Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(locationProvider(id_)); });
    failure->set_name("vehicle-location-state");
    state->pack_start(*failure, Gtk::PACK_SHRINK);
  }
  if (state) state->show_all();
  replaceIn(*stateSlot_, state);

  replaceIn(*mapSlot_, &mapCard(shown, noTracker));
  replaceIn(*infoSlot_, &infoCard(shown, noTracker));
  // The trail keeps its period while the same driver's phone moves.
  const std::optional<std::string> trailDriver =
      shown.phone ? std::optional<std::string>(shown.phone->driverId) : std::nullopt;
  // Compares driver ids only. When the phone is no longer listed the wanted driver is empty, which
  // clears and hides the slot.
  if (trailFor_ != trailDriver) {
    trailFor_ = trailDriver;
    replaceIn(*trailSlot_,
              trailDriver ? Gtk::make_managed<DriverTrailCard>(container_, *trailDriver, shown.phone->name) : nullptr);
  }
}

// Builds a new card on every redraw. With noTracker the map and the tracking button are left out,
// while the file and photo buttons remain, as they do not need a position.
Gtk::Widget& VehicleDetailScreen::mapCard(const Shown& shown, bool noTracker) {
  const std::string& language = shown.language;
  auto* card = Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 10);
  card->set_name("vehicle-map-card");
  const bool hasPosition = shown.location && shown.location->hasPosition();
  if (!noTracker) {
    VehicleMiniMap::Inputs inputs;
    // Without a position the map opens on the default coordinates and gets no marker, so it does
    // not suggest that the vehicle is there. A stale position still gets its marker, with the last
    // flag false.
    inputs.center = hasPosition ? fw::map::LatLng{shown.location->latitude, shown.location->longitude}
                                : fw::map::LatLng{kDefaultLatitude, kDefaultLongitude};
    if (hasPosition)
      inputs.markers.push_back(
          MiniMapMarker{shown.location->latitude, shown.location->longitude, !shown.location->stale});
    inputs.height = kMapHeight;
    inputs.zoom = kMapZoom;
    auto* map = Gtk::make_managed<VehicleMiniMap>(container_, std::move(inputs));
    card->pack_start(*map, Gtk::PACK_SHRINK);
    auto* track = Gtk::make_managed<fw::ui::ActionButton>(tr("trackBtn", language), fw::ui::ActionButton::Kind::filled,
                                                          fw::ui::lucide::navigation);
    track->set_name("vehicle-track");
    track->signal_clicked().connect([this, id = shown.vehicle.id] {
      // An empty result from recordRoute() means there is no route to open for this id, and the
      // click then does nothing.
      if (const std::string route = recordRoute("/vehicles/", id, "/live"); !route.empty()) router_.push(route);
    });
    card->pack_start(*track, Gtk::PACK_SHRINK);
  }
  auto* file = Gtk::make_managed<fw::ui::ActionButton>(tr("vfOpen", language), fw::ui::ActionButton::Kind::outlined,
                                                       fw::ui::lucide::fileText);
  file->set_name("vehicle-open-file");
  file->signal_clicked().connect([this] {
    if (const std::string route = recordRoute("/vehicles/", id_, "/file"); !route.empty()) router_.push(route);
  });
  card->pack_start(*file, Gtk::PACK_SHRINK);
  auto* attach = Gtk::make_managed<fw::ui::ActionButton>(tr("docsAttachPhoto", language),
                                                         fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::camera);
  attach->set_name("vehicle-attach-photo");
  attach->signal_clicked().connect([this] { fw::spawn(attachPhoto(this), "vehicle photo: "); });
  card->pack_start(*attach, Gtk::PACK_SHRINK);
  card->show_all();
  return *card;
}

// Copies the container pointer, organisation and vehicle id before the first wait, because self
// may be gone once the camera returns. After that wait, self is used only once the token has been
// checked.
fw::Task<void> VehicleDetailScreen::attachPhoto(VehicleDetailScreen* self) {
  fw::ProviderContainer* container = &self->container_;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::optional<std::string> orgId = container->read(effectiveOrgIdProvider);
  // The document sheet needs an organisation, so without one the camera is not opened at all.
  if (!orgId || orgId->empty()) co_return;
  const std::string vehicleId = self->id_;
  std::vector<std::string> photos;
  try {
    fw::Task<std::vector<std::string>> taking = container->read(paperPhotoPickerProvider)(fw::ImageSource::camera);
    photos = co_await std::move(taking);
  } catch (...) {
    logUnlessCancelled("vehicle photo: ", "taking the photo failed", std::current_exception());
    // The container is still used for the message's language, but finding the window host needs
    // the screen itself, so this check has to come first.
    if (!alive) co_return;
    if (fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self))
      host->snackBars().showMessage(tr("docsPhotoFailed", container->read(localeProvider)));
    co_return;
  }
  // No photo taken ends the flow without a message. Otherwise only the first photo is handed to
  // the sheet.
  if (photos.empty() || !alive) co_return;
  fw::Task<bool> recording = showDocumentCreateSheet(*self, *container, *orgId, "vehicle", vehicleId, {}, std::nullopt,
                                                     std::nullopt, false, photos.front());
  co_await std::move(recording);
}

// Stacks the parts that the data allows: position sources, coordinates with address and map link,
// live rows, identity, rates and telemetry. The identity rows are the one part added without a
// condition.
Gtk::Widget& VehicleDetailScreen::infoCard(const Shown& shown, bool noTracker) {
  const std::string& language = shown.language;
  auto* card = Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 10);
  card->set_name("vehicle-info-card");
  const auto& location = shown.location;
  const bool hasPosition = location && location->hasPosition();
  // A phone at 0, 0 counts as having no position. One zero is not enough: latitude 0 with
  // longitude 9.5 is still listed.
  const bool phoneListed = shown.phone && (shown.phone->latitude != 0 || shown.phone->longitude != 0);
  if (hasPosition || phoneListed) {
    // A location without coordinates is not passed on as the truck's position, so the phone can be
    // shown on its own.
    const std::optional<VehicleLocation> truck = hasPosition ? location : std::nullopt;
    card->pack_start(*Gtk::make_managed<VehiclePositionSources>(language, shown.zone, truck, shown.phone,
                                                                compareDriverToTruck(shown.phone, location)),
                     Gtk::PACK_SHRINK);
  }
  // Follows the position's own stale flag, whereas the bar in the state slot follows a failed
  // reload. Both can be on the page at once.
  if (location && location->stale) {
    auto* stale = Gtk::make_managed<StaleBar>(container_, fixText(location, shown.zone, language));
    stale->set_name("vehicle-info-stale");
    card->pack_start(*stale, Gtk::PACK_SHRINK);
  }
  if (hasPosition) {
    auto* coords = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    coords->set_name("vehicle-coords");
    auto* label = Gtk::make_managed<Gtk::Label>(tr("poiCoords", language));
    label->set_xalign(0.0f);
    applyFixedStyle(*label, "* { color: " + kVehiclePageGrey.css() + "; }");
    coords->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
    coords->pack_end(*Gtk::make_managed<MonoCoords>(location->latitude, location->longitude), Gtk::PACK_SHRINK);
    card->pack_start(*coords, Gtk::PACK_SHRINK);
    card->pack_start(*Gtk::make_managed<DetailAddressRow>(container_, location->latitude, location->longitude),
                     Gtk::PACK_SHRINK);
    auto* maps = Gtk::make_managed<OpenInGoogleMapsButton>(container_, location->latitude, location->longitude);
    maps->set_halign(Gtk::ALIGN_START);
    card->pack_start(*maps, Gtk::PACK_SHRINK);
  }
  if (!noTracker) card->pack_start(statRows(vehicleLiveRows(location, language)), Gtk::PACK_SHRINK);
  card->pack_start(statRows(vehicleIdentityRows(shown.vehicle, language)), Gtk::PACK_SHRINK);
  if (shown.rates) card->pack_start(statRows(vehicleRateRows(shown.vehicle, language)), Gtk::PACK_SHRINK);
  // Telemetry texts are worked out first so that a location with nothing to show adds no empty
  // section.
  if (location && telemetryTexts(*location, language).shown)
    card->pack_start(*Gtk::make_managed<VehicleTelemetryDetails>(*location, language), Gtk::PACK_SHRINK);
  card->show_all();
  return *card;
}

}  // namespace app
