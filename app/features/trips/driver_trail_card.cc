/*
 * Draws a driver's positions as a trail on a small map and redraws the card when the history, the
 * zone or the language changes. The constructor fixes the history key, lays out the header and the
 * body, and then asks ref_ for the first rebuild, which runs build(). build() watches its three
 * providers, writes the header and hands place() one view for the body. The key stays the same
 * over rebuilds, so they keep watching one history entry, and the retry invalidates that same
 * entry.
 */
#include "features/trips/driver_trail_card.h"

#include <glibmm/markup.h>
#include <map/rgba.h>
#include <state/state.h>
#include <ui/lucide.h>

#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/vehicle_mini_map.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "data/driver_live/driver_live_providers.h"
#include "data/orgs/org_providers.h"
#include "base/time/iso_instant.h"
#include "components/trip_texts.h"

namespace app {

namespace {

// The same orange as kTrailColour, which draws the trail; change both together or the icon and the
// line no longer match.
constexpr const char* kOrangeCss = "* { color: #F79527; }";

// Both ends come from the one provided clock, so fixing that clock fixes the whole period. The
// braces evaluate from left to right: the start is taken before the end.
DriverHistoryParams lastDayOf(fw::ProviderContainer& container, std::string driverId) {
  const InstantClock clock = container.read(instantClockProvider);
  return DriverHistoryParams{std::move(driverId), isoDaysAgo(1, clock), isoNow(clock)};
}

}  // namespace

// ref_ is declared last in the class, so it is destroyed first, before the labels and the body
// that its callback writes to.
DriverTrailCard::DriverTrailCard(fw::ProviderContainer& container, std::string driverId,
                                 std::optional<std::string> name)
    : fw::ui::Card(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      key_(lastDayOf(container, std::move(driverId))),
      name_(std::move(name)),
      icon_(fw::ui::lucide::phone),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  applyFixedStyle(icon_, kOrangeCss);
  icon_.set_valign(Gtk::ALIGN_START);
  title_.set_name("driver-trail-title");
  source_.set_name("driver-trail-source");
  for (Gtk::Label* label : {&title_, &source_}) {
    label->set_xalign(0);
    label->set_line_wrap(true);
  }
  source_.get_style_context()->add_class("dim-label");
  titles_.pack_start(title_, Gtk::PACK_SHRINK);
  titles_.pack_start(source_, Gtk::PACK_SHRINK);
  header_.pack_start(icon_, Gtk::PACK_SHRINK);
  header_.pack_start(titles_, Gtk::PACK_EXPAND_WIDGET);
  body_.set_name("driver-trail-body");
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_SHRINK);
  show_all_children();
  // Runs only once the header and the body are packed, as build() fills both.
  ref_.rebuild();
}

// Takes the middle point by index, not the mean of the coordinates: 4 and 5 points both give index
// 2. at() throws on an empty list, so callers check for that first.
MiniMapMarker DriverTrailCard::centreOf(const std::vector<DriverHistoryPoint>& points) {
  const DriverHistoryPoint& middle = points.at(points.size() / 2);
  return MiniMapMarker{middle.latitude, middle.longitude, true};
}

// Takes the points in the order given, the first as the start and the last as the newest. A, B, C
// give a marker with false at A and one with true at C; B lies on the trail alone. A single point
// gets just the marker with true, not two on top of each other.
std::vector<MiniMapMarker> DriverTrailCard::markersOf(const std::vector<DriverHistoryPoint>& points) {
  if (points.empty()) return {};
  const DriverHistoryPoint& last = points.back();
  if (points.size() == 1) return {MiniMapMarker{last.latitude, last.longitude, true}};
  const DriverHistoryPoint& first = points.front();
  return {MiniMapMarker{first.latitude, first.longitude, false}, MiniMapMarker{last.latitude, last.longitude, true}};
}

// The old map goes with the old content, so map_ is cleared here and map() cannot return a widget
// that has left the card.
void DriverTrailCard::place(Gtk::Widget* content) {
  for (Gtk::Widget* child : body_.get_children()) body_.remove(*child);
  map_ = nullptr;
  body_.pack_start(*content, Gtk::PACK_SHRINK);
  content->show_all();
}

void DriverTrailCard::build() {
  const auto history = ref_.watch(driverHistoryProvider(key_));
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const std::string language = ref_.watch(localeProvider);

  std::string title = tr("trackPhoneTrail", language);
  if (name_) title += " · " + *name_;
  // The name is free text, so it is escaped: a "&" or "<" in it would otherwise be read as markup.
  title_.set_markup("<b>" + Glib::Markup::escape_text(title) + "</b>");
  source_.set_text(tr("trackPhoneSource", language));

  history.when(
      [&](const std::vector<DriverHistoryPoint>& points) {
        if (points.empty()) {
          place(Gtk::make_managed<LiveEmpty>(container_, "emptyHistory"));
          return;
        }
        VehicleMiniMap::Inputs inputs;
        const MiniMapMarker centre = centreOf(points);
        inputs.center = {centre.latitude, centre.longitude};
        inputs.markers = markersOf(points);
        for (const DriverHistoryPoint& p : points) inputs.trail.push_back({p.latitude, p.longitude});
        inputs.trailColor = fw::map::Rgba::hex(kTrailColour);
        inputs.height = kMapHeight;
        inputs.zoom = kZoom;
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
        auto* map = Gtk::make_managed<VehicleMiniMap>(container_, std::move(inputs));
        std::string caption = std::to_string(points.size()) + " " + tr("trackFixesCount", language);
        // A last point without a time leaves the caption with the count alone.
        if (!points.back().fixAt.empty()) caption += " · " + formatOrgIsolated(points.back().fixAt, zone, language);
        auto* text = Gtk::make_managed<Gtk::Label>(caption);
        text->set_name("driver-trail-caption");
        text->set_xalign(0);
        text->get_style_context()->add_class("dim-label");
        column->pack_start(*map, Gtk::PACK_SHRINK);
        column->pack_start(*text, Gtk::PACK_SHRINK);
        place(column);
        // Must follow place(), which sets map_ to nullptr.
        map_ = map;
      },
      [&] { place(Gtk::make_managed<LiveLoading>(container_)); },
      [&](const std::exception_ptr& failure, const std::string&) {
        logShownFailure("the phone trail could not be loaded", failure, loggedFailure_);
        // The retry holds copies of the key and the container's address instead of this, so it
        // does not reach into the card. The container outlives the card by the constructor's rule.
        const DriverHistoryParams key = key_;
        fw::ProviderContainer* container = &container_;
        place(Gtk::make_managed<LiveError>(container_,
                                           [container, key] { container->invalidate(driverHistoryProvider(key)); }));
      });
}

}  // namespace app
