/*
 * Sets up three navigation buttons once, then lets build fill in their labels and visibility. The
 * buttons start with empty labels, so the constructor ends with a rebuild. Clicks go through
 * openRoute with the same path constants that build checks with canOpenRoute, which keeps a
 * button's visibility and its target in step.
 */
#include "features/home/quick_actions.h"

#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {
constexpr const char* kPlan = "/more/plan";
constexpr const char* kProfile = "/more/driver";
constexpr const char* kMap = "/map";
}  // namespace

QuickActions::QuickActions(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      container_(container),
      router_(router),
      plan_("", fw::ui::ActionButton::Kind::filled, fw::ui::lucide::clipboardList),
      profile_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::user),
      map_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::map),
      ref_(container, [this] { build(); }) {
  plan_.set_name("driver-day-plan");
  plan_.set_size_request(-1, kPlanHeight);
  profile_.set_name("driver-day-profile");
  map_.set_name("driver-day-map");
  // Equal widths apply to visible children only, so the profile button takes the whole row while
  // the map button is hidden.
  row_.set_homogeneous(true);
  row_.pack_start(profile_, Gtk::PACK_EXPAND_WIDGET);
  row_.pack_start(map_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(plan_, Gtk::PACK_SHRINK);
  pack_start(row_, Gtk::PACK_SHRINK);
  plan_.signal_clicked().connect([this] { openRoute(container_, router_, kPlan); });
  profile_.signal_clicked().connect([this] { openRoute(container_, router_, kProfile); });
  map_.signal_clicked().connect([this] { openRoute(container_, router_, kMap); });
  show_all_children();
  // Set after show_all_children, so that call still reaches the contents of both buttons. From
  // here on, a show_all from a parent cannot reveal a button that build has hidden.
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&plan_, &map_}) part->set_no_show_all(true);
  ref_.rebuild();
}

void QuickActions::build() {
  // Watching the locale makes a language change run build again and relabel the buttons in place.
  const std::string language = ref_.watch(localeProvider);
  plan_.setLabel(tr("planTitle", language));
  profile_.setLabel(tr("moreDriver", language));
  map_.setLabel(tr("tabMap", language));
  plan_.set_visible(canOpenRoute(ref_, kPlan));
  map_.set_visible(canOpenRoute(ref_, kMap));
}

}  // namespace app
