/*
 * Follows one trip on a map, with a card for the arrival estimate. armTimer() invalidates the
 * trip's provider at a fixed interval, and build(), which watches it, redraws the markers and the
 * card from the new value. Until a first value exists a spinner or an error with a retry takes the
 * map's place. The camera is placed once, then fitted once to both points by fitSoon() as soon as
 * truck and site are known; after that the view is left to the customer.
 */
#include "features/client/client_track_screen.h"

#include <log/debug_log.h>
#include <map/lat_lng_bounds.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include <exception>

#include "base/build/build_settings.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/map_attribution.h"
#include "components/map_tiles_provider.h"
#include "components/site_circles_layer_provider.h"
#include "data/client/client_display.h"
#include "data/client/client_providers.h"
#include "data/wire/decimal_text.h"
#include "features/client/client_eta_view.h"
#include "features/client/client_timers.h"

namespace app {

namespace {

constexpr double kPinSize = 44;

fw::map::MapMarker sitePin(fw::map::LatLng at) {
  fw::map::MapMarker marker;
  marker.id = "client-track-site";
  marker.position = at;
  marker.size = {kPinSize, kPinSize};
  // The bottom middle of the box, (22, 44) of 44 by 44, sits on the site.
  marker.anchor = {0.5, 1};
  marker.glyph = fw::ui::lucide::mapPin;
  marker.glyphSize = kPinSize;
  marker.glyphColor = fw::map::Rgba::hex(0xFF5722);
  return marker;
}

// Only the disc behind the truck icon. It shares its position, its size and the default anchor
// with truckGlyph(), so the two stay centred on each other.
fw::map::MapMarker truckPin(fw::map::LatLng at) {
  fw::map::MapMarker marker;
  marker.id = "client-track-truck";
  marker.position = at;
  marker.size = {kPinSize, kPinSize};
  marker.draw = [](const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box) {
    // With a box of 44 the circle has its centre at (22, 22) and a radius of 22. Cairo takes
    // colours from 0 to 1, hence the division: 0x96 is 150, about 0.59.
    cr->arc(box.width / 2, box.height / 2, box.width / 2, 0, 2 * G_PI);
    cr->set_source_rgb(0x00 / 255.0, 0x96 / 255.0, 0x88 / 255.0);
    cr->fill();
  };
  return marker;
}

fw::map::MapMarker truckGlyph(fw::map::LatLng at) {
  fw::map::MapMarker marker;
  marker.id = "client-track-truck-glyph";
  marker.position = at;
  marker.size = {kPinSize, kPinSize};
  marker.glyph = fw::ui::lucide::truck;
  // Smaller than the box of 44, which leaves 10 of the disc on each side.
  marker.glyphSize = 24;
  marker.glyphColor = fw::map::Rgba::hex(0xFFFFFF);
  return marker;
}

}  // namespace

ClientTrackScreen::ClientTrackScreen(fw::ProviderContainer& container, fw::Router& router, std::string tripId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      tripId_(std::move(tripId)),
      language_(container.read(localeProvider)),
      bar_("client-track-bar", tr("clientTrack", language_), tr("routeBack", language_)),
      ref_(container, [this] { build(); }) {
  set_name("client-track");
  bar_.showBack(true);
  bar_.signalBack().connect([this] { router_.pop(); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  // state_ and overlay_ take turns in the same space. Both opt out of show_all so that only
  // build() decides which one is visible.
  state_.set_no_show_all(true);
  pack_start(state_, Gtk::PACK_EXPAND_WIDGET);

  map_.set_name("client-track-map");
  map_.setBackground(fw::map::Rgba::hex(0xE0E0E0));
  map_.setTiles(container.read(mapTilesProvider(MapTilesKey{false, buildSettings().clientAppId})));
  MapAttribution(false).applyTo(map_, container);
  if (auto circles = container.read(siteCirclesLayerProvider)) map_.addLayer(circles);
  pins_ = std::make_shared<fw::map::MarkerLayer>();
  map_.addLayer(pins_);
  map_.moveTo(kDefaultCenter, kZoom);
  overlay_.add(map_);
  card_.set_name("client-track-card");
  card_.set_valign(Gtk::ALIGN_START);
  card_.set_margin_start(12);
  card_.set_margin_end(12);
  card_.set_margin_top(12);
  applyFixedStyle(card_, "box { background-color: #13213A; border-radius: 12px; padding: 12px; }");
  eta_.set_name("client-track-eta");
  eta_.set_xalign(0);
  applyFixedStyle(eta_, "label { font-weight: bold; font-size: 13pt; }");
  distance_.set_name("client-track-distance");
  distance_.set_no_show_all(true);
  etaRow_.pack_start(eta_, Gtk::PACK_SHRINK);
  etaRow_.pack_start(distance_, Gtk::PACK_SHRINK);
  etaRow_.pack_start(basisSlot_, Gtk::PACK_SHRINK);
  card_.pack_start(etaRow_, Gtk::PACK_SHRINK);
  for (Gtk::Label* note : {&noFix_, &pinForEta_}) {
    note->set_xalign(0);
    note->set_line_wrap(true);
    note->set_no_show_all(true);
    applyFixedStyle(*note, "label { color: #94A3B8; }");
    card_.pack_start(*note, Gtk::PACK_SHRINK);
  }
  noFix_.set_name("client-track-no-fix");
  pinForEta_.set_name("client-track-pin-for-eta");
  overlay_.add_overlay(card_);
  overlay_.set_no_show_all(true);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  // The flag on overlay_ makes the screen's own show_all_children() skip it, so its contents are
  // shown here; the labels with their own flag stay hidden until build() needs them.
  overlay_.show_all_children();
  show_all_children();
  armTimer();
  ref_.rebuild();
}

// The timer fires once, so each firing arms the next. The interval runs from the firing and not
// from the answer, so a slow or failed request does not stop the refreshes.
void ClientTrackScreen::armTimer() {
  timer_ = container_.read(clientTimersProvider)(kRefresh, [this, alive = lifetime_.token()] {
    if (!alive) return;
    container_.invalidate(clientTrackProvider(tripId_));
    armTimer();
  });
}

void ClientTrackScreen::build() {
  language_ = ref_.watch(localeProvider);
  bar_.setTitle(tr("clientTrack", language_));
  const auto profile = ref_.watch(clientProfileProvider).valueOrNull();
  // The zone used for the arrival time until the profile has loaded, or if it fails.
  const std::string zone = profile ? profile->timeZone : "Africa/Algiers";
  const auto value = ref_.watch(clientTrackProvider(tripId_));
  const auto track = value.valueOrNull();
  // The map gives way only when there is no value at all; an error that comes with a value leaves
  // it in place.
  if (!track) {
    overlay_.hide();
    fw::ui::releaseChildren(state_);
    if (value.hasError()) {
      state_.pack_start(*makeClientErrorRetry("client-track-error", language_,
                                              [this] { container_.invalidate(clientTrackProvider(tripId_)); }),
                        Gtk::PACK_SHRINK);
    } else {
      auto* spinner = Gtk::make_managed<fw::ui::LoadingSpinner>();
      spinner->set_name("client-track-loading");
      spinner->set_margin_top(32);
      spinner->start();
      state_.pack_start(*spinner, Gtk::PACK_SHRINK);
    }
    state_.show();
    state_.show_all_children();
    return;
  }
  state_.hide();
  overlay_.show();
  // Empty both when the trip has no site and when its site has no point yet.
  const std::optional<fw::map::LatLng> site = track->site ? track->site->point() : std::nullopt;
  const std::optional<fw::map::LatLng> truck = track->truckPosition;
  std::vector<fw::map::MapMarker> markers;
  if (site) markers.push_back(sitePin(*site));
  if (truck) {
    // The disc goes in before the glyph so that the white icon is drawn on top of it.
    markers.push_back(truckPin(*truck));
    markers.push_back(truckGlyph(*truck));
  }
  pins_->setMarkers(std::move(markers));
  if (!cameraPlaced_) {
    cameraPlaced_ = true;
    // The truck comes first, then the site, then the default centre: with a site but no truck the
    // map opens on the site.
    map_.moveTo(truck.value_or(site.value_or(kDefaultCenter)), kZoom);
  }
  if (site && truck && !fitted_) fitSoon();
  map_.queue_draw();

  const ClientEta eta = track->estimate();
  eta_.set_text(clientEtaLine(eta, zone, language_));
  distance_.set_visible(eta.distanceKm.has_value());
  // The text is left alone without a distance, since the label is hidden then.
  if (eta.distanceKm) distance_.set_text(formatQuantity(*eta.distanceKm, "km", language_, 1));
  fw::ui::releaseChildren(basisSlot_);
  basisSlot_.pack_start(*makeEtaBasisChip(eta, language_), Gtk::PACK_SHRINK);
  basisSlot_.show_all();
  noFix_.set_text(tr("clientTruckNoFix", language_));
  // This note and the next are independent: with neither truck nor site both show.
  noFix_.set_visible(!truck);
  pinForEta_.set_text(tr("clientPinForEta", language_));
  pinForEta_.set_visible(!site);
}

void ClientTrackScreen::fitSoon() {
  // Several builds may come before the idle call runs; only the first one queues it.
  if (fitScheduled_) return;
  fitScheduled_ = true;
  // After the next frame, once: both points stay in view with room around them.
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    if (!alive || fitted_) return;
    // Read again because the trip may have changed since the call was queued.
    const auto track = container_.read(clientTrackProvider(tripId_)).valueOrNull();
    const auto site = track && track->site ? track->site->point() : std::nullopt;
    // A set site implies a set track, so the second test may dereference it.
    if (!site || !track->truckPosition) {
      // Lets a later build queue another attempt once both points are there again.
      fitScheduled_ = false;
      return;
    }
    // Set before the attempt, so a fit that throws is not repeated at every refresh.
    fitted_ = true;
    try {
      if (const auto bounds = fw::map::LatLngBounds::around({*site, *track->truckPosition})) {
        fw::map::FitOptions options;
        options.padding = fw::map::EdgeInsets::all(kFitPadding);
        // Without this limit two points almost on the same spot would zoom in as far as the map
        // allows.
        options.maxZoom = kFitMaxZoom;
        map_.fitBounds(*bounds, options);
      }
    } catch (const std::exception& error) {
      // A view too small to fit into keeps its camera.
      fw::debugLog("client track: ", std::string("no fit: ") + error.what());
    }
  });
}

}  // namespace app
