/*
 * Stacks the bar, the offline banner and a scrolling column of cards, then keeps them in step with
 * the language, the organisation and the driver's record. The constructor packs the fixed parts
 * once and runs the first build; later builds update those parts in place. The trail card alone is
 * made and dropped at run time, through showTrail.
 */
#include "features/home/driver_day_screen.h"

#include <state/state.h>
#include <ui/release_child.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/driver_live/driver_live_providers.h"
#include "data/orgs/org_providers.h"
#include "features/trips/driver_trail_card.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {
constexpr const char* kHistoryRead = "gps.history.read";
}  // namespace

DriverDayScreen::DriverDayScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      bar_("driver-day-bar", tr("drvDay", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      bell_(container),
      offline_(container),
      truck_(container),
      gate_(container),
      tracking_(container),
      actions_(container, router),
      ref_(container, [this] { build(); }) {
  set_name("driver-day");
  bar_.showBack(false);
  bar_.addAction(bell_);
  trail_.set_name("driver-day-trail");
  column_.set_margin_top(16);
  column_.set_margin_bottom(32);
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.pack_start(truck_, Gtk::PACK_SHRINK);
  column_.pack_start(gate_, Gtk::PACK_SHRINK);
  column_.pack_start(tracking_, Gtk::PACK_SHRINK);
  column_.pack_start(trail_, Gtk::PACK_SHRINK);
  column_.pack_start(actions_, Gtk::PACK_SHRINK);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(column_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(offline_, Gtk::PACK_SHRINK);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Runs last, since build writes to the bar, the truck card and the trail slot set up above.
  ref_.rebuild();
}

void DriverDayScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("drvDay", language));
  // The bar shows its actions as they are added; the bell keeps to the user's rights.
  bell_.set_visible(canOpenRoute(ref_, AlertsBellAction::kRoute));
  // The value is not used here; the watch makes a change of organisation build the screen again.
  ref_.watch(effectiveOrgIdProvider);
  const auto record = ref_.watch(driverSelfProvider);
  truck_.update(record, language);
  const auto self = record.valueOrNull();
  const bool history = ref_.watch(hasOrgPermissionProvider(kHistoryRead));
  // Two layers of optional: the outer is empty while there is no value, the inner when there is no
  // driver record. Either of them, or a missing right, gives an empty id, which clears the trail.
  showTrail(self && *self && history ? (*self)->driverId : std::string());
}

// The trail card is made again only for another driver, so that its period and map stay.
void DriverDayScreen::showTrail(const std::string& driverId) {
  if (driverId == trailDriver_) return;
  trailDriver_ = driverId;
  fw::ui::releaseChildren(trail_);
  if (driverId.empty()) return;
  auto* card = Gtk::make_managed<DriverTrailCard>(container_, driverId);
  trail_.pack_start(*card, Gtk::PACK_SHRINK);
  // Added after the constructor's show_all_children, so it has to be shown by itself.
  card->show();
}

}  // namespace app
