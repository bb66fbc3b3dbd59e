// The more tab's rules without a window: the service status reader and its messages, the
// profile's save body, which tiles and rows show for which rights, and that every entry
// of the menu leads to a route of the application's table.
#include <gtest/gtest.h>
#include <router/route_location.h>
#include <router/route_tree.h>
#include <state/state.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "data/profile/own_profile_provider.h"
#include "data/profile/service_status.h"
#include "data/profile/service_status_provider.h"
#include "features/more/more_menu.h"
#include "features/more/profile_card.h"
#include "navigation/router/route_permissions.h"
#include "shell/shell/app_routes.h"

namespace {

using fw::Json;

TEST(ServiceStatusReading, InServiceUnlessExactlyFalseAndWaitingMadeWhole) {
  struct Case {
    const char* body;
    bool inService;
    int waiting;
  };
  for (const Case& c :
       {Case{"{}", true, 0}, Case{"null", true, 0}, Case{"[]", true, 0}, Case{R"({"inService": false})", false, 0},
        Case{R"({"inService": true, "waiting": 4})", true, 4}, Case{R"({"inService": null})", true, 0},
        Case{R"({"inService": "false"})", true, 0}, Case{R"({"inService": 0})", true, 0},
        Case{R"({"inService": false, "waiting": 2.9})", false, 2}, Case{R"({"waiting": "3"})", true, 0},
        Case{R"({"waiting": -2})", true, 0}}) {
    SCOPED_TRACE(c.body);
    const app::ServiceStatus status = app::ServiceStatus::fromJson(Json::parse(c.body));
    EXPECT_EQ(status.inService, c.inService);
    EXPECT_EQ(status.waiting, c.waiting);
  }
}

// The first argument is the state just entered, the second the count. A count of 1 already selects
// the message with waiting items, so the boundary lies between 0 and 1.
TEST(ServiceStatusReading, TheMessageFollowsTheNewStateAndWhatWasDelivered) {
  EXPECT_EQ(app::serviceChangedKey(true, 0), "serviceBack");
  EXPECT_EQ(app::serviceChangedKey(true, 2), "serviceBackWithWaiting");
  EXPECT_EQ(app::serviceChangedKey(true, 1), "serviceBackWithWaiting");
  EXPECT_EQ(app::serviceChangedKey(false, 0), "serviceOffDone");
  EXPECT_EQ(app::serviceChangedKey(false, 5), "serviceOffDone") << "going out never tells a count";
}

// A field left empty or holding only whitespace is sent as null, not dropped, so the body keeps
// its three keys. Trimming touches the ends only: "\t+213 5 \n" becomes "+213 5" with its inner
// space.
TEST(ProfileSaveBody, ThreeKeysInOrderTrimmedOrNull) {
  struct Case {
    const char* first;
    const char* last;
    const char* phone;
    const char* body;
  };
  for (const Case& c : {Case{"", "", "", R"({"firstName":null,"lastName":null,"phone":null})"},
                        Case{" Ana ", "  ", "\t+213 5 \n", R"({"firstName":"Ana","lastName":null,"phone":"+213 5"})"},
                        Case{"Zoé", "Aït Ali", "0555", R"({"firstName":"Zoé","lastName":"Aït Ali","phone":"0555"})"}}) {
    SCOPED_TRACE(c.body);
    // The expected text goes through the same parser and dump, so spacing and the escaping of
    // accented letters cannot cause a difference.
    EXPECT_EQ(app::profileSaveBody(c.first, c.last, c.phone).dump(), Json::parse(c.body).dump());
  }
}

// Takes the place of the translation function, so that labels come out as their keys and the tests
// depend on no language.
std::string keyOnly(std::string_view key) { return std::string(key); }

// The totals are pinned on purpose: a tile added to or taken from the menu has to change the 40
// here and in the route test below.
TEST(MoreMenu, FiveSectionsOf40TilesAndEachSectionOnlyWithATile) {
  std::size_t tiles = 0;
  for (const auto& section : app::more::sections()) tiles += section.tiles.size();
  EXPECT_EQ(app::more::sections().size(), 5u);
  EXPECT_EQ(tiles, 40u);

  struct Case {
    const char* name;
    std::set<std::string> open;
    std::vector<std::string> sections;
  };
  // The third case shows that the order comes from the menu: the set sorts "/more/quotes" before
  // "/more/roles", yet the administration section is expected first. The last case opens two
  // routes of one section and expects a single title.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one fleet tile", {"/vehicles"}, {"moreFleetOps"}},
      {"an administration and a sales tile", {"/more/roles", "/more/quotes"}, {"moreAdminSection", "crmSectionTitle"}},
      {"planning only", {"/missions", "/quality"}, {"morePlanningSection"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shown = app::more::visibleSections(
        [&](std::string_view route) { return c.open.count(std::string(route)) > 0; }, {}, keyOnly);
    std::vector<std::string> titles;
    std::size_t actions = 0;
    for (const auto& section : shown) {
      titles.emplace_back(section.titleKey);
      actions += section.actions.size();
    }
    EXPECT_EQ(titles, c.sections);
    // Equal counts mean that every open route gave one tile; a route in a case that matches no
    // tile would fail here even if the titles agree.
    EXPECT_EQ(actions, c.open.size());
  }
}

// The two kinds of count show differently: those keyed by a tile's title fill its badge, while the
// people count is appended to the label, as in "newPeopleTitle (2)", and leaves the badge at 0.
// Zero and negative counts show nothing.
TEST(MoreMenu, BadgesCountOnlyAbove0AndPendingPeopleGoIntoTheLabel) {
  const auto all = [](std::string_view) { return true; };
  struct Case {
    const char* name;
    app::more::Badges badges;
    int renew;
    std::string people;
  };
  const Case cases[] = {
      {"none", {}, 0, "newPeopleTitle"},
      {"three papers, two people", {{{"renewTitle", 3}}, 2}, 3, "newPeopleTitle (2)"},
      {"one person", {{}, 1}, 0, "newPeopleTitle (1)"},
      {"a negative count shows nothing", {{{"renewTitle", -4}}, -1}, 0, "newPeopleTitle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every route is open here, which keeps the fixed positions used below valid; a tile inserted
    // before one of them shifts it.
    const auto shown = app::more::visibleSections(all, c.badges, keyOnly);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].actions[0].label, c.people);
    EXPECT_EQ(shown[0].actions[0].badge, 0) << "no pill for the people";
    const auto& renew = shown[1].actions[7];
    // Confirms that position 7 still holds the intended tile, so a reordered menu is reported as
    // such and not as a wrong badge.
    ASSERT_EQ(renew.route, "/more/papers/renew");
    EXPECT_EQ(renew.badge, c.renew);
  }
}

TEST(MoreMenu, ToolsFollowTheirRoutesAndTheDriverRowADriverMember) {
  // Rows that may not be shown are still returned, with visible set to false, so the tests filter
  // them before comparing keys.
  const auto visibleKeys = [](const std::vector<app::more::MenuEntry>& rows) {
    std::vector<std::string> keys;
    for (const auto& row : rows)
      if (row.visible) keys.emplace_back(row.labelKey);
    return keys;
  };
  const auto none = [](std::string_view) { return false; };
  const auto all = [](std::string_view) { return true; };
  EXPECT_EQ(visibleKeys(app::more::toolRows(none, false)), std::vector<std::string>{});
  // The driver row depends on the second argument alone: it shows with no route open, and stays
  // hidden with all of them open when the argument is false.
  EXPECT_EQ(visibleKeys(app::more::toolRows(none, true)), std::vector<std::string>{"moreDriver"});
  EXPECT_EQ(visibleKeys(app::more::toolRows(all, false)),
            (std::vector<std::string>{"moreAddDevice", "moreRoutePlayback", "moreTripHistory", "moreReports"}));
  const auto tools = app::more::toolRows(all, true);
  EXPECT_TRUE(tools[0].highlighted && tools[1].highlighted && !tools[2].highlighted && !tools[3].highlighted &&
              !tools[4].highlighted);
  EXPECT_EQ(visibleKeys(app::more::preferenceRows(0)), (std::vector<std::string>{"moreNotif", "moreSettings"}));
  EXPECT_EQ(visibleKeys(app::more::preferenceRows(1)), (std::vector<std::string>{"moreNotif", "moreSettings"}));
  // The switch row needs an argument of at least 2; with 0 or 1 the other two rows remain.
  EXPECT_EQ(visibleKeys(app::more::preferenceRows(2)),
            (std::vector<std::string>{"moreSwitchOrg", "moreNotif", "moreSettings"}));
}

TEST(MoreMenu, EveryEntryLeadsToADeclaredRouteOfTheTable) {
  // Declared before the tree so that it is destroyed after it, since the routes are built from
  // this container.
  fw::ProviderContainer container;
  const fw::RouteTree tree(app::appRoutes(container));
  std::vector<std::string> routes;
  for (const auto& section : app::more::sections())
    for (const auto& tile : section.tiles) routes.emplace_back(tile.route);
  // The arguments are the most permissive ones, and rows are taken whether visible or not, so the
  // conditional entries are checked too.
  for (const auto& row : app::more::toolRows([](std::string_view) { return true; }, true))
    routes.emplace_back(row.route);
  for (const auto& row : app::more::preferenceRows(2)) routes.emplace_back(row.route);
  routes.emplace_back("/more/profile");
  // 40 tiles, 5 tool rows, 3 preference rows and the profile make 49; the sum keeps an emptied
  // list from passing the loop unnoticed.
  EXPECT_EQ(routes.size(), 40u + 5u + 3u + 1u);
  for (const auto& route : routes) {
    SCOPED_TRACE(route);
    const fw::RouteMatch match = tree.match(fw::RouteLocation::parse(route));
    EXPECT_FALSE(match.isError()) << match.error;
    // A match alone is not enough: its path must equal the entry's route. The guard's own list is
    // then asked separately, as a route can be in the tree without being known there.
    EXPECT_EQ(match.path(), route);
    EXPECT_TRUE(app::appAllowsRoute(route)) << "the guard knows the route";
  }
}

// The title falls back from display name to e-mail to a translated text. The e-mail appears on the
// second line only when it is not already the title, and the id "u-7" is never shown.
TEST(MoreProfileCard, NameElseEmailElseYourAccount) {
  struct Case {
    const char* name;
    app::more::ProfileCard::Facts facts;
    const char* title;
    const char* line;
  };
  const Case cases[] = {
      {"a display name",
       {std::nullopt, "Sam Idir", "sam@tolbrenn.dz", "u-7"},
       "Sam Idir",
       "sam@tolbrenn.dz · Profile & security"},
      {"only an e-mail",
       {std::nullopt, std::nullopt, "sam@tolbrenn.dz", "u-7"},
       "sam@tolbrenn.dz",
       "Profile & security"},
      {"neither", {std::nullopt, std::nullopt, "", ""}, "Your account", "Profile & security"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [title, line] = app::more::ProfileCard::linesFor(c.facts, "en");
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(line, c.line);
  }
  // The last fallback follows the language passed in, so it is checked in French and Arabic as
  // well.
  EXPECT_EQ(app::more::ProfileCard::linesFor({std::nullopt, std::nullopt, "", ""}, "fr").first, "Votre compte");
  EXPECT_EQ(app::more::ProfileCard::linesFor({std::nullopt, std::nullopt, "", ""}, "ar").first, "حسابك");
}

}  // namespace
