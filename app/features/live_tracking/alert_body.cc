/*
 * Draws one alert as a scrolling column: a map of where its vehicle is now, a line saying why that
 * position is missing, the event and its details. The constructor stores the alert, zone and
 * language and runs build() through ref_, which runs it again when a watched provider changes.
 * Each run takes the old widgets out and makes new ones from the stored alert and the providers'
 * values. The cards take their texts from alertDetailsTexts, so the map shows the present while
 * the cards show the moment of the alert.
 */
#include "features/live_tracking/alert_body.h"

#include <glibmm/markup.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/state.h>
#include <ui/card.h>
#include <ui/centred_column.h>

#include "base/api/api_failure.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/truck_link.h"
#include "components/vehicle_mini_map.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "data/tracking/location_providers.h"
#include "data/tracking/tracking_error_code.h"
#include "features/live_tracking/alert_details_screen.h"

namespace app {

namespace {

constexpr int kMaxWidth = 720;

// The text goes in as plain text, not markup, so special characters in it show as they are.
Gtk::Label* lineOf(const std::string& name, const std::string& text, bool grey = false) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0);
  label->set_line_wrap(true);
  if (grey) label->get_style_context()->add_class("dim-label");
  return label;
}

}  // namespace

// ref_ is declared last in the class, so the fields that build() reads are ready before it exists
// and are still there when it is destroyed.
AlertBody::AlertBody(fw::ProviderContainer& container, fw::Router& router, FleetAlert alert, std::string zone,
                     std::string language)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      alert_(std::move(alert)),
      zone_(std::move(zone)),
      language_(std::move(language)),
      ref_(container, [this] { build(); }) {
  set_name("alert-details-body");
  ref_.rebuild();
}

void AlertBody::build() {
  for (Gtk::Widget* child : get_children()) remove(*child);
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  const auto vehicles = ref_.watch(vehiclesProvider(orgId));
  const bool hasVehicle = !alert_.vehicleId.empty();
  std::optional<VehicleLocation> now;
  std::string trackingLine;
  if (hasVehicle) {
    const auto location = ref_.watch(locationProvider(alert_.vehicleId));
    now = location.valueOrNull();
    // An error counts only when no position is held: with an earlier one still there, the marker
    // stays and no grey line appears.
    if (location.hasError() && !now) {
      // logged_ keeps the last failure written, so rebuilding with the same exception object does
      // not log it twice.
      if (location.exception() != logged_) {
        logged_ = location.exception();
        logUnlessCancelled("alert details: ", "the vehicle's position could not be loaded", logged_);
      }
      const std::string code = trackingErrorCode(location.exception());
      trackingLine = tr(code == "not_mapped" ? "notMapped" : code == "no_fix" ? "emptyLocation" : "errLoad", language_);
    }
  }

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_vexpand(true);
  auto* column = Gtk::make_managed<fw::ui::CentredColumn>(kMaxWidth, 12);
  column->set_margin_top(12);
  column->set_margin_bottom(24);
  column->set_margin_start(16);
  column->set_margin_end(16);
  scroller->add(*column);

  // 1. The vehicle's position now.
  VehicleMiniMap::Inputs inputs;
  inputs.height = AlertDetailsScreen::kMapHeight;
  inputs.zoom = AlertDetailsScreen::kZoom;
  // A location without coordinates is treated like none: the map goes to the default centre and
  // gets no marker.
  if (now && now->hasPosition()) {
    inputs.center = {now->latitude, now->longitude};
    inputs.markers = {MiniMapMarker{now->latitude, now->longitude, !now->stale}};
  } else {
    inputs.center = {AlertDetailsScreen::kDefaultLatitude, AlertDetailsScreen::kDefaultLongitude};
  }
  auto* mapCard = Gtk::make_managed<fw::ui::Card>();
  mapCard->pack_start(*Gtk::make_managed<VehicleMiniMap>(container_, std::move(inputs)), Gtk::PACK_SHRINK);
  column->pack_start(*mapCard, Gtk::PACK_SHRINK);

  // 2. Why there is no position.
  if (!trackingLine.empty()) column->pack_start(*lineOf("alert-details-tracking", trackingLine, true), Gtk::PACK_SHRINK);

  // 3. The event.
  const AlertDetailsTexts texts = alertDetailsTexts(alert_, zone_, language_);
  auto* event = Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 4);
  event->set_name("alert-details-event");
  auto* title = lineOf("alert-details-title", texts.title);
  // The title may come from the payload, so it is escaped before it goes between the bold tags; a
  // bare ampersand or angle bracket would break the markup.
  title->set_markup("<b>" + Glib::Markup::escape_text(texts.title) + "</b>");
  event->pack_start(*title, Gtk::PACK_SHRINK);
  const std::string when = alert_.createdAt.empty() ? "—" : formatOrgIsolated(alert_.createdAt, zone_, language_);
  // One label holds both parts: the first line and a line break when there is one, then the prefix
  // and the time, or a dash when the alert has no time.
  event->pack_start(*lineOf("alert-details-subtitle", (texts.firstLine.empty() ? "" : texts.firstLine + "\n") +
                                                          tr("tsPrefix", language_) + ": " + when),
                    Gtk::PACK_SHRINK);
  column->pack_start(*event, Gtk::PACK_SHRINK);

  // 4. The details.
  auto* details = Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 6);
  details->set_name("alert-details-card");
  if (!texts.geofenceName.empty())
    details->pack_start(*lineOf("alert-details-geofence", tr("gfTitle", language_) + ": " + texts.geofenceName),
                        Gtk::PACK_SHRINK);
  // When the payload has no title, this repeats the event card's title, which then falls back to
  // the kind label.
  details->pack_start(*lineOf("alert-details-kind", texts.kindLabel, true), Gtk::PACK_SHRINK);
  if (!texts.positionLine.empty()) {
    auto* position = lineOf("alert-details-position", texts.positionLine);
    position->get_style_context()->add_class("monospace");
    details->pack_start(*position, Gtk::PACK_SHRINK);
  }
  if (hasVehicle) {
    // Stays empty while the vehicles load or when the list lacks this one; the link is then made
    // from the id alone.
    std::optional<std::string> label;
    if (const auto list = vehicles.valueOrNull())
      for (const ApiVehicle& v : *list)
        if (v.id == alert_.vehicleId) label = v.displayName();
    details->pack_start(*Gtk::make_managed<TruckLink>(container_, router_, alert_.vehicleId, label), Gtk::PACK_SHRINK);
  } else {
    details->pack_start(*lineOf("alert-details-no-vehicle", "—"), Gtk::PACK_SHRINK);
  }
  column->pack_start(*details, Gtk::PACK_SHRINK);

  pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  // The screen calls show_all() only when it places the body, so a later rebuild has to show its
  // new widgets itself.
  scroller->show_all();
}

}  // namespace app
