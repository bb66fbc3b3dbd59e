/*
 * Puts the board, plant and customer pages behind one title bar with a row of tabs. The
 * constructor makes the pages, gives each its tab, hands the tab row to the bar and then places
 * the tabs inside section_, which the pages look for to drop their own titles. After that only the
 * title is renewed, through ref_ and retitle().
 */
#include "features/production/planning_home_screen.h"

#include <gtkmm/stack.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>

#include <array>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "navigation/router/route_opening.h"
#include "features/production/planning_clients_screen.h"
#include "features/production/plant_screen.h"
#include "features/production/production_board_screen.h"

namespace app {

namespace {

struct HomeTab {
  const char* name;
  const char* label;
  char32_t glyph;
};

// The order here must match the `pages` array in the constructor: entry i labels page i, so moving
// one alone would put a tab over the wrong page.
constexpr std::array<HomeTab, 3> kHomeTabs{{{"home-tab-board", "prodTabBoard", fw::ui::lucide::factory},
                                            {"home-tab-plant", "prodTabPlant", fw::ui::lucide::warehouse},
                                            {"home-tab-clients", "prodTabClients", fw::ui::lucide::users}}};

}  // namespace

PlanningHomeScreen::PlanningHomeScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      bar_("planning-home-bar", "", tr("routeBack", container.read(localeProvider))),
      board_(Gtk::make_managed<ProductionBoardScreen>(container, router)),
      plant_(Gtk::make_managed<PlantScreen>(container)),
      clients_(Gtk::make_managed<PlanningClientsScreen>(container, router)),
      ref_(container, [this] { retitle(); }) {
  set_name("planning-home");
  const std::string language = container.read(localeProvider);
  bar_.showBack(offersBackStep(container, router));
  bar_.signalBack().connect([&container, &router] { takeBackStep(container, router); });
  const std::array<Gtk::Widget*, 3> pages{board_, plant_, clients_};
  for (std::size_t i = 0; i < kHomeTabs.size(); ++i)
    tabs_.addTab(kHomeTabs[i].name, tr(kHomeTabs[i].label, language), kHomeTabs[i].glyph, *pages[i]);
  // A Gtk::Stack changes its page only when told: a swipe over the pages moves nothing.
  bar_.setBottom(tabs_.takeHeader());
  tabs_.setSelected(0);
  section_.add(tabs_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(section_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // bar_ starts with an empty title; this first run of retitle() fills it and begins watching the
  // locale.
  ref_.rebuild();
}

void PlanningHomeScreen::retitle() { bar_.setTitle(tr("prodPageTitle", ref_.watch(localeProvider))); }

}  // namespace app
