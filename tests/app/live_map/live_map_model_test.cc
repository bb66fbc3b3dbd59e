// The live map's derived values, its refresh cycle, camera, tap and panel rules.
#include <gtest/gtest.h>

#include <clocale>

#include "base/time/rtl_text.h"
#include "features/live_map/kept_markers.h"
#include "features/live_map/live_map_model.h"
#include "support/locale_guard.h"

using app::ApiVehicle;
using app::VehicleLocation;
using app::VehicleType;
using Locations = std::map<std::string, VehicleLocation>;

namespace {

// Sets no type, yet the tests below expect "Pompe B" to count as a pump and "Toupie A" as a mixer:
// the type follows from the name. Renaming a vehicle here can therefore change what a filter lets
// through.
ApiVehicle modelVehicle(std::string id, std::string name) {
  ApiVehicle v;
  v.id = std::move(id);
  v.name = std::move(name);
  return v;
}

// Speed, ignition, battery and the other readings keep their defaults, which the telemetry test
// relies on for its unknown values.
VehicleLocation modelFix(double lat, double lng, bool stale = false) {
  VehicleLocation l;
  l.latitude = lat;
  l.longitude = lng;
  l.stale = stale;
  return l;
}

std::vector<std::string> idsOf(const std::vector<ApiVehicle>& vehicles) {
  std::vector<std::string> ids;
  for (const auto& v : vehicles) ids.push_back(v.id);
  return ids;
}

}  // namespace

TEST(LiveMapModel, TruckStatusFollowsThePositionAndTheServersFlag) {
  const VehicleLocation zero = modelFix(0, 0), stale = modelFix(36, 3, true), live = modelFix(36, 3);
  // A zero longitude alone is a real place on the Greenwich meridian. Only latitude and longitude
  // both at zero mean that there is no position.
  const VehicleLocation onMeridian = modelFix(36, 0);
  EXPECT_EQ(app::truckStatusOf(nullptr), app::TruckStatus::noPosition);
  EXPECT_EQ(app::truckStatusOf(&zero), app::TruckStatus::noPosition);
  EXPECT_EQ(app::truckStatusOf(&stale), app::TruckStatus::stale);
  EXPECT_EQ(app::truckStatusOf(&live), app::TruckStatus::live);
  EXPECT_EQ(app::truckStatusOf(&onMeridian), app::TruckStatus::live);
}

TEST(LiveMapModel, ATruckAtZeroIsNotLocatedAndTheSelectedIsDrawnLast) {
  const std::vector<ApiVehicle> vehicles = {modelVehicle("a", "Toupie A"), modelVehicle("b", "Pompe B"),
                                            modelVehicle("c", "Toupie C"), modelVehicle("d", "Toupie D"),
                                            modelVehicle("e", "Toupie E")};
  // Two of the five vehicles are not located, for different reasons: c has a fix at zero and e has
  // no entry at all. That leaves a and d fresh and b stale.
  const Locations locations = {
      {"a", modelFix(36, 3)}, {"b", modelFix(36.1, 3, true)}, {"c", modelFix(0, 0)}, {"d", modelFix(36.2, 3.1)}};
  const auto view = app::deriveLiveMap(vehicles, locations, std::nullopt, std::string("a"));
  ASSERT_EQ(view.located.size(), 3u);
  EXPECT_EQ(view.freshCount, 2);
  EXPECT_EQ(view.staleCount, 1);
  ASSERT_TRUE(view.selected);
  EXPECT_EQ(view.selected->vehicle.id, "a");
  std::vector<std::string> order;
  for (const auto& e : view.drawingOrder) order.push_back(e.vehicle.id);
  // The selected truck a moves from first to last so that it is drawn over the others, while b and
  // d keep their order.
  EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "a"}));
  EXPECT_EQ(view.livePoints.size(), 3u);
  // The shown vehicles include those without a position, so this count is 5 while only 3 are
  // located.
  EXPECT_EQ(view.shown.size(), 5u);

  // The selection b is a pump, so the mixer filter removes it. It was also the one stale truck,
  // which is why the stale count falls to 0: the counts follow the filter.
  const auto mixers = app::deriveLiveMap(vehicles, locations, VehicleType::mixer, std::string("b"));
  EXPECT_EQ(idsOf(mixers.shown), (std::vector<std::string>{"a", "c", "d", "e"}));
  EXPECT_FALSE(mixers.selected) << "a selected truck of another type has no card";
  EXPECT_EQ(mixers.staleCount, 0);
  EXPECT_EQ(mixers.freshCount, 2);
}

TEST(LiveMapModel, TypeCountsAndLivePointsReachEveryVehicle) {
  const std::vector<ApiVehicle> vehicles = {modelVehicle("a", "Toupie A"), modelVehicle("b", "Pompe B"),
                                            modelVehicle("c", "Toupie C"), modelVehicle("d", "Toupie D")};
  const Locations locations = {{"a", modelFix(36, 3, true)}, {"b", modelFix(35, 2)}, {"c", modelFix(0, 0)}};
  // The result is indexed by the enum's integer value. The three mixers are a, c and d, of which
  // only a has a usable position.
  const auto counts = app::vehicleTypeCounts(vehicles);
  EXPECT_EQ(counts[static_cast<int>(VehicleType::mixer)], 3) << "vehicles without a position count too";
  EXPECT_EQ(counts[static_cast<int>(VehicleType::pump)], 1);
  EXPECT_EQ(counts[static_cast<int>(VehicleType::dump)], 0);
  // No type means no filter. Truck c at zero and truck d without an entry are left out, which
  // leaves the points of a and b.
  const auto all = app::livePointsOf(vehicles, locations, std::nullopt);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], (fw::map::LatLng{36, 3})) << "stale positions are fitted too";
  EXPECT_EQ(app::livePointsOf(vehicles, locations, VehicleType::pump), (std::vector<fw::map::LatLng>{{35, 2}}));
}

TEST(LiveMapModel, TheListSortsByStatusThenByLowerCasedLabel) {
  const std::vector<ApiVehicle> vehicles = {modelVehicle("z", "zero"),  modelVehicle("n", "none"),
                                            modelVehicle("s", "Stale"), modelVehicle("u", "ABD"),
                                            modelVehicle("l", "abc"),   modelVehicle("m", "Mid")};
  const Locations locations = {{"z", modelFix(0, 0)},
                               {"s", modelFix(36, 3, true)},
                               {"u", modelFix(36, 3)},
                               {"l", modelFix(36, 3)},
                               {"m", modelFix(36, 3)}};
  // Live trucks come first, then stale, then those without a position. Lower-casing puts "abc"
  // before "ABD", where a plain byte comparison would put the capitals first. A fix at zero ranks
  // with no entry at all, so "none" and "zero" are ordered by label alone.
  EXPECT_EQ(idsOf(app::sortedForTruckList(vehicles, locations)),
            (std::vector<std::string>{"l", "u", "m", "s", "n", "z"}));
}

TEST(LiveMapModel, TheCycleRefreshesPositionsEveryEighthTickAndVehiclesEveryEighthRefresh) {
  app::RefreshCycle cycle;
  std::vector<int> positions, vehicles;
  // 130 ticks run just past the second vehicle refresh: 130 / 8 gives 16 position refreshes, the
  // last at second 128, and every eighth of them, at 64 and 128, also refreshes the vehicles.
  for (int second = 1; second <= 130; ++second) {
    const auto step = cycle.tick();
    if (step.positions) positions.push_back(second);
    if (step.vehicles) vehicles.push_back(second);
    if (second == 8) {
      // The tick that refreshes also resets the countdown, so it reads 8 at second 8 and 1 at
      // second 15, and zero is not seen in between.
      EXPECT_EQ(cycle.countdown(), 8);
    }
    if (second == 15) {
      EXPECT_EQ(cycle.countdown(), 1);
    }
    // Vehicles are not refreshed on their own: a step that asks for them asks for positions too.
    EXPECT_FALSE(step.vehicles && !step.positions);
  }
  EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 3), (std::vector<int>{8, 16, 24}));
  EXPECT_EQ(positions.size(), 16u);
  EXPECT_EQ(vehicles, (std::vector<int>{64, 128}));
  EXPECT_EQ(app::countdownText(8, "en"), "Refreshes in 08 secs");
  EXPECT_EQ(app::countdownText(1, "en"), "Refreshes in 01 secs");
}

TEST(LiveMapModel, TheInitialCamera) {
  using fw::map::LatLng;
  struct Case {
    const char* name;
    std::optional<LatLng> center;
    std::optional<double> zoom;
    std::vector<LatLng> points;
    LatLng wantCenter;
    double wantZoom;
    bool wantFit;
  };
  // A remembered centre and zoom win over the trucks and ask for no fit. Without them, a single
  // point is centred at zoom 15, while two points keep the default camera and set the fit flag,
  // leaving the fitting to a later step. With no points the default camera stands as it is.
  const std::vector<Case> cases = {
      {"none", {}, {}, {}, {36.8667, 7.7167}, 10, false},
      {"one", {}, {}, {{35, 2}}, {35, 2}, 15, false},
      {"two", {}, {}, {{35, 2}, {36, 3}}, {36.8667, 7.7167}, 10, true},
      {"remembered", LatLng{30, 1}, 12.5, {{35, 2}, {36, 3}}, {30, 1}, 12.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto camera = app::initialCamera(c.center, c.zoom, c.points);
    EXPECT_EQ(camera.center, c.wantCenter);
    EXPECT_EQ(camera.zoom, c.wantZoom);
    EXPECT_EQ(camera.fit, c.wantFit);
  }
}

TEST(LiveMapModel, TrucksLessThanFortyPixelsApartOverlap) {
  using P = fw::map::PixelPoint;
  // The first argument is the index of the tapped truck, which is part of its own result. At 39
  // pixels the neighbour joins it; at exactly 40 it does not.
  EXPECT_EQ(app::overlappingTrucks(0, std::vector<P>{{100, 100}, {139, 100}, {300, 300}}),
            (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(app::overlappingTrucks(1, std::vector<P>{{100, 100}, {140, 100}}), (std::vector<std::size_t>{1}));
  // The offsets are 24 and 32 pixels, and the root of 576 + 1024 is 40. Measuring each axis on its
  // own would wrongly count this pair as overlapping.
  EXPECT_EQ(app::overlappingTrucks(1, std::vector<P>{{100, 100}, {124, 132}}), (std::vector<std::size_t>{1}))
      << "exactly 40 px apart diagonally";
  EXPECT_EQ(app::overlappingTrucks(1, std::nullopt), (std::vector<std::size_t>{1}))
      << "a failed conversion treats the tap as one truck";
}

TEST(LiveMapModel, TelemetryItemsOfTheCard) {
  VehicleLocation l = modelFix(36, 3);
  l.speedKmh = 42.6;
  l.ignition = false;
  l.batteryLevel = 49.5;
  l.satellites = 9;
  l.totalDistanceM = 12345;
  // The tests read the items by position: speed, ignition, battery, satellites, distance. 42.6
  // rounds to 43, 49.5 to 50, and 12345 m becomes 12.3 km.
  const auto items = app::telemetryItems(l, "en");
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].value, "43 km/h");
  EXPECT_EQ(items[1].value, "OFF");
  EXPECT_EQ(items[2].value, "50%");
  EXPECT_EQ(items[3].value, "9");
  EXPECT_EQ(items[4].value, "12.3 km");
  EXPECT_EQ(items[2].label, "Tracker battery");
  // In Arabic the units are the language's, each kept after its number.
  const auto arabic = app::telemetryItems(l, "ar");
  // The isolate marks enclose the number and its unit together, so the surrounding right-to-left
  // text cannot separate them.
  EXPECT_EQ(arabic[0].value, "\u206843 كم/سا\u2069");
  EXPECT_EQ(arabic[4].value, "\u206812.3 كم\u2069");

  // A reading that was not sent must not show as zero or OFF. The loop starts at 1, so the speed
  // item is left out of this check.
  const auto unknown = app::telemetryItems(modelFix(36, 3), "en");
  for (std::size_t i = 1; i < unknown.size(); ++i) EXPECT_EQ(unknown[i].value, "Not available") << i;
}

TEST(LiveMapModel, ThePointOfInterestsNearestTruckAndItsDistance) {
  // 0.01° of latitude is about 1.11 km here; the first of two at the same place wins.
  const std::vector<ApiVehicle> vehicles = {modelVehicle("far", "Far"), modelVehicle("zero", "Zero"),
                                            modelVehicle("n1", "First"), modelVehicle("n2", "Second")};
  const Locations locations = {
      {"far", modelFix(36.5, 3)}, {"zero", modelFix(0, 0)}, {"n1", modelFix(36.02, 3)}, {"n2", modelFix(36.02, 3)}};
  const auto nearest = app::nearestVehicle({36, 3}, vehicles, locations);
  // The truck called "Far" comes first in the list, so the answer cannot simply be the first one
  // located. The winner is 0.02° of latitude away, about 2.22 km.
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->name, "First");
  EXPECT_NEAR(nearest->kilometres, 2.219, 0.01);
  // A fix at zero is thousands of kilometres away and would lose to the other trucks in any case.
  // Only as the sole candidate does it show that such a truck is skipped, giving no result.
  EXPECT_FALSE(app::nearestVehicle({36, 3}, vehicles, {{"zero", modelFix(0, 0)}}));
}

TEST(LiveMapModel, PhoneMarkersUnderAFilterAndFarFromTheirTruck) {
  const std::vector<ApiVehicle> vehicles = {modelVehicle("m", "Toupie"), modelVehicle("p", "Pompe")};
  const Locations locations = {{"m", modelFix(36, 3)}, {"p", modelFix(36, 3)}};
  // Latitude 0 also sets the longitude to 0, which makes the "zero" driver one without a position.
  // The others share the trucks' longitude, so their distance comes from latitude alone.
  auto driver = [](std::string id, double lat, std::optional<std::string> vehicle) {
    app::DriverLive d;
    d.driverId = std::move(id);
    d.latitude = lat;
    d.longitude = lat == 0 ? 0 : 3;
    d.vehicleId = std::move(vehicle);
    return d;
  };
  // 0.001° is about 111 m, 0.003° about 333 m.
  const std::vector<app::DriverLive> drivers = {driver("near", 36.001, "m"), driver("far", 36.003, "m"),
                                                driver("pump", 36.001, "p"), driver("free", 36.001, std::nullopt),
                                                driver("zero", 0, "m")};
  auto ids = [](const std::vector<app::PhoneMarker>& markers) {
    std::vector<std::string> out;
    // The "!" writes the far flag into the id, so one comparison checks which markers are there,
    // their order and their distance from the truck.
    for (const auto& m : markers) out.push_back(m.driver.driverId + (m.far ? "!" : ""));
    return out;
  };
  // The limit for far lies between the 111 m of "near" and the 333 m of "far". A driver without a
  // vehicle is drawn and is not far, having no truck to be measured against.
  EXPECT_EQ(ids(app::phoneMarkers(drivers, vehicles, locations, std::nullopt)),
            (std::vector<std::string>{"near", "far!", "pump", "free"}));
  // Under a type filter the pump's driver goes, and so does "free", which has no vehicle whose
  // type could match.
  EXPECT_EQ(ids(app::phoneMarkers(drivers, vehicles, locations, VehicleType::mixer)),
            (std::vector<std::string>{"near", "far!"}));
}

TEST(LiveMapModel, PointsOfInterestOutsideTheWorldOrAtZeroAreNotDrawn) {
  EXPECT_TRUE(app::drawablePoint(36, 3));
  // The bounds themselves belong to the world: latitude runs from -90 to 90 and longitude from
  // -180 to 180, ends included.
  EXPECT_TRUE(app::drawablePoint(-90, 180));
  EXPECT_FALSE(app::drawablePoint(0, 0));
  EXPECT_FALSE(app::drawablePoint(90.5, 3));
  EXPECT_FALSE(app::drawablePoint(36, -180.5));
}

// The desktop's locale (a French one puts a comma where printf writes the point, an
// Algerian Arabic one does not) changes none of these texts: the application's language
// alone chooses the decimal mark, and coordinates always keep the point.
class LiveMapNumbersUnder : public testing::TestWithParam<const char*> {};

TEST_P(LiveMapNumbersUnder, OdometerDistanceAndCoordinatesIgnoreTheDesktop) {
  testsupport::LocaleGuard desktop(GetParam());
  // A locale that is not installed would leave the previous one in force, and the expectations
  // below could then pass without testing anything.
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), GetParam()) << "scripts/setup.sh makes this locale";
  VehicleLocation l = modelFix(36, 3);
  l.totalDistanceM = 12345;
  const auto items = app::telemetryItems(l, "fr");
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[4].value, "12,3 km");
  EXPECT_EQ(app::telemetryItems(l, "ar")[4].value, "\u206812.3 كم\u2069");
  EXPECT_EQ(app::coordinatesText(36.8667, 7.7167), "36.86670, 7.71670");
  // Five decimals are kept, so the longitude rounds to -122.41942. A tiny negative latitude rounds
  // to zero but keeps its sign.
  EXPECT_EQ(app::coordinatesText(-0.000004, -122.419416), "-0.00000, -122.41942");
}

INSTANTIATE_TEST_SUITE_P(Desktops, LiveMapNumbersUnder, testing::Values("C", "fr_FR.UTF-8", "ar_DZ.UTF-8"));

TEST(LiveMapModel, NewPositionsRelocateTheViewAsDerivingItAnewWould) {
  const std::vector<ApiVehicle> vehicles = {modelVehicle("a", "Toupie A"), modelVehicle("b", "Pompe B"),
                                            modelVehicle("c", "Toupie C"), modelVehicle("d", "Toupie D"),
                                            modelVehicle("e", "Toupie E")};
  const Locations before = {
      {"a", modelFix(36, 3)}, {"b", modelFix(36.1, 3, true)}, {"c", modelFix(36.3, 3.2)}, {"d", modelFix(36.2, 3.1)}};
  Locations moved = before;
  for (auto& [id, fix] : moved) fix.latitude += 0.01;
  // Staleness is swapped between a and b, so without a filter the fresh and stale totals stay at 3
  // and 1. Only the flag on each truck reveals a relocation that forgot to update it.
  moved["a"].stale = true;
  moved["b"].stale = false;
  // Built from the moved positions, so the loss of c is the only thing that sets this case apart
  // from those that relocate.
  Locations lost = moved;
  lost["c"] = modelFix(0, 0);
  Locations gained = moved;
  gained["e"] = modelFix(36.4, 3.3);
  struct Case {
    const char* name;
    std::optional<VehicleType> filter;
    std::optional<std::string> selected;
    const Locations& after;
    bool relocated;
  };
  // Relocation works only while the located trucks under the filter stay the same. Truck e is a
  // mixer, so its new position refuses the unfiltered view but leaves the pump view valid.
  const Case cases[] = {
      {"all moved, two changed staleness", std::nullopt, std::nullopt, moved, true},
      {"the selected first, drawn last", std::nullopt, std::string("a"), moved, true},
      {"the selected in the middle under a filter", VehicleType::mixer, std::string("c"), moved, true},
      {"a truck lost its position", std::nullopt, std::string("d"), lost, false},
      {"a truck gained one", std::nullopt, std::nullopt, gained, false},
      {"a truck gained one outside the filter", VehicleType::pump, std::nullopt, gained, true},
  };
  for (const Case& c : cases) {
    // Derived anew for each case, because relocating changes the view in place.
    auto view = app::deriveLiveMap(vehicles, before, c.filter, c.selected);
    EXPECT_EQ(app::relocateLiveMap(view, c.after), c.relocated) << c.name;
    // Compared only when relocation succeeds. After a refusal nothing is expected of the view, and
    // a caller has to derive it again.
    if (c.relocated) EXPECT_EQ(view, app::deriveLiveMap(vehicles, c.after, c.filter, c.selected)) << c.name;
  }
}

namespace {

// The markers of one thing: `count` of them named "<id>.<n>".
std::vector<fw::map::MapMarker> markersOf(const std::string& id, int count, fw::map::LatLng at) {
  std::vector<fw::map::MapMarker> markers;
  for (int n = 0; n < count; ++n) {
    fw::map::MapMarker m;
    m.id = id + "." + std::to_string(n);
    m.position = at;
    markers.push_back(m);
  }
  return markers;
}

}  // namespace

TEST(LiveMapModel, KeptMarkersMoveInPlaceAndAreGivenAnewWhenMadeDroppedOrReordered) {
  struct Thing {
    std::string id;
    // The key that decides between keeping and building: an unchanged look keeps the markers even
    // when the position differs, a new look has them made again.
    std::string look;
    fw::map::LatLng at;
    int markers;
  };
  struct Build {
    const char* name;
    std::vector<Thing> things;
    bool layerChanged;
    // Both counts run on over all the builds and count things, not markers: moving b with its two
    // markers and c with its one adds 2.
    int made;
    int moved;
  };
  const fw::map::LatLng p{36, 3}, q{36.1, 3.1}, r{36.2, 3.2};
  // The order of the rows matters, since each starts from what the one before left. After the
  // drop, c's marker sits at index 3 instead of 4, and the next row moves it there. The reorder
  // shifts b's three markers, and the last row moves those. A stale index would move the wrong
  // marker.
  const Build builds[] = {
      {"first", {{"a", "A", p, 1}, {"b", "B", p, 2}, {"c", "C", p, 1}}, true, 3, 0},
      {"two move", {{"a", "A", p, 1}, {"b", "B", q, 2}, {"c", "C", r, 1}}, true, 3, 2},
      {"nothing new", {{"a", "A", p, 1}, {"b", "B", q, 2}, {"c", "C", r, 1}}, false, 3, 2},
      {"one looks otherwise", {{"a", "A", p, 1}, {"b", "B2", q, 3}, {"c", "C", r, 1}}, true, 4, 2},
      {"the first dropped", {{"b", "B2", q, 3}, {"c", "C", r, 1}}, true, 4, 2},
      {"the last moves after the drop", {{"b", "B2", q, 3}, {"c", "C", p, 1}}, true, 4, 3},
      {"reordered", {{"c", "C", p, 1}, {"b", "B2", q, 3}}, true, 4, 3},
      {"the last moves after the reorder", {{"c", "C", p, 1}, {"b", "B2", r, 3}}, true, 4, 4},
  };
  app::KeptMarkers<std::string> kept;
  fw::map::MarkerLayer layer;
  int changes = 0;
  auto watching = layer.onChanged([&] { ++changes; });
  for (const Build& build : builds) {
    const int changesBefore = changes;
    std::vector<std::pair<std::string, fw::map::LatLng>> expected;
    for (const Thing& t : build.things) {
      // The last argument builds the markers and is needed only for a new thing or a new look,
      // which is why made() stays at 3 while b and c move.
      kept.take(t.id, t.look, t.at, [&] { return markersOf(t.id, t.markers, t.at); });
      for (int n = 0; n < t.markers; ++n) expected.emplace_back(t.id + "." + std::to_string(n), t.at);
    }
    EXPECT_EQ(kept.finish(layer), build.layerChanged) << build.name;
    // The layer's listeners must hear of a change exactly when finish() reports one, so a build
    // with nothing new causes no redraw. How many notifications one build sends is left open.
    EXPECT_EQ(changes > changesBefore, build.layerChanged) << build.name;
    std::vector<std::pair<std::string, fw::map::LatLng>> shown;
    for (const auto& m : layer.markers()) shown.emplace_back(m.id, m.position);
    // Ids and positions are compared in the order the things were taken, so a marker moved in
    // place must end up just where a fresh build would put it.
    EXPECT_EQ(shown, expected) << build.name;
    EXPECT_EQ(kept.made(), build.made) << build.name;
    EXPECT_EQ(kept.moved(), build.moved) << build.name;
  }
}
