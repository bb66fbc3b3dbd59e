// The fleet list under Xvfb with its sources fixed: the lock, the tiles' and chips' counts
// and selection, the results bar, the sort, the search, the no-match panel, and what
// changes without the paper summary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/fleet/fleet_screen_rig.h"
#include "features/fleet/count_chip.h"
#include "features/fleet/fleet_list_screen.h"
#include "features/fleet/status_chip.h"
#include "features/fleet/summary_tile.h"
#include "features/fleet/truck_row_card.h"

using app::FleetFilters;
using app::FleetGps;
using app::FleetKind;
using app::FleetPapersFilter;
using fleettest::FleetRig;
using fw::Json;

namespace {

app::VehicleLocation positionAt(double latitude, double longitude, bool stale = false) {
  app::VehicleLocation l;
  l.latitude = latitude;
  l.longitude = longitude;
  l.stale = stale;
  return l;
}

app::VehiclePapersStatus paperState(const std::string& id, const std::string& worst, int expired, int expiring,
                                    int missing) {
  return app::VehiclePapersStatus::fromJson(
      Json{{"vehicleId", id}, {"worst", worst}, {"expired", expired}, {"expiring", expiring}, {"missing", missing}});
}

// Four vehicles: a connected mixer at the base with expired papers and a driver, a stale
// mixer with valid papers, a pump without tracker with expiring papers, and a tipper
// whose tracker has not reported, with missing papers.
void fillFleet(FleetRig& rig, bool withSummary = true) {
  rig.vehicles = {
      app::ApiVehicle::fromJson(Json{{"id", "m1"},
                                     {"name", "Toupie 1"},
                                     {"plate", "16123 45"},
                                     {"category", "Malaxeur"},
                                     {"deviceId", "x1"},
                                     {"driver", {{"id", "d1"}, {"name", "Karim"}}}}),
      app::ApiVehicle::fromJson(Json{{"id", "m2"}, {"name", "Toupie 2"}, {"category", "Malaxeur"}, {"deviceId", "x2"}}),
      app::ApiVehicle::fromJson(Json{{"id", "p1"}, {"name", "Pompe 1"}, {"category", "Pompe"}}),
      app::ApiVehicle::fromJson(Json{{"id", "d1"}, {"name", "Benne 1"}, {"category", "Benne"}, {"deviceId", "x4"}}),
  };
  rig.locations = {{"m1", positionAt(36.7540, 3.0590)}, {"m2", positionAt(35.0, 1.0, true)}};
  rig.bases = {{"b1", "Dépôt Alger", {36.7538, 3.0588}, 250}};
  if (withSummary) {
    app::FleetPapersSummary summary;
    summary.byVehicle["m1"] = paperState("m1", "expired", 1, 0, 0);
    summary.byVehicle["m2"] = paperState("m2", "valid", 0, 0, 0);
    summary.byVehicle["p1"] = paperState("p1", "expiring", 0, 1, 0);
    summary.byVehicle["d1"] = paperState("d1", "missing", 0, 0, 2);
    rig.summary = summary;
  }
}

int countOn(FleetRig& rig, const std::string& name) {
  if (auto* chip = rig.findAs<app::FleetCountChip>(name)) return chip->count();
  if (auto* tile = rig.findAs<app::FleetSummaryTile>(name)) return tile->count();
  return -1;
}

bool selectedOn(FleetRig& rig, const std::string& name) {
  if (auto* chip = rig.findAs<app::FleetCountChip>(name)) return chip->selected();
  if (auto* tile = rig.findAs<app::FleetSummaryTile>(name)) return tile->selected();
  return false;
}

// The cards of a long list are made a few a frame: on a loaded machine, with fewer frames a
// second, the whole list takes longer than a plain wait allows.
constexpr std::chrono::seconds kManyFrames{60};

std::string shownText(FleetRig& rig) { return rig.findAs<Gtk::Label>("fleet-shown")->get_text(); }

std::vector<std::string> cardsShown(FleetRig& rig) {
  std::vector<std::string> ids;
  for (const auto& name : fleettest::namesUnder(*rig.find("fleet-cards"), "fleet-truck-"))
    if (name.rfind("fleet-truck-title-", 0) != 0 && name.rfind("fleet-truck-plate-", 0) != 0)
      ids.push_back(name.substr(std::string("fleet-truck-").size()));
  return ids;
}

// Opens the sort menu and picks the entry of that name.
bool chooseSort(FleetRig& rig, const std::string& entry) {
  if (!rig.press("fleet-sort")) return false;
  auto* menu = rig.findAs<Gtk::MenuButton>("fleet-sort")->get_popover();
  if (!menu || !rig.waitFor([&] { return menu->get_mapped(); })) return false;
  auto* button = fw::ui::findWidgetAs<Gtk::Button>(*menu, entry);
  if (!button) return false;
  button->clicked();
  ui_test::pumpPending();
  return true;
}

// A fleet of `count` tracked mixers, "v0" to "v<count - 1>" in name order, each reporting.
void fillTrackedFleet(FleetRig& rig, int count) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Toupie %03d", i);
    const std::string id = "v" + std::to_string(i);
    rig.vehicles.push_back(app::ApiVehicle::fromJson(
        Json{{"id", id}, {"name", name}, {"category", "Malaxeur"}, {"deviceId", "x" + std::to_string(i)}}));
    rig.locations[id] = positionAt(36.0 + i * 0.001, 3.0);
  }
}

// The cards of one build told apart from those of another, even at the same address.
const Glib::Quark kCardMark("fleet-test-card-mark");
int markValue = 1;

void markCards(FleetRig& rig, const std::vector<std::string>& ids) {
  for (const auto& id : ids) rig.find("fleet-truck-" + id)->set_data(kCardMark, &markValue);
}

bool isMarked(FleetRig& rig, const std::string& id) {
  Gtk::Widget* card = rig.find("fleet-truck-" + id);
  return card && card->get_data(kCardMark) == &markValue;
}

// Fires the screen's position refresh and waits until the new positions are in.
bool refreshPositions(FleetRig& rig) {
  const int loads = rig.locationLoads;
  rig.clock.advance(app::FleetListScreen::kPositionRefresh);
  const auto settled = [&] {
    const auto positions = rig.container().read(app::fleetLocationsProvider(std::optional<std::string>("o1")));
    return rig.locationLoads > loads && positions.hasValue() && !positions.isLoading();
  };
  if (!rig.waitFor(settled)) return false;
  ui_test::pumpPending();
  return true;
}

// The fleet list of `rig` shown and scrolled until at least 90 cards are made, the view
// then left halfway down them: the cards made, in order and marked, and the view's place
// (none when the list did not open or scroll).
struct DeepList {
  std::vector<std::string> cards;
  double place = -1;
};
DeepList openDeep(FleetRig& rig) {
  auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
  rig.show(*screen);
  if (!rig.waitFor([&] { return rig.find("fleet-cards") && !cardsShown(rig).empty(); })) return {};
  auto adjustment = rig.findAs<Gtk::ScrolledWindow>("fleet-list-scroller")->get_vadjustment();
  if (!rig.waitFor(
          [&] {
            adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
            return cardsShown(rig).size() >= 90;
          },
          kManyFrames))
    return {};
  ui_test::pumpPending();
  adjustment->set_value((adjustment->get_upper() - adjustment->get_page_size()) / 2);
  ui_test::pumpPending();
  DeepList deep{cardsShown(rig), adjustment->get_value()};
  markCards(rig, deep.cards);
  return deep;
}

double scrollValue(FleetRig& rig) {
  return rig.findAs<Gtk::ScrolledWindow>("fleet-list-scroller")->get_vadjustment()->get_value();
}

}  // namespace

TEST(FleetListScreenView, LockedWithoutVehicleRights) {
  for (const auto& rights : std::vector<std::vector<std::string>>{{"drivers.read"}, {"vehicles.read_assigned"}}) {
    FleetRig rig(rights);
    fillFleet(rig);
    auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
    rig.show(*screen);
    const bool locked = rights[0] == "drivers.read";
    ASSERT_TRUE(rig.waitFor([&] { return rig.shows(locked ? "fleet-locked" : "fleet-body"); }));
    EXPECT_EQ(rig.shows("fleet-search"), !locked);
    if (locked) {
      EXPECT_EQ(rig.findAs<Gtk::Label>("fleet-no-permission")->get_text(), "No vehicles access");
      EXPECT_EQ(rig.vehicleLoads, 0);
    }
    // The add button needs the right to open "/vehicles/new".
    EXPECT_FALSE(rig.shows("fleet-add"));
  }
}

TEST(FleetListScreenView, CountsSelectionResultsAndClearing) {
  FleetRig rig({"vehicles.read", "vehicles.create"});
  fillFleet(rig);
  auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
  rig.show(*screen);
  ASSERT_TRUE(rig.waitShown("fleet-body"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-sum-expired") && rig.find("fleet-sum-at-base"); }));
  EXPECT_TRUE(rig.shows("fleet-add"));

  struct Count {
    const char* name;
    int count;
  };
  auto expectCounts = [&](const std::vector<Count>& counts) {
    for (const auto& c : counts) EXPECT_EQ(countOn(rig, c.name), c.count) << c.name;
  };
  expectCounts({{"fleet-sum-total", 4},
                {"fleet-sum-connected", 1},
                {"fleet-sum-at-base", 1},
                {"fleet-sum-expired", 1},
                {"fleet-chip-kind-all", 4},
                {"fleet-chip-kind-mixer", 2},
                {"fleet-chip-kind-dump", 1},
                {"fleet-chip-kind-pump", 1},
                {"fleet-chip-gps-connected", 1},
                {"fleet-chip-gps-offline", 2},
                {"fleet-chip-gps-none", 1},
                {"fleet-chip-papers-expired", 1},
                {"fleet-chip-papers-expiring", 1},
                {"fleet-chip-papers-missing", 1},
                {"fleet-chip-papers-ok", 1},
                {"fleet-chip-at-base", 1},
                {"fleet-chip-no-driver", 3}});
  EXPECT_FALSE(rig.find("fleet-chip-kind-tanker"));
  EXPECT_FALSE(rig.find("fleet-chip-kind-other"));
  EXPECT_EQ(fleettest::namesUnder(*rig.find("fleet-body"), "fleet-chip-kind-"),
            (std::vector<std::string>{"fleet-chip-kind-all", "fleet-chip-kind-mixer", "fleet-chip-kind-dump",
                                      "fleet-chip-kind-pump"}));
  EXPECT_TRUE(selectedOn(rig, "fleet-chip-kind-all"));
  EXPECT_EQ(shownText(rig), "4 trucks");
  EXPECT_FALSE(rig.shows("fleet-clear"));
  EXPECT_EQ(cardsShown(rig), (std::vector<std::string>{"d1", "p1", "m1", "m2"}));
  EXPECT_TRUE(rig.find("fleet-base-m1"));

  // A kind: every other chip counts within it, "All" counts without it.
  ASSERT_TRUE(rig.press("fleet-chip-kind-mixer"));
  ASSERT_TRUE(rig.waitFor([&] { return shownText(rig) == "2 of 4 trucks"; })) << shownText(rig);
  EXPECT_EQ(rig.filters().kind, FleetKind::mixer);
  EXPECT_TRUE(selectedOn(rig, "fleet-chip-kind-mixer"));
  EXPECT_FALSE(selectedOn(rig, "fleet-chip-kind-all"));
  expectCounts({{"fleet-chip-kind-all", 4},
                {"fleet-chip-kind-pump", 1},
                {"fleet-chip-gps-offline", 1},
                {"fleet-chip-no-driver", 1},
                {"fleet-sum-total", 4}});
  EXPECT_TRUE(rig.shows("fleet-clear"));

  // "Offline" within mixers, then a search typed with spaces and dashes.
  ASSERT_TRUE(rig.press("fleet-chip-gps-offline"));
  ASSERT_TRUE(rig.waitFor([&] { return cardsShown(rig) == std::vector<std::string>{"m2"}; }));
  EXPECT_TRUE(selectedOn(rig, "fleet-chip-gps-offline"));
  rig.press("fleet-chip-gps-offline");
  ASSERT_TRUE(rig.waitFor([&] { return !rig.filters().gps; }));
  rig.findAs<Gtk::Entry>("fleet-search")->set_text("  16 123-45 ");
  ASSERT_TRUE(rig.waitFor([&] { return cardsShown(rig) == std::vector<std::string>{"m1"}; }));
  EXPECT_EQ(screen->query(), "16 123-45");
  EXPECT_EQ(shownText(rig), "1 of 4 trucks");

  // The sort keeps every filter; the total tile clears the filters and keeps the search.
  ASSERT_TRUE(chooseSort(rig, "fleet-sort-attention"));
  EXPECT_EQ(rig.filters().sort, app::FleetSort::attention);
  EXPECT_EQ(rig.filters().kind, FleetKind::mixer);
  ASSERT_TRUE(rig.press("fleet-sum-total"));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.filters().kind; }));
  EXPECT_EQ(rig.filters().sort, app::FleetSort::attention);
  EXPECT_EQ(screen->query(), "16 123-45");
  EXPECT_EQ(shownText(rig), "1 of 4 trucks");
  // "Clear filters" clears the search too, not the sort.
  ASSERT_TRUE(rig.press("fleet-clear"));
  ASSERT_TRUE(rig.waitFor([&] { return shownText(rig) == "4 trucks"; }));
  EXPECT_EQ(rig.findAs<Gtk::Entry>("fleet-search")->get_text(), "");
  EXPECT_EQ(rig.filters().sort, app::FleetSort::attention);
  // Needs attention first: expired, offline (by name), missing, expiring.
  EXPECT_EQ(cardsShown(rig), (std::vector<std::string>{"m1", "d1", "m2", "p1"}));
  ASSERT_TRUE(chooseSort(rig, "fleet-sort-name"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.filters().sort == app::FleetSort::name; }));
}

TEST(FleetListScreenView, SelectedKindLeftAtZeroAndNoMatch) {
  FleetRig rig({"vehicles.read"});
  fillFleet(rig);
  auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
  rig.show(*screen);
  ASSERT_TRUE(rig.press("fleet-chip-kind-pump"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.filters().kind == FleetKind::pump; }));
  // The pump becomes a tanker: its chip stays, at 0, until deselected.
  rig.vehicles[2] = app::ApiVehicle::fromJson(Json{{"id", "p1"}, {"name", "Citerne 1"}, {"category", "Citerne"}});
  rig.container().invalidate(app::vehiclesProvider(std::optional<std::string>("o1")));
  ASSERT_TRUE(rig.waitShown("fleet-no-match"));
  EXPECT_EQ(countOn(rig, "fleet-chip-kind-pump"), 0);
  EXPECT_TRUE(selectedOn(rig, "fleet-chip-kind-pump"));
  EXPECT_EQ(countOn(rig, "fleet-chip-kind-tanker"), 1);
  EXPECT_TRUE(rig.shows("fleet-sum-total"));
  EXPECT_EQ(shownText(rig), "0 of 4 trucks");
  EXPECT_FALSE(rig.shows("fleet-cards"));
  ASSERT_TRUE(rig.press("fleet-no-match-clear"));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.find("fleet-chip-kind-pump"); }));
  EXPECT_FALSE(rig.shows("fleet-no-match"));
  EXPECT_EQ(cardsShown(rig).size(), 4u);
}

// Positions that could not be read, at first or on a reload that keeps the last ones,
// leave the connected tile unknown rather than reading 0 or an old count; it counts again
// once the positions are read.
TEST(FleetListScreenView, TheConnectedTileIsUnknownWithoutLivePositions) {
  for (const bool loadedBefore : {false, true}) {
    SCOPED_TRACE(loadedBefore ? "a reload failed" : "never read");
    FleetRig rig({"vehicles.read"});
    fillFleet(rig);
    rig.failLocations = !loadedBefore;
    auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
    rig.show(*screen);
    ASSERT_TRUE(rig.waitShown("fleet-body"));
    const std::optional<std::string> orgId("o1");
    if (loadedBefore) {
      ASSERT_TRUE(rig.waitFor([&] { return countOn(rig, "fleet-sum-connected") == 1; }));
      rig.failLocations = true;
      rig.container().invalidate(app::fleetLocationsProvider(orgId));
    }
    auto connectedText = [&] {
      auto* tile = rig.findAs<app::FleetSummaryTile>("fleet-sum-connected");
      return tile ? tile->countText().raw() : std::string();
    };
    ASSERT_TRUE(rig.waitFor([&] { return connectedText() == "–"; })) << connectedText();
    EXPECT_EQ(countOn(rig, "fleet-sum-total"), 4) << "the vehicles are still counted";
    rig.failLocations = false;
    rig.container().invalidate(app::fleetLocationsProvider(orgId));
    ASSERT_TRUE(rig.waitFor([&] { return connectedText() == "1"; })) << connectedText();
  }
}

TEST(FleetListScreenView, WithoutThePaperSummary) {
  FleetRig rig({"vehicles.read"});
  fillFleet(rig, false);
  rig.bases.clear();
  rig.container()
      .read(app::fleetFiltersProvider.notifier())
      ->set(FleetFilters{}.copy({.papers = FleetPapersFilter::expired}));
  auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
  rig.show(*screen);
  ASSERT_TRUE(rig.waitShown("fleet-body"));
  // The remembered paper filter is not applied, but counts as filtered.
  EXPECT_EQ(shownText(rig), "4 of 4 trucks");
  EXPECT_TRUE(rig.shows("fleet-clear"));
  for (const char* gone : {"fleet-sum-expired", "fleet-chip-papers-expired", "fleet-chip-papers-ok",
                           "fleet-sum-at-base", "fleet-chip-at-base", "fleet-papers-m1", "fleet-base-m1"})
    EXPECT_FALSE(rig.find(gone)) << gone;
}

TEST(FleetListScreenView, ExpiredTileOpensPapersToRenewOrFilters) {
  for (bool mayRenew : {true, false}) {
    SCOPED_TRACE(mayRenew ? "may open papers to renew" : "may not");
    FleetRig rig(mayRenew ? std::vector<std::string>{"vehicles.read", "maintenance.read"}
                          : std::vector<std::string>{"vehicles.read"});
    fillFleet(rig);
    auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
    rig.show(*screen);
    ASSERT_TRUE(rig.press("fleet-sum-expired"));
    if (mayRenew) {
      EXPECT_EQ(rig.path(), "/more/papers/renew");
      EXPECT_FALSE(rig.filters().papers);
    } else {
      ASSERT_TRUE(rig.waitFor([&] { return rig.filters().papers == FleetPapersFilter::expired; }));
      EXPECT_EQ(rig.path(), "/home");
      ASSERT_TRUE(rig.waitFor([&] { return selectedOn(rig, "fleet-sum-expired"); }));
      EXPECT_EQ(cardsShown(rig), std::vector<std::string>{"m1"});
    }
  }
}

TEST(FleetListScreenView, NewPositionsReachTheCards) {
  FleetRig rig({"vehicles.read"});
  fillFleet(rig);
  auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
  rig.show(*screen);
  auto gpsOfTipper = [&] {
    auto* chip = rig.findAs<app::FleetStatusChip>("fleet-gps-d1");
    return chip ? chip->text().raw() : std::string();
  };
  // Unknown while the positions load, offline once they hold no entry for it.
  ASSERT_TRUE(rig.waitFor([&] { return gpsOfTipper() == "Offline"; })) << gpsOfTipper();
  // The tipper reports, as the next position reload gives it.
  auto* tile = rig.findAs<app::FleetSummaryTile>("fleet-sum-connected");
  auto* chip = rig.findAs<app::FleetCountChip>("fleet-chip-gps-connected");
  ASSERT_TRUE(tile && chip);
  rig.locations["d1"] = positionAt(36.0, 3.0);
  rig.container().invalidate(app::fleetLocationsProvider(std::optional<std::string>("o1")));
  ASSERT_TRUE(rig.waitFor([&] { return gpsOfTipper() == "Connected"; })) << gpsOfTipper();
  EXPECT_EQ(countOn(rig, "fleet-sum-connected"), 2);
  // Only numbers changed: the same tile and chip show them.
  EXPECT_EQ(rig.findAs<app::FleetSummaryTile>("fleet-sum-connected"), tile);
  EXPECT_EQ(rig.findAs<app::FleetCountChip>("fleet-chip-gps-connected"), chip);
  EXPECT_EQ(tile->countText(), "2");
  EXPECT_EQ(chip->countText(), "2");
  EXPECT_EQ(countOn(rig, "fleet-chip-gps-offline"), 1) << "the stale Toupie 2 alone";
  EXPECT_EQ(rig.findAs<app::FleetCountChip>("fleet-chip-gps-offline")->countText(), "1");
}

// Opened by going straight to it, as a notification or the pending route after sign-in
// does, the list has no page below it: its back arrow still leads home, not nowhere.
TEST(FleetListScreenView, OpenedStraightByItsRouteLeadsBackHome) {
  FleetRig rig({"vehicles.read"});
  fillFleet(rig);
  rig.router->go("/vehicles");
  ASSERT_FALSE(rig.router->canPop());
  auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
  rig.show(*screen);
  ASSERT_TRUE(rig.waitShown("fleet-body"));
  auto* back = rig.findAs<Gtk::Button>("fleet-bar-back");
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->get_visible());
  back->clicked();
  EXPECT_TRUE(rig.waitFor([&] { return rig.path() == "/home"; }));
}

// The sort button opens its two orders, the chosen one checked, and a choice sorts.
TEST(FleetListScreenView, TheSortPopoverOffersBothOrders) {
  FleetRig rig({"vehicles.read"});
  fillFleet(rig);
  auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
  rig.show(*screen);
  ASSERT_TRUE(rig.waitShown("fleet-sort"));
  auto* sort = rig.findAs<Gtk::MenuButton>("fleet-sort");
  ASSERT_NE(sort, nullptr);
  ASSERT_NE(sort->get_popover(), nullptr);
  sort->set_active(true);
  Gtk::Popover& popover = *sort->get_popover();
  ASSERT_TRUE(rig.waitFor([&] { return popover.get_mapped(); }));
  for (const char* name : {"fleet-sort-name", "fleet-sort-attention"}) {
    auto* entry = fw::ui::findWidgetAs<Gtk::Button>(popover, name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_TRUE(rig.waitFor([&] { return entry->get_mapped() && entry->get_allocated_height() > 1; })) << name;
  }
  fw::ui::findWidgetAs<Gtk::Button>(popover, "fleet-sort-attention")->clicked();
  ui_test::pumpPending();
  EXPECT_EQ(rig.filters().sort, app::FleetSort::attention);
}

// A big fleet opens with its first cards only; the others are made as the list scrolls
// down to them, in the list's order, until every vehicle has its card.
TEST(FleetListScreenView, ABigFleetMakesItsCardsAsTheListScrolls) {
  FleetRig rig({"vehicles.read"});
  for (int i = 0; i < 200; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Toupie %03d", i);
    rig.vehicles.push_back(app::ApiVehicle::fromJson(Json{{"id", "v" + std::to_string(i)}, {"name", name}}));
  }
  auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
  rig.show(*screen);
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-cards") && !cardsShown(rig).empty(); }));
  ui_test::pumpPending();
  const std::size_t first = cardsShown(rig).size();
  EXPECT_LT(first, 200u) << "not every card at once";
  EXPECT_EQ(shownText(rig), "200 trucks") << "the count still covers the whole fleet";
  auto* scroller = rig.findAs<Gtk::ScrolledWindow>("fleet-list-scroller");
  ASSERT_TRUE(scroller);
  ASSERT_TRUE(rig.waitFor(
      [&] {
        auto adjustment = scroller->get_vadjustment();
        adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
        return cardsShown(rig).size() == 200u;
      },
      kManyFrames));
  const auto ids = cardsShown(rig);
  EXPECT_EQ(ids.front(), "v0");
  EXPECT_EQ(ids.back(), "v199");
}

// A filter chosen while the list is still making the cards of a batch starts the list
// again: the cards are then those of the filtered fleet only, each once, in order, up to
// its last (as the list scrolls, for a filtered fleet longer than a batch).
TEST(FleetListScreenView, AFilterChosenWhileCardsAreMadeShowsOnlyItsFleetInOrder) {
  struct Case {
    const char* chip;
    const char* shown;
    bool (*kept)(int index);
  };
  for (const Case& c : {Case{"fleet-chip-kind-pump", "20 of 200 trucks", [](int i) { return i % 10 == 3; }},
                        Case{"fleet-chip-kind-mixer", "180 of 200 trucks", [](int i) { return i % 10 != 3; }}}) {
    SCOPED_TRACE(c.chip);
    FleetRig rig({"vehicles.read"});
    std::vector<std::string> kept;
    for (int i = 0; i < 200; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Camion %03d", i);
      const std::string id = "v" + std::to_string(i);
      rig.vehicles.push_back(app::ApiVehicle::fromJson(
          Json{{"id", id}, {"name", name}, {"category", i % 10 == 3 ? "Pompe" : "Malaxeur"}}));
      if (c.kept(i)) kept.push_back(id);
    }
    auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
    rig.show(*screen);
    ASSERT_TRUE(rig.waitFor([&] { return rig.find(c.chip) && !cardsShown(rig).empty(); }));
    ui_test::pumpPending();
    auto* scroller = rig.findAs<Gtk::ScrolledWindow>("fleet-list-scroller");
    ASSERT_TRUE(scroller);
    auto toEnd = [scroller] {
      auto adjustment = scroller->get_vadjustment();
      adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
    };
    const std::size_t opened = cardsShown(rig).size();
    toEnd();
    ASSERT_TRUE(rig.waitFor([&] { return cardsShown(rig).size() > opened; }));
    ASSERT_LT(cardsShown(rig).size(), 200u) << "the batch is still being made";
    ASSERT_TRUE(rig.press(c.chip));
    ASSERT_TRUE(rig.waitFor([&] { return shownText(rig) == c.shown; })) << shownText(rig);
    ASSERT_TRUE(rig.waitFor(
        [&] {
          toEnd();
          return cardsShown(rig).size() >= kept.size();
        },
        kManyFrames));
    ui_test::pumpPending();
    EXPECT_EQ(cardsShown(rig), kept);
  }
}

// A fleet long enough that its rows are made over several turns of the loop: a filter or
// a search chosen at any turn after the vehicles come in (the loading view still up), or
// after new positions come in (the rows made again under the list shown), ends with
// exactly the cards of that filter or search, each once, in order, and the counts to match.
TEST(FleetListScreenView, AFilterOrSearchWhileALongFleetsRowsAreMadeGivesExactlyItsCards) {
  struct Case {
    bool remade;  // after new positions, else after the vehicles
    bool search;  // "Camion 06" typed, else the pump chip chosen
    int turns;    // of the loop between the data and the choice
  };
  std::vector<Case> cases;
  for (bool remade : {false, true})
    for (bool search : {false, true})
      for (int turns : {0, 3}) cases.push_back({remade, search, turns});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.remade ? "new positions, " : "first rows, ") + (c.search ? "a search, " : "a kind, ") +
                 std::to_string(c.turns) + " turns");
    FleetRig rig({"vehicles.read"});
    std::vector<std::string> expected;
    for (int i = 0; i < 600; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Camion %03d", i);
      const std::string id = "v" + std::to_string(i);
      const bool pump = i % 10 == 3;
      rig.vehicles.push_back(app::ApiVehicle::fromJson(
          Json{{"id", id}, {"name", name}, {"category", pump ? "Pompe" : "Malaxeur"}, {"deviceId", "x" + id}}));
      rig.locations[id] = positionAt(36.0, 3.0);
      if (c.search ? i >= 60 && i < 70 : pump) expected.push_back(id);
    }
    auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
    rig.show(*screen);
    const std::optional<std::string> org("o1");
    if (c.remade) {
      ASSERT_TRUE(rig.waitFor([&] { return rig.shows("fleet-body") && !cardsShown(rig).empty(); }));
      ui_test::pumpPending();
      for (auto& [id, location] : rig.locations) location.latitude += 0.01;
      rig.container().invalidate(app::fleetLocationsProvider(org));
      ASSERT_TRUE(rig.waitFor([&] {
        const auto positions = rig.container().read(app::fleetLocationsProvider(org));
        return positions.hasValue() && !positions.isLoading();
      }));
    } else {
      ASSERT_TRUE(rig.waitFor([&] { return rig.container().read(app::vehiclesProvider(org)).hasValue(); }));
    }
    for (int turn = 0; turn < c.turns; ++turn) Glib::MainContext::get_default()->iteration(false);
    if (c.search)
      rig.findAs<Gtk::Entry>("fleet-search")->set_text("Camion 06");
    else
      rig.container().read(app::fleetFiltersProvider.notifier())->set(FleetFilters().copy({.kind = FleetKind::pump}));
    const std::string shown = std::to_string(expected.size()) + " of 600 trucks";
    ASSERT_TRUE(rig.waitFor([&] { return rig.shows("fleet-body") && shownText(rig) == shown; })) << shownText(rig);
    EXPECT_EQ(countOn(rig, "fleet-sum-total"), 600);
    EXPECT_EQ(countOn(rig, "fleet-chip-kind-pump"), c.search ? 1 : 60);
    auto* scroller = rig.findAs<Gtk::ScrolledWindow>("fleet-list-scroller");
    ASSERT_TRUE(scroller);
    ASSERT_TRUE(rig.waitFor(
        [&] {
          auto adjustment = scroller->get_vadjustment();
          adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
          return cardsShown(rig).size() >= expected.size();
        },
        kManyFrames));
    ui_test::pumpPending();
    EXPECT_EQ(cardsShown(rig), expected);
  }
}

// A window too narrow for the state chips: the wheel over their line brings its last chip
// into view and back to the first, in either writing direction, and the list around the
// line stays where it was meanwhile.
TEST(FleetListScreenView, TheWheelBringsEveryChipOfALineIntoView) {
  for (const Gtk::TextDirection direction : {Gtk::TEXT_DIR_LTR, Gtk::TEXT_DIR_RTL}) {
    SCOPED_TRACE(direction == Gtk::TEXT_DIR_LTR ? "left to right" : "right to left");
    ui_test::DirectionGuard guard(direction);
    FleetRig rig({"vehicles.read"});
    fillFleet(rig);
    auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
    rig.ui_test::PageWindow::show(*screen, 560, 400);
    ASSERT_TRUE(rig.waitFor([&] { return rig.shows("fleet-chip-at-base") && rig.shows("fleet-chip-papers-ok"); }));
    // The line: the sideways scroller around the chips.
    Gtk::Widget* line = rig.find("fleet-chip-gps-offline");
    while (line && !dynamic_cast<Gtk::ScrolledWindow*>(line)) line = line->get_parent();
    auto* list = rig.findAs<Gtk::ScrolledWindow>("fleet-list-scroller");
    ASSERT_TRUE(line && list);
    ui_test::pumpPending();
    // Whether the whole chip lies inside the line's visible width.
    const auto inView = [&](const char* name) {
      Gtk::Widget* chip = rig.find(name);
      int x = 0, y = 0;
      if (!chip || !chip->translate_coordinates(*line, 0, 0, x, y)) return false;
      return x >= 0 && x + chip->get_allocated_width() <= line->get_allocated_width();
    };
    const auto wheelUntil = [&](GdkScrollDirection way, const char* name) {
      for (int step = 0; step < 40 && !inView(name); ++step) {
        ui_test::wheel(*rig.find("fleet-chip-gps-offline"), way);
        ui_test::pumpPending();
      }
      return inView(name);
    };
    ASSERT_TRUE(inView("fleet-chip-gps-connected"));
    ASSERT_FALSE(inView("fleet-chip-no-driver")) << "the window is wide enough for every chip";
    const auto page = list->get_vadjustment();
    ASSERT_GT(page->get_upper() - page->get_page_size(), 0) << "the list has room to scroll";
    const double listAt = page->get_value();
    EXPECT_TRUE(wheelUntil(GDK_SCROLL_DOWN, "fleet-chip-no-driver"));
    EXPECT_FALSE(inView("fleet-chip-gps-connected"));
    // Past the end the line keeps the wheel.
    for (int step = 0; step < 3; ++step) ui_test::wheel(*rig.find("fleet-chip-gps-offline"), GDK_SCROLL_DOWN);
    ui_test::pumpPending();
    EXPECT_TRUE(inView("fleet-chip-no-driver"));
    EXPECT_TRUE(wheelUntil(GDK_SCROLL_UP, "fleet-chip-gps-connected"));
    EXPECT_EQ(page->get_value(), listAt);
  }
}

// The timed position refresh that brings the same positions leaves the list alone: the
// very same cards, the view where the user had scrolled it.
TEST(FleetListScreenView, ARefreshWithTheSamePositionsKeepsTheCardsAndTheView) {
  FleetRig rig({"vehicles.read"});
  fillTrackedFleet(rig, 200);
  const auto [before, place] = openDeep(rig);
  ASSERT_GT(place, 0) << "the view went down the list";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(refreshPositions(rig));
    EXPECT_EQ(cardsShown(rig), before);
    for (const auto& id : before) EXPECT_TRUE(isMarked(rig, id)) << id << " was made again";
    EXPECT_DOUBLE_EQ(scrollValue(rig), place);
  }
}

// A list under another page leaves its cards alone while position refreshes come, and
// shows what they brought as soon as it is on the screen again.
TEST(FleetListScreenView, AListUnderAnotherPageCatchesUpWhenShownAgain) {
  FleetRig rig({"vehicles.read"});
  fillTrackedFleet(rig, 20);
  auto* pages = Gtk::make_managed<Gtk::Stack>();
  auto* screen = Gtk::make_managed<app::FleetListScreen>(rig.container(), *rig.router);
  auto* above = Gtk::make_managed<Gtk::Label>("above");
  pages->add(*screen);
  pages->add(*above);
  rig.show(*pages);
  pages->show_all();
  pages->set_visible_child(*screen);
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-cards") && cardsShown(rig).size() == 20; }));
  const std::vector<std::string> before = cardsShown(rig);
  markCards(rig, before);
  const auto gpsOf = [&](const std::string& id) {
    auto* chip = rig.findAs<app::FleetStatusChip>("fleet-gps-" + id);
    return chip ? chip->text().raw() : std::string();
  };
  ASSERT_EQ(gpsOf("v4"), "Connected");

  pages->set_visible_child(*above);
  ui_test::pumpPending();
  ASSERT_FALSE(screen->get_mapped());
  rig.locations["v4"].stale = true;
  ASSERT_TRUE(refreshPositions(rig));
  for (const auto& id : before) EXPECT_TRUE(isMarked(rig, id)) << id << " was made again under the other page";

  pages->set_visible_child(*screen);
  ASSERT_TRUE(rig.waitFor([&] { return gpsOf("v4") == "Offline"; })) << gpsOf("v4");
  EXPECT_FALSE(isMarked(rig, "v4"));
  EXPECT_EQ(cardsShown(rig), before);
  EXPECT_EQ(countOn(rig, "fleet-sum-connected"), 19);
}

// A refresh where one truck moved, or lost its tracker, makes that truck's card again and
// keeps every other card and the view's place; sorted by attention, the offline truck's
// new card goes first and the others keep their cards, one place down.
TEST(FleetListScreenView, ARefreshRemakesOnlyTheCardOfTheTruckThatChanged) {
  struct Case {
    const char* what;
    app::FleetSort sort;
    void (*change)(app::VehicleLocation&);
    const char* gps;
  };
  const auto moved = [](app::VehicleLocation& l) { l.latitude += 0.01; };
  const auto offline = [](app::VehicleLocation& l) { l.stale = true; };
  for (const Case& c : {Case{"moved", app::FleetSort::name, moved, "Connected"},
                        Case{"went offline", app::FleetSort::name, offline, "Offline"},
                        Case{"went offline, by attention", app::FleetSort::attention, offline, "Offline"}}) {
    SCOPED_TRACE(c.what);
    FleetRig rig({"vehicles.read"});
    fillTrackedFleet(rig, 200);
    rig.container().read(app::fleetFiltersProvider.notifier())->set(FleetFilters().copy({.sort = c.sort}));
    const auto [before, place] = openDeep(rig);
    ASSERT_GT(place, 0) << "the view went down the list";
    const std::string changed = "v40";
    c.change(rig.locations[changed]);
    ASSERT_TRUE(refreshPositions(rig));
    std::vector<std::string> expected = before;
    if (c.sort == app::FleetSort::attention) {
      std::erase(expected, changed);
      expected.insert(expected.begin(), changed);
    }
    EXPECT_EQ(cardsShown(rig), expected);
    EXPECT_FALSE(isMarked(rig, changed)) << "the changed truck has a new card";
    auto* gps = rig.findAs<app::FleetStatusChip>("fleet-gps-" + changed);
    ASSERT_NE(gps, nullptr);
    EXPECT_EQ(gps->text().raw(), c.gps);
    for (const auto& id : before) {
      if (id == changed) continue;
      EXPECT_TRUE(isMarked(rig, id)) << id << " was made again";
    }
    EXPECT_DOUBLE_EQ(scrollValue(rig), place);
  }
}
