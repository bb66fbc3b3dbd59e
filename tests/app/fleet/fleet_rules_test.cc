// The fleet list's rules without a screen: the vehicle type classifier, the kind of a
// row, natural order, the search, tracker states and bases per row, the attention order,
// the filter value, and the rows made ready once (their orders and every chip's count).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/compare_natural.h"
#include "data/fleet/fleet_row.h"
#include "data/fleet/fleet_row_set.h"
#include "data/fleet/vehicle_detail.h"
#include "data/fleet/vehicle_type.h"

using app::FleetFilters;
using app::FleetGps;
using app::FleetKind;
using app::FleetPapersFilter;
using app::FleetRow;
using app::FleetSort;
using app::VehicleType;
using fw::Json;

namespace {

app::ApiVehicle vehicleOf(Json object) { return app::ApiVehicle::fromJson(object); }

app::VehicleLocation at(double latitude, double longitude, bool stale = false) {
  app::VehicleLocation l;
  l.latitude = latitude;
  l.longitude = longitude;
  l.stale = stale;
  return l;
}

app::VehiclePapersStatus papersOf(const std::string& id, const std::string& worst, int expired, int expiring,
                                  int missing) {
  return app::VehiclePapersStatus::fromJson(
      Json{{"vehicleId", id}, {"worst", worst}, {"expired", expired}, {"expiring", expiring}, {"missing", missing}});
}

// A base of 250 m in Algiers and one of 500 m east of it.
const std::vector<app::FleetBase> kBases = {
    {"b1", "Dépôt Alger", {36.7538, 3.0588}, 250},
    {"b2", "Dépôt Est", {36.7538, 3.1000}, 500},
};

}  // namespace

TEST(VehicleTypeOf, TheTableOfTexts) {
  struct Case {
    std::vector<std::optional<std::string>> texts;
    VehicleType expected;
  };
  const std::vector<Case> cases = {
      {{"Toupie 12"}, VehicleType::mixer},
      {{"Bétonnière"}, VehicleType::mixer},
      {{"CAMION MALAXEUR"}, VehicleType::mixer},
      {{"شاحنة خلاطة"}, VehicleType::mixer},
      {{"Pompe à béton"}, VehicleType::pump},
      {{"Concrete pump"}, VehicleType::pump},
      {{"Camion citerne"}, VehicleType::tanker},
      {{"Citerne de service"}, VehicleType::service},
      {{"Camion"}, VehicleType::cargo},
      {{"Pick-up"}, VehicleType::car},
      {{"4X4"}, VehicleType::car},
      {{"Dépannage"}, VehicleType::service},
      {{"ŒUVRE"}, VehicleType::other},
      // Marks and a tatweel on the Arabic word for a pump, and on a mixer word.
      {{"مَضَخّة"}, VehicleType::pump},
      {{"خـلاط"}, VehicleType::mixer},
      // Alef with hamza folds to alef, teh marbuta to heh: "خرسانة" written another way.
      {{"خرسانه"}, VehicleType::mixer},
      {{"Cargo"}, VehicleType::cargo},   // "cargo" is tested before "car"
      {{"Scarabée"}, VehicleType::car},  // a word inside a longer word counts
      {{"", std::nullopt, "  "}, VehicleType::other},
      {{"--- ...", "!!"}, VehicleType::other},
      {{}, VehicleType::other},
      // Across fields: the pump word of the second text beats the mixer word of the first.
      {{"Malaxeur", "Pompe 3"}, VehicleType::pump},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts.empty() ? "<none>" : c.texts[0].value_or("<none>"));
    EXPECT_EQ(app::vehicleTypeOf(c.texts), c.expected);
  }
}

TEST(VehicleTypeOf, NormalisedText) {
  EXPECT_EQ(app::normalizeVehicleText("  Bétonnière -- N°7 "), "betonniere n 7");
  EXPECT_EQ(app::normalizeVehicleText("Œuvre Łaž Ćé"), "oeuvre laz ce");
  EXPECT_EQ(app::normalizeVehicleText("أإآ ى ؤ ئ ة"), "ااا ي و ي ه");
  EXPECT_EQ(app::normalizeVehicleText("بـيـتـون"), "بيتون");
  EXPECT_EQ(app::normalizeVehicleText("x_y"), "x y");
}

TEST(VehicleTypeOf, BothReadersOfARecordAndTheFleetKind) {
  const Json object{{"id", "v1"}, {"category", "Malaxeur"}, {"name", "Pompe 3"}};
  EXPECT_EQ(app::vehicleType(app::ApiVehicle::fromJson(object)), VehicleType::pump);
  EXPECT_EQ(app::vehicleType(app::VehicleDetail::fromJson(object)), VehicleType::pump);
  // The fleet kind reads the category alone first.
  EXPECT_EQ(app::fleetKindOf(app::ApiVehicle::fromJson(object)), FleetKind::mixer);
  // Code, make and model count for the type, not for the kind.
  const Json byModel{{"id", "v2"}, {"model", "Citerne 20 m3"}};
  EXPECT_EQ(app::vehicleType(app::ApiVehicle::fromJson(byModel)), VehicleType::tanker);
  EXPECT_EQ(app::fleetKindOf(app::ApiVehicle::fromJson(byModel)), FleetKind::other);
}

TEST(FleetKindOf, CategoryThenName) {
  struct Case {
    std::optional<std::string> category;
    std::string name;
    FleetKind expected;
  };
  const std::vector<Case> cases = {
      {"Camion", "Toupie 12", FleetKind::other},  // cargo does not fall back to the name
      {"", "Toupie 12", FleetKind::mixer},       {std::nullopt, "Toupie 12", FleetKind::mixer},
      {"  ", "Benne 4", FleetKind::dump},        {"Divers", "Girafe 36 m", FleetKind::pump},
      {"Citerne", "Toupie", FleetKind::tanker},  {"Voiture", "Pompe", FleetKind::other},
      {"Atelier mobile", "x", FleetKind::other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category.value_or("<none>") + " / " + c.name);
    Json object{{"id", "v"}, {"name", c.name}};
    if (c.category) object["category"] = *c.category;
    EXPECT_EQ(app::fleetKindOf(vehicleOf(object)), c.expected);
  }
}

TEST(CompareNatural, Order) {
  struct Case {
    std::string a;
    std::string b;
    int sign;
  };
  const std::vector<Case> cases = {
      {"Truck 2", "Truck 10", -1},
      {"toupie 7", "TOUPIE 007", 0},
      {"", "A", -1},
      {"T 10", "T-2", -1},  // the runs "t" and "t-"
      {"7 Truck", "Truck", -1},
      {"a", "a1", -1},
      {"abc", "abc", 0},
      // Digit runs of any length, compared as integers.
      {"M 123456789012345678901234567890", "M 123456789012345678901234567891", -1},
      {"M 99999999999999999999999999999", "M 100000000000000000000000000000", -1},
      {"M 000000000000000000000000000001", "M 1", 0},
      // U+1D400 (a surrogate pair, 0xD835 first) sorts before U+FF41 by UTF-16 units,
      // though its UTF-8 bytes (0xF0…) sort after those of U+FF41 (0xEF…).
      {"\U0001D400", "\uFF41", -1},
      // Runs are trimmed: "x " and "x" are equal, and the next runs decide.
      {"x 2", "x2", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " <> " + c.b);
    const int r = app::compareNatural(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    const int back = app::compareNatural(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
}

TEST(FleetRowSearch, MatchesQuery) {
  const FleetRow row =
      FleetRow::of(vehicleOf({{"id", "v1"}, {"name", "Toupie 7"}, {"plate", "16123 45"}}), {}, nullptr, nullptr);
  const FleetRow hyphen =
      FleetRow::of(vehicleOf({{"id", "v2"}, {"name", "Benne-3"}, {"plate", "0001"}}), {}, nullptr, nullptr);
  const FleetRow plain = FleetRow::of(vehicleOf({{"id", "v3"}, {"name", "Pompe"}}), {}, nullptr, nullptr);
  struct Case {
    std::string query;
    bool row;
    bool hyphen;
    bool plain;
  };
  const std::vector<Case> cases = {
      {"", true, true, true},
      {"   ", true, true, true},
      {"16 123-45", true, false, false},  // compacted against the plate
      {"16.123_45", true, false, false},
      {"TOUPIE", true, false, false},
      {"toupie 7 · 16123", true, false, false},  // the label
      {"-", false, true, false},
      {"benne3", false, false, false},  // names are not compacted
      {"v3", false, false, false},      // the id is in the label only when nothing else is
      {"zzz", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.query + "'");
    EXPECT_EQ(row.matchesQuery(c.query), c.row);
    EXPECT_EQ(hyphen.matchesQuery(c.query), c.hyphen);
    EXPECT_EQ(plain.matchesQuery(c.query), c.plain);
  }
  // A vehicle with neither name nor plate is found by its id through its label.
  EXPECT_TRUE(FleetRow::of(vehicleOf({{"id", "abc-1"}}), {}, nullptr, nullptr).matchesQuery("ABC"));
}

TEST(FleetRowOf, TrackerStateAndBase) {
  const Json withDevice{{"id", "v1"}, {"deviceId", "d1"}};
  const Json noDevice{{"id", "v1"}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Json vehicle;
    bool loaded;
    std::optional<app::VehicleLocation> location;
    FleetGps gps;
    std::optional<std::string> base;
  };
  const std::vector<Case> cases = {
      {"no device, positions not loaded", noDevice, false, std::nullopt, FleetGps::none, std::nullopt},
      {"no device, no entry", noDevice, true, std::nullopt, FleetGps::none, std::nullopt},
      {"device, positions not loaded", withDevice, false, std::nullopt, FleetGps::unknown, std::nullopt},
      {"device, loaded without entry", withDevice, true, std::nullopt, FleetGps::offline, std::nullopt},
      {"at (0, 0)", withDevice, true, at(0, 0), FleetGps::offline, std::nullopt},
      {"fresh in the first base", withDevice, true, at(36.7540, 3.0590), FleetGps::connected, "b1"},
      {"stale with a position keeps its base", withDevice, true, at(36.7540, 3.0590, true), FleetGps::offline, "b1"},
      {"no device but a position", noDevice, true, at(36.7538, 3.1001), FleetGps::connected, "b2"},
      {"far from every base", withDevice, true, at(35.0, 1.0), FleetGps::connected, std::nullopt},
      {"a NaN coordinate is a position", withDevice, true, at(nan, 3.0), FleetGps::connected, "b1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::FleetLocations locations;
    if (c.location) locations["v1"] = *c.location;
    const FleetRow row = FleetRow::of(vehicleOf(c.vehicle), kBases, c.loaded ? &locations : nullptr, nullptr);
    EXPECT_EQ(row.gps, c.gps);
    EXPECT_EQ(row.base ? std::optional<std::string>(row.base->id) : std::nullopt, c.base);
    EXPECT_EQ(row.location.has_value(), c.location.has_value() && c.loaded);
  }
}

TEST(BaseAt, CircleEdgeNearestAndTies) {
  // 0.002245 degrees of latitude are about 249 m here, 0.00227 about 252 m.
  const std::vector<app::FleetBase> one = {{"b", "B", {36.0, 3.0}, 250}};
  EXPECT_TRUE(app::baseAt(one, 36.002245, 3.0));
  EXPECT_FALSE(app::baseAt(one, 36.00227, 3.0));
  // Two overlapping circles: the nearer centre wins; an exact tie keeps the earlier.
  const std::vector<app::FleetBase> two = {{"first", "A", {36.0, 3.0}, 500}, {"second", "B", {36.0054, 3.0}, 500}};
  EXPECT_EQ(app::baseAt(two, 36.00225, 3.0)->id, "first");
  EXPECT_EQ(app::baseAt(two, 36.0035, 3.0)->id, "second");
  const std::vector<app::FleetBase> twins = {{"first", "A", {36.0, 3.0}, 500}, {"second", "B", {36.0, 3.0}, 500}};
  EXPECT_EQ(app::baseAt(twins, 36.001, 3.0)->id, "first");
  EXPECT_FALSE(app::baseAt({}, 36.0, 3.0));
  // A point on the circle is inside: the radius equals the rounded distance.
  const std::vector<app::FleetBase> exact = {{"b", "B", {36.0, 3.0}, 0}};
  EXPECT_TRUE(app::baseAt(exact, 36.0, 3.0));
}

TEST(FleetVisible, AttentionOrderThenNames) {
  auto vehicle = [&](const std::string& id, const std::string& name) {
    Json object{{"id", id}, {"name", name}, {"deviceId", "d"}};
    return vehicleOf(object);
  };
  app::FleetLocations locations{{"fresh", at(36, 3)},   {"offline", at(36, 3, true)}, {"expired", at(36, 3, true)},
                                {"missing", at(36, 3)}, {"expiring", at(36, 3)},      {"fine2", at(36, 3)},
                                {"fine10", at(36, 3)}};
  app::FleetPapersSummary summary;
  summary.byVehicle["expired"] = papersOf("expired", "expired", 1, 0, 0);
  summary.byVehicle["missing"] = papersOf("missing", "missing", 0, 0, 2);
  summary.byVehicle["expiring"] = papersOf("expiring", "expiring", 0, 1, 0);
  summary.byVehicle["offline"] = papersOf("offline", "missing", 0, 3, 3);
  std::vector<FleetRow> rows;
  for (auto [id, name] : std::vector<std::pair<std::string, std::string>>{{"fine10", "Truck 10"},
                                                                          {"expiring", "E"},
                                                                          {"missing", "M"},
                                                                          {"offline", "O"},
                                                                          {"expired", "Z"},
                                                                          {"fine2", "Truck 2"}})
    rows.push_back(FleetRow::of(vehicle(id, name), {}, &locations, &summary));
  const auto before = rows;

  auto ids = [](const std::vector<FleetRow>& shown) {
    std::vector<std::string> out;
    for (const auto& r : shown) out.push_back(r.vehicle.id);
    return out;
  };
  FleetFilters attention;
  attention.sort = FleetSort::attention;
  EXPECT_EQ(ids(app::fleetVisible(rows, attention, true, "")),
            (std::vector<std::string>{"expired", "offline", "missing", "expiring", "fine2", "fine10"}));
  EXPECT_EQ(ids(app::fleetVisible(rows, FleetFilters{}, true, "")),
            (std::vector<std::string>{"expiring", "missing", "offline", "fine2", "fine10", "expired"}));
  EXPECT_EQ(rows.size(), before.size());
  EXPECT_EQ(ids(rows), ids(before));
  // Plates decide between equal names.
  std::vector<FleetRow> same = {
      FleetRow::of(vehicleOf({{"id", "b"}, {"name", "toupie 7"}, {"plate", "P 10"}}), {}, nullptr, nullptr),
      FleetRow::of(vehicleOf({{"id", "a"}, {"name", "TOUPIE 007"}, {"plate", "P 9"}}), {}, nullptr, nullptr)};
  EXPECT_EQ(ids(app::fleetVisible(same, FleetFilters{}, false, "")), (std::vector<std::string>{"a", "b"}));
}

TEST(FleetFilterTests, OrderOfTestsAndPaperFilterOnlyWhileKnown) {
  app::FleetPapersSummary summary;
  summary.byVehicle["v1"] = papersOf("v1", "expired", 2, 0, 0);
  summary.byVehicle["v2"] = papersOf("v2", "valid", 0, 0, 0);
  app::FleetLocations locations{{"v1", at(36.7540, 3.0590)}};
  const std::vector<FleetRow> rows = {
      FleetRow::of(vehicleOf({{"id", "v1"}, {"name", "Toupie 1"}, {"driver", {{"id", "d1"}}}}), kBases, &locations,
                   &summary),
      FleetRow::of(vehicleOf({{"id", "v2"}, {"name", "Benne 2"}, {"deviceId", "x"}}), kBases, &locations, &summary),
      FleetRow::of(vehicleOf({{"id", "v3"}, {"name", "Toupie 3"}}), kBases, &locations, &summary),
  };
  struct Case {
    const char* name;
    FleetFilters filters;
    bool papersKnown;
    std::string query;
    int count;
  };
  auto with = [](FleetFilters::Change change) { return FleetFilters{}.copy(change); };
  const std::vector<Case> cases = {
      {"nothing set", {}, true, "", 3},
      {"kind", with({.kind = FleetKind::mixer}), true, "", 2},
      {"tracker", with({.gps = FleetGps::offline}), true, "", 1},
      {"papers expired", with({.papers = FleetPapersFilter::expired}), true, "", 1},
      {"papers ok", with({.papers = FleetPapersFilter::ok}), true, "", 1},
      {"papers missing: v3 has no status", with({.papers = FleetPapersFilter::missing}), true, "", 0},
      {"papers while unknown", with({.papers = FleetPapersFilter::expired}), false, "", 3},
      {"no driver", with({.noDriver = true}), true, "", 2},
      {"at base", with({.atBase = true}), true, "", 1},
      {"kind and search", with({.kind = FleetKind::mixer}), true, "3", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::fleetCount(rows, c.filters, c.papersKnown, c.query), c.count);
    EXPECT_EQ(static_cast<int>(app::fleetVisible(rows, c.filters, c.papersKnown, c.query).size()), c.count);
  }
}

TEST(FleetFiltersValue, CopyClearedEqualityAndHash) {
  const FleetFilters set = FleetFilters{}.copy({.kind = FleetKind::pump,
                                                .gps = FleetGps::none,
                                                .papers = FleetPapersFilter::ok,
                                                .noDriver = true,
                                                .atBase = true,
                                                .sort = FleetSort::attention});
  EXPECT_EQ(set.copy(), set);
  EXPECT_EQ(std::hash<FleetFilters>{}(set.copy()), std::hash<FleetFilters>{}(set));
  // A given none clears; an absent flag keeps.
  const FleetFilters noKind = set.copy({.kind = std::optional<FleetKind>()});
  EXPECT_FALSE(noKind.kind);
  EXPECT_EQ(noKind.gps, FleetGps::none);
  EXPECT_TRUE(noKind.noDriver);
  EXPECT_FALSE(set.copy({.gps = std::optional<FleetGps>()}).gps);
  EXPECT_FALSE(set.copy({.papers = std::optional<FleetPapersFilter>()}).papers);
  EXPECT_FALSE(set.copy({.atBase = false}).atBase);
  // cleared() keeps the sort and nothing else.
  FleetFilters expected;
  expected.sort = FleetSort::attention;
  EXPECT_EQ(set.cleared(), expected);
  // Changing one field alone makes a different value.
  EXPECT_NE(set.copy({.sort = FleetSort::name}), set);
  EXPECT_NE(set.copy({.noDriver = false}), set);
  std::unordered_set<FleetFilters> distinct;
  for (auto kind : {FleetKind::mixer, FleetKind::dump, FleetKind::pump})
    for (auto sort : {FleetSort::name, FleetSort::attention})
      distinct.insert(FleetFilters{}.copy({.kind = kind, .sort = sort}));
  EXPECT_EQ(distinct.size(), 6u);
}

namespace {

// A mixed fleet of 300: names that sort naturally ("Toupie 2" before "Toupie 10"), names
// shared with other plates and some vehicles alike in name and plate, each kind, drivers,
// trackers, positions at a base, away and stale, papers in each state or none.
struct MixedFleet {
  std::vector<app::ApiVehicle> vehicles;
  app::FleetLocations locations;
  app::FleetPapersSummary summary;
};

MixedFleet mixedFleet() {
  MixedFleet f;
  const char* categories[] = {"Malaxeur", "Benne", "Pompe", "Citerne", "Camion", ""};
  const char* worst[] = {"valid", "expired", "expiring", "missing"};
  for (int i = 0; i < 300; ++i) {
    const std::string id = "v" + std::to_string(i);
    Json v{{"id", id},
           {"name", (i % 7 == 0 ? "camion " : "Toupie ") + std::to_string(i % 97)},
           {"plate", i % 11 == 0 ? std::string("P 1") : std::to_string(300 - i) + "-16"},
           {"category", categories[i % 6]}};
    if (i % 3 != 0) v["deviceId"] = "d" + std::to_string(i);
    if (i % 4 == 0) v["driver"] = Json{{"id", "dr" + std::to_string(i)}};
    f.vehicles.push_back(vehicleOf(v));
    if (i % 5 != 4) f.locations[id] = i % 2 ? at(36.7540, 3.0590, i % 10 == 1) : at(35.0 + i * 0.001, 1.0);
    if (i % 9 != 8) f.summary.byVehicle[id] = papersOf(id, worst[i % 4], i % 4 == 1, i % 4 == 2 ? 2 : 0, i % 4 == 3);
  }
  return f;
}

std::vector<std::string> idsOf(const std::vector<const FleetRow*>& rows) {
  std::vector<std::string> ids;
  for (const FleetRow* row : rows) ids.push_back(row->vehicle.id);
  return ids;
}

struct ListCase {
  const char* name;
  FleetFilters filters;
  bool papersKnown;
  std::string query;
};

std::vector<ListCase> listCases() {
  auto with = [](FleetFilters::Change change) { return FleetFilters{}.copy(change); };
  return {
      {"nothing set", {}, true, ""},
      {"by attention", with({.sort = FleetSort::attention}), true, ""},
      {"a kind, by attention", with({.kind = FleetKind::mixer, .sort = FleetSort::attention}), true, ""},
      {"offline without a driver", with({.gps = FleetGps::offline, .noDriver = true}), true, ""},
      {"expired papers at a base", with({.papers = FleetPapersFilter::expired, .atBase = true}), true, ""},
      {"papers filter while unknown", with({.papers = FleetPapersFilter::ok}), false, ""},
      {"a search", {}, true, "toupie 1"},
      {"a plate search, a kind", with({.kind = FleetKind::dump}), true, "2 7-16"},
      {"nothing matches", with({.kind = FleetKind::tanker, .gps = FleetGps::none}), true, "zz"},
  };
}

}  // namespace

// The rows made once show, under any filter, search and order, what the full sort of the
// rows gives, in the same order; the vehicles alike in name and plate keep their own order.
// Made one part at a time, the set is the same as made at once.
TEST(FleetRowSetOrders, TheSameAsTheSortWhateverTheSlices) {
  const MixedFleet f = mixedFleet();
  const auto whole = app::fleetRowSet(f.vehicles, kBases, &f.locations, &f.summary);
  app::FleetRowSetMaker maker(f.vehicles, kBases, &f.locations, &f.summary);
  int parts = 0;
  // A deadline already past: one part a call.
  while (!maker.work(app::FleetRowSetMaker::Clock::time_point{})) ++parts;
  EXPECT_GT(parts, 10) << "the work comes in parts";
  const auto sliced = maker.take();
  EXPECT_EQ(sliced->rows, whole->rows);
  EXPECT_EQ(sliced->byName, whole->byName);
  EXPECT_EQ(sliced->byAttention, whole->byAttention);

  std::vector<FleetRow> rows;
  for (const auto& v : f.vehicles) rows.push_back(FleetRow::of(v, kBases, &f.locations, &f.summary));
  ASSERT_EQ(whole->rows, rows);
  const auto keyOf = [](const FleetRow& row) { return row.vehicle.name + "|" + row.vehicle.plate; };
  for (const ListCase& c : listCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<FleetRow> expected = app::fleetVisible(rows, c.filters, c.papersKnown, c.query);
    const std::vector<const FleetRow*> shown = app::fleetVisibleIn(*whole, c.filters, c.papersKnown, c.query);
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(keyOf(*shown[i]), keyOf(expected[i])) << i;
      EXPECT_EQ(shown[i]->attentionRank(), expected[i].attentionRank()) << i;
      // Alike in name and plate (and rank): in the vehicles' order.
      if (i > 0 && keyOf(*shown[i]) == keyOf(*shown[i - 1]) &&
          shown[i]->attentionRank() == shown[i - 1]->attentionRank())
        EXPECT_LT(shown[i - 1] - whole->rows.data(), shown[i] - whole->rows.data()) << i;
    }
  }
  EXPECT_EQ(idsOf(app::fleetVisibleIn(*app::fleetRowSet({}, kBases, nullptr, nullptr), {}, true, "")),
            std::vector<std::string>{});
}

// Every tile and chip counts in one pass what fleetCount gives for its own filters: the
// filters and the search with that chip's field replaced.
TEST(FleetChipCountsOnePass, EachCountIsThatOfItsChipsFilters) {
  const MixedFleet f = mixedFleet();
  std::vector<FleetRow> rows;
  for (const auto& v : f.vehicles) rows.push_back(FleetRow::of(v, kBases, &f.locations, &f.summary));
  for (const ListCase& c : listCases()) {
    SCOPED_TRACE(c.name);
    const app::FleetChipCounts counts = app::fleetChipCounts(rows, c.filters, c.papersKnown, c.query);
    auto count = [&](const FleetFilters& filters) { return app::fleetCount(rows, filters, c.papersKnown, c.query); };
    auto where = [&](auto test) { return static_cast<int>(std::count_if(rows.begin(), rows.end(), test)); };
    EXPECT_EQ(counts.total, 300);
    EXPECT_EQ(counts.connected, where([](const FleetRow& r) { return r.gps == FleetGps::connected; }));
    EXPECT_EQ(counts.atBase, where([](const FleetRow& r) { return r.base.has_value(); }));
    EXPECT_EQ(counts.expired, where([](const FleetRow& r) { return r.papers && r.papers->expired >= 1; }));
    EXPECT_EQ(counts.anyKind, count(c.filters.copy({.kind = std::optional<FleetKind>()})));
    for (FleetKind kind : {FleetKind::mixer, FleetKind::dump, FleetKind::pump, FleetKind::tanker, FleetKind::other}) {
      EXPECT_EQ(counts.kind[static_cast<std::size_t>(kind)], count(c.filters.copy({.kind = kind})))
          << app::fleetKindName(kind);
      EXPECT_EQ(counts.kindHeld[static_cast<std::size_t>(kind)],
                where([kind](const FleetRow& r) { return r.kind == kind; }) > 0);
    }
    for (FleetGps gps : {FleetGps::connected, FleetGps::offline, FleetGps::none})
      EXPECT_EQ(counts.gps[static_cast<std::size_t>(gps)], count(c.filters.copy({.gps = gps})))
          << app::fleetGpsName(gps);
    for (FleetPapersFilter papers :
         {FleetPapersFilter::expired, FleetPapersFilter::expiring, FleetPapersFilter::missing, FleetPapersFilter::ok})
      EXPECT_EQ(counts.papers[static_cast<std::size_t>(papers)], count(c.filters.copy({.papers = papers})))
          << app::fleetPapersFilterName(papers);
    EXPECT_EQ(counts.atBaseChip, count(c.filters.copy({.atBase = true})));
    EXPECT_EQ(counts.noDriverChip, count(c.filters.copy({.noDriver = true})));
  }
}
