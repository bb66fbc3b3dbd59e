/*
 * A button that names a truck and opens its page. The constructor lays out icon, text and chevron
 * once; `build()` then settles the text and the tap action, and runs again when a watched value
 * changes. Clicks go through the stored `tap_`, which also decides whether the chevron shows.
 */
#include "components/truck_link.h"

#include <ui/lucide.h>

#include <stdexcept>

#include <json/json_members.h>
#include <text/trimmed_text.h>
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/locale_direction.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {
constexpr int kMinHeight = 44;
}  // namespace

TruckLink::TruckLink(fw::ProviderContainer& container, fw::Router& router, std::string vehicleId,
                     std::optional<std::string> label, std::optional<fw::ui::Color> colour,
                     std::optional<std::string> prefix)
    : router_(router),
      vehicleId_(std::move(vehicleId)),
      label_(std::move(label)),
      colour_(colour),
      prefix_(std::move(prefix)),
      icon_(fw::ui::lucide::truck),
      chevron_(fw::ui::lucide::chevronRight),
      ref_(container, [this] { build(); }) {
  set_name("truck-link-" + vehicleId_);
  set_relief(Gtk::RELIEF_NONE);
  set_size_request(-1, kMinHeight);
  text_.set_xalign(0.0f);
  text_.set_ellipsize(Pango::ELLIPSIZE_END);
  row_.pack_start(icon_, Gtk::PACK_SHRINK);
  row_.pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  row_.pack_start(chevron_, Gtk::PACK_SHRINK);
  add(row_);
  row_.show();
  icon_.show();
  text_.show();
  // Keeps a parent's `show_all()` from revealing the chevron when there is nothing to open;
  // `build()` alone sets its visibility.
  chevron_.set_no_show_all(true);
  if (colour_) {
    const std::string css = "* { color: " + colour_->css() + "; font-weight: 700; }";
    // The casts give the list one element type, as the icons and the text are of different
    // classes.
    for (Gtk::Label* l : {static_cast<Gtk::Label*>(&icon_), &text_, static_cast<Gtk::Label*>(&chevron_)})
      applyFixedStyle(*l, css);
  } else {
    text_.get_style_context()->add_class("truck-link-text");
  }
  ref_.rebuild();
}

void TruckLink::build() {
  const std::string language = ref_.watch(localeProvider);
  std::string name = fw::trimmedText(label_.value_or(""));
  // A label of nothing but spaces counts as none. The vehicle list is watched only in this case,
  // so a link with its own label does not depend on it.
  if (name.empty()) {
    const auto orgId = ref_.watch(effectiveOrgIdProvider);
    // While the list is loading or has failed it counts as empty, so the general text below stands
    // in until a rebuild finds the vehicle.
    const auto vehicles = ref_.watch(vehiclesProvider(orgId)).valueOrNull().value_or(std::vector<ApiVehicle>{});
    for (const auto& v : vehicles)
      if (v.id == vehicleId_) name = v.displayName();
  }
  if (name.empty()) name = tr("vehOvOpenTruck", language);
  // Inside Arabic a plate's digit groups would read in reverse: the name and plate keep
  // their own order.
  else if (LocaleDirection::of(language) == Gtk::TEXT_DIR_RTL)
    name = isolateLeftToRight(name);
  // The prefix is joined after the isolation, so in Arabic it stays outside the marks and follows
  // the line's own direction.
  text_.set_text(prefix_ && !prefix_->empty() ? *prefix_ + " " + name : name);
  // Without a vehicle to open the line is not tappable.
  const std::string target = recordRoute("/vehicles/", vehicleId_);
  tap_ = routeTap(ref_, router_, target);
  chevron_.set_visible(static_cast<bool>(tap_));
  set_sensitive(true);
}

void TruckLink::on_clicked() {
  if (tap_) tap_();
}

}  // namespace app
