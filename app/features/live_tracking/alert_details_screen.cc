/*
 * Turns an alert's payload into display texts and runs the screen that loads the alert by its id.
 * The constructor makes the bar once and leaves a slot below it; build() watches the alert and has
 * place() fill the slot with an error, a loading sign, a not-found note or the body. The body
 * keeps its own copies of the alert, zone and language, so a change in one of them reaches it by a
 * new body.
 */
#include "features/live_tracking/alert_details_screen.h"

#include <json/json_members.h>
#include <json/json_numbers.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/app_bar.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/theme/ops_dark.h"
#include "data/orgs/org_providers.h"
#include "data/tracking/alert_providers.h"
#include "data/wire/decimal_text.h"
#include "features/live_tracking/alert_body.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

// Takes the payload's transition or the alert's kind. The short and the prefixed spelling give the
// same label; anything else, an empty text included, gives the general one.
std::string kindLabelOf(const std::string& transition, const std::string& language) {
  if (transition == "enter" || transition == "geofence_enter") return tr("alertZoneEntered", language);
  if (transition == "exit" || transition == "geofence_exit") return tr("alertZoneLeft", language);
  return tr("alertKindOther", language);
}

// Returns the pointer in its own type, so a widget can be made, named and placed in one
// expression.
template <class W>
W* named(W* widget, const std::string& name) {
  widget->set_name(name);
  return widget;
}

}  // namespace

AlertDetailsTexts alertDetailsTexts(const FleetAlert& alert, const std::string& zone, const std::string& language) {
  namespace json = fw::json;
  const fw::Json& payload = alert.payload;
  AlertDetailsTexts texts;
  // A transition given as text wins even when it is unknown: the kind is read only when there is
  // none. This label comes first because the title falls back to it.
  texts.kindLabel = kindLabelOf(json::optionalString(payload, "transition").value_or(alert.kind), language);
  texts.title = json::optionalNonEmptyString(payload, "title").value_or(texts.kindLabel);
  // The first member present decides: if "message" is a number, the line stays empty even when
  // "subtitle" is a text.
  if (const fw::Json* first = json::firstMember(payload, {"message", "subtitle", "body"}); first && first->is_string())
    texts.firstLine = first->get<std::string>();
  texts.geofenceName = json::optionalString(payload, "geofenceName").value_or("");
  if (const fw::Json* position = json::member(payload, "position"); position && position->is_object()) {
    const auto latitude = json::optionalNumber(*position, "latitude");
    const auto longitude = json::optionalNumber(*position, "longitude");
    // One coordinate alone gives no line, and then the fix time is left out too.
    if (latitude && longitude) {
      // For example, 36.7538 and 3.0588 give "36.75380, 3.05880", isolated so that the pair keeps
      // its order inside right-to-left text.
      texts.positionLine =
          isolateLeftToRight(wire::fixedDecimals(*latitude, 5) + ", " + wire::fixedDecimals(*longitude, 5));
      const std::string fixTime = json::optionalString(*position, "fixTime").value_or("");
      if (!fixTime.empty()) texts.positionLine += " · " + formatOrgIsolated(fixTime, zone, language);
    }
  }
  return texts;
}

AlertDetailsScreen::AlertDetailsScreen(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(id)),
      ref_(container, [this] { build(); }) {
  set_name("alert-details-screen");
  opsDark(*this);
  // Read once, not watched: the bar is made here, and build() changes only the slot.
  const std::string language = container.read(localeProvider);
  OpsAppBarParts parts;
  parts.backTooltip = tr("routeBack", language);
  fw::ui::AppBar& bar = opsAppBar("alert-details-bar", tr("adTitle", language), parts);
  bar.showBack(offersBackStep(container_, router_));
  bar.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar, Gtk::PACK_SHRINK);
  slot_.set_vexpand(true);
  pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void AlertDetailsScreen::place(Gtk::Widget* content) {
  for (Gtk::Widget* child : slot_.get_children()) slot_.remove(*child);
  slot_.pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
  // The constructor's show_all_children() ran before this content existed, so it is shown here.
  content->show_all();
}

void AlertDetailsScreen::build() {
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  const GpsAlertRef key{orgId, id_};
  const auto alert = ref_.watch(alertByIdProvider(key));
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const std::string language = ref_.watch(localeProvider);
  // Tested before the value, so a failed load shows the error page even if an earlier alert is
  // still held.
  if (alert.hasError()) {
    if (alert.exception() != logged_) {
      logged_ = alert.exception();
      logUnlessCancelled("alert details: ", "the alert could not be loaded", logged_);
    }
    // The retry runs after this build has returned, so it holds a copy of the key.
    place(named(Gtk::make_managed<LiveError>(container_, [this, key] { container_.invalidate(alertByIdProvider(key)); }),
                "alert-details-error"));
    return;
  }
  const auto value = alert.valueOrNull();
  // Two levels of empty: no value at all means no answer yet, while a value that holds no alert
  // means it was not found.
  if (!value) {
    place(named(Gtk::make_managed<LiveLoading>(container_), "alert-details-loading"));
    return;
  }
  if (!*value) {
    place(named(Gtk::make_managed<LiveEmpty>(container_, "notFound"), "alert-details-not-found"));
    return;
  }
  place(Gtk::make_managed<AlertBody>(container_, router_, **value, zone, language));
}

}  // namespace app
