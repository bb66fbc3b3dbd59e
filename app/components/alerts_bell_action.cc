/*
 * Shows a bell button whose badge totals three watched sources and whose press opens the alerts
 * route. The constructor arranges the widgets and hands build to ref_. Each run of build settles
 * first whether the bell may be seen, then adds up the sources and updates the badge, tooltip and
 * accessible names together.
 */
#include "components/alerts_bell_action.h"

#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/style_class.h>

#include <algorithm>

#include "components/alerts_bell_sources.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "navigation/router/route_opening.h"
#include "navigation/router/router_provider.h"
#include "data/orgs/org_providers.h"
#include "data/tracking/alert_providers.h"

namespace app {

namespace {

// The badge's offset from its corner: up, and towards the end of the line.
constexpr int kBadgeLift = 12;
constexpr int kBadgeShift = 5;

int unreadOf(const fw::AsyncValue<AlertsPage>& page) {
  // Loading is tested before the value, so a page that is being reloaded counts 0 even if it still
  // holds earlier alerts.
  if (page.isLoading() || page.hasError() || !page.hasValue()) return 0;
  const auto& alerts = page.requireValue().alerts;
  return static_cast<int>(std::count_if(alerts.begin(), alerts.end(), [](const FleetAlert& a) { return a.unread(); }));
}

int countOf(const fw::AsyncValue<int>& value) {
  if (value.isLoading() || value.hasError() || !value.hasValue()) return 0;
  // A negative count must not eat into the other sources: 3 and -1 add up to 3, not 2.
  return std::max(0, value.requireValue());
}

}  // namespace

AlertsBellAction::AlertsBellAction(fw::ProviderContainer& container)
    : container_(container), icon_(fw::ui::lucide::bell), ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_relief(Gtk::RELIEF_NONE);
  get_style_context()->add_class(fw::ui::style::iconButton);
  // The icon leaves room above and at its end, so the badge in the overlay's corner
  // lands above it and past its end edge; margin_end follows the writing direction.
  icon_.set_margin_top(kBadgeLift);
  icon_.set_margin_end(kBadgeShift);
  overlay_.add(icon_);
  badge_.set_name(kBadgeKey);
  // Keeps show_all calls from revealing a badge at zero; build decides whether it is visible.
  badge_.set_no_show_all(true);
  badgeSlot_.set_halign(Gtk::ALIGN_END);
  badgeSlot_.set_valign(Gtk::ALIGN_START);
  badgeSlot_.pack_start(badge_, Gtk::PACK_SHRINK);
  overlay_.add_overlay(badgeSlot_);
  add(overlay_);
  show_all_children();
  // Likewise, a parent's show_all must not reveal a bell that build has hidden.
  set_no_show_all(true);
  ref_.rebuild();
}

void AlertsBellAction::build() {
  const std::string language = ref_.watch(localeProvider);
  if (!canOpenRoute(ref_, kRoute)) {
    // Reset so that count() agrees with the hidden bell. Returning here also means that this run
    // watches none of the alert sources.
    count_ = 0;
    hide();
    return;
  }
  const std::optional<std::string> org = ref_.watch(effectiveOrgIdProvider);
  int sum = unreadOf(ref_.watch(alertsPageProvider(AlertsPageKey{org, std::nullopt})));
  // This family is keyed by a plain string, so it needs an organisation, while the other two
  // accept an empty optional.
  if (org && !org->empty()) sum += countOf(ref_.watch(openFleetAlertFeedCountProvider(*org)));
  sum += countOf(ref_.watch(unreadAppNotificationsCountProvider(org)));
  count_ = sum;
  const std::string title = tr("alertsTitle", language);
  set_tooltip_text(title);
  get_accessible()->set_name(title);
  badge_.setCount(sum);
  badge_.set_visible(sum > 0);
  badge_.get_accessible()->set_name(std::to_string(sum) + " " + title);
  show();
}

void AlertsBellAction::on_clicked() {
  if (auto router = container_.read(routerProvider)) router->push(kRoute);
}

}  // namespace app
