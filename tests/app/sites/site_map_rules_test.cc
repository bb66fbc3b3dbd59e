// What maps make of the sites: circles by kind, places of construction sites with their
// keys and titles, fitted labels, bases with their sizes, containment and trucks.
#include <gtest/gtest.h>

#include <map/geodesy.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/fleet_base.h"
#include "data/sites/site_circles.h"
#include "data/sites/site_places.h"
#include "data/tracking/vehicle_location.h"
#include "support/locale_guard.h"

using app::CompanySite;
using app::ConstructionSite;

namespace {

// The id doubles as the name, so a test can tell the sites apart by either. Unless told otherwise,
// a site is active and has no radius of its own.
CompanySite companySite(std::string id, std::string type, std::optional<double> lat, std::optional<double> lng,
                        std::optional<std::int64_t> radius = std::nullopt, std::string status = "active") {
  CompanySite s;
  s.id = id;
  s.name = id;
  s.type = std::move(type);
  s.latitude = lat;
  s.longitude = lng;
  s.radiusM = radius;
  s.status = std::move(status);
  return s;
}

// The name doubles as the id. The id must be set first, since the name is moved from on the next
// line.
ConstructionSite pourSite(std::string name, std::optional<double> lat, std::optional<double> lng,
                          std::optional<std::string> customer = std::nullopt, std::string status = "active") {
  ConstructionSite s;
  s.id = name;
  s.name = std::move(name);
  s.latitude = lat;
  s.longitude = lng;
  s.customerName = std::move(customer);
  s.status = std::move(status);
  return s;
}

// The point `metres` from (36.75, 3.05) due north, by the geodesic distance.
fw::map::LatLng northOf(fw::map::LatLng from, double metres) {
  // Bisection on the latitude step, between 0 and 0.1 degrees. That is about 11 km, so `metres`
  // must stay below it; the tests ask for 600 at most. Sixty halvings narrow the interval far
  // below what a double can tell apart at this latitude.
  double low = 0;
  double high = 0.1;
  for (int i = 0; i < 60; ++i) {
    const double mid = (low + high) / 2;
    // The distance is dereferenced unchecked, which holds because the two points are close
    // together: Vincenty's iteration fails to converge only for nearly opposite points of the
    // globe.
    if (*fw::map::geodesy::vincentyDistance(from, {from.latitude + mid, from.longitude}) < metres)
      low = mid;
    else
      high = mid;
  }
  return {from.latitude + (low + high) / 2, from.longitude};
}

}  // namespace

TEST(SiteCircles, KindsColoursAndRadii) {
  // A company site of type "pour" becomes "other", since the pour kind is kept for construction
  // sites, and so does the unknown "warehouse". The depot keeps its own 450 m, while the office's
  // radius of 0 counts as none and gives the default of 200. "nowhere" has no latitude and gets no
  // circle.
  const std::vector<CompanySite> company = {
      companySite("pour", "pour", 36.1, 3.1),      companySite("plant", "concrete_plant", 36.2, 3.2),
      companySite("garage", "garage", 36.3, 3.3),  companySite("depot", "depot", 36.4, 3.4, 450),
      companySite("zero", "office", 36.5, 3.5, 0), companySite("nowhere", "office", std::nullopt, 3.6),
      companySite("odd", "warehouse", 36.7, 3.7),
  };
  // Of these only c1 gets a circle: c2 is not active and c3 has no longitude.
  const std::vector<ConstructionSite> active = {pourSite("c1", 36.8, 3.8), pourSite("c2", 36.9, 3.9, {}, "inactive"),
                                                pourSite("c3", 36.9, std::nullopt)};
  // Company sites come first and construction sites after them, each in the order given. The
  // comparison below is of whole vectors, so this order is checked as well.
  const std::vector<app::SiteCircle> expected = {
      {{36.1, 3.1}, "other", 200}, {{36.2, 3.2}, "concrete_plant", 300}, {{36.3, 3.3}, "garage", 200},
      {{36.4, 3.4}, "depot", 450}, {{36.5, 3.5}, "office", 200},         {{36.7, 3.7}, "other", 200},
      {{36.8, 3.8}, "pour", 300},
  };
  EXPECT_EQ(app::siteCirclesOf(company, active), expected);

  struct Colour {
    const char* kind;
    std::uint32_t rgb;
  };
  // "warehouse" stands for a kind without a colour of its own: it gets the same grey as "other".
  for (const Colour& c : std::vector<Colour>{{"concrete_plant", 0x2563EB},
                                             {"depot", 0x16A34A},
                                             {"garage", 0x9333EA},
                                             {"office", 0x0891B2},
                                             {"other", 0x64748B},
                                             {"pour", 0xEA580C},
                                             {"warehouse", 0x64748B}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(app::siteKindColor(c.kind), c.rgb);
  }
}

TEST(SitePlaces, GroupingTitlesAndOrder) {
  // The keys, titles and counts run in parallel: entry i of each belongs to the i-th place of the
  // result.
  struct Case {
    const char* name;
    std::vector<ConstructionSite> sites;
    std::vector<std::string> keys;
    std::vector<std::string> titles;
    std::vector<std::size_t> counts;
  };
  // Sites with a customer are grouped by it, whatever the distance: Acme's key is the mean,
  // (36.7538 + 35.6971) / 2 = 36.22545 and (3.0588 - 0.6308) / 2 = 1.21400. "ACME" joins "Acme",
  // but " Acme" does not, so two places can carry the same key. Sites without a customer are
  // grouped by their point, rounded and not cut off: 3.058799 gives 3.05880. A customer's name
  // stays as written ("beta"), while a title made from site names is put in title case ("p1" gives
  // "P1").
  const std::vector<Case> cases = {
      {"one customer, two cities: one place at the mean",
       {pourSite("Algiers", 36.7538, 3.0588, "Acme"), pourSite("Oran", 35.6971, -0.6308, "Acme")},
       {"36.22545,1.21400"},
       {"Acme"},
       {2}},
      {"a customer name with a leading blank is another group",
       {pourSite("a", 36.1, 3.1, "Acme"), pourSite("b", 36.1, 3.1, " Acme"), pourSite("c", 36.1, 3.1, "ACME")},
       {"36.10000,3.10000", "36.10000,3.10000"},
       {"Acme", " Acme"},
       {2, 1}},
      {"points equal to five decimals merge",
       {pourSite("p1", 36.753801, 3.058801), pourSite("p2", 36.753804, 3.058799)},
       {"36.75380,3.05880"},
       {"P1"},
       {2}},
      {"points apart at the fifth decimal stay apart",
       {pourSite("p1", 36.75380, 3.0588), pourSite("p2", 36.75381, 3.0588)},
       {"36.75380,3.05880", "36.75381,3.05880"},
       {"P1", "P2"},
       {1, 1}},
      {"a common name in title case",
       {pourSite("Tour B", 36.2, 3.2), pourSite("tour b (bloc 3)", 36.2, 3.2), pourSite("TOUR B", 36.2, 3.2)},
       {"36.20000,3.20000"},
       {"Tour B"},
       {3}},
      {"names that reduce to nothing give the first non-blank name",
       {pourSite("  ", 36.3, 3.3), pourSite(" 0550123456 ", 36.3, 3.3), pourSite("\"quoted\"", 36.3, 3.3)},
       {"36.30000,3.30000"},
       {"0550123456"},
       {3}},
      {"never placed",
       {pourSite("archived", 36.1, 3.1, {}, "archived"), pourSite("origin", 0.0, 0.0), pourSite("north", 91.0, 3.0),
        pourSite("no longitude", 36.0, std::nullopt), pourSite("nan", std::nan(""), 3.0)},
       {},
       {},
       {}},
      {"most sites first, equal counts by title",
       {pourSite("x", 36.1, 3.1, "Zeta"), pourSite("y1", 36.2, 3.2, "beta"), pourSite("y2", 36.2, 3.2, "beta"),
        pourSite("y3", 36.2, 3.2, "beta"), pourSite("z1", 36.3, 3.3, "Alpha"), pourSite("z2", 36.3, 3.3, "Alpha"),
        pourSite("z3", 36.3, 3.3, "Alpha")},
       {"36.30000,3.30000", "36.20000,3.20000", "36.10000,3.10000"},
       {"Alpha", "beta", "Zeta"},
       {3, 3, 1}},
  };
  // The three lists are compared in full, so a wrong order of the places fails as surely as a
  // wrong grouping.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto places = app::sitePlacesFrom(c.sites);
    std::vector<std::string> keys;
    std::vector<std::string> titles;
    std::vector<std::size_t> counts;
    for (const auto& p : places) {
      keys.push_back(p.key());
      titles.push_back(p.title);
      counts.push_back(p.count());
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(counts, c.counts);
  }
  // The sites of a place by name, case-insensitively.
  const auto place =
      app::sitePlacesFrom({pourSite("b", 1, 1, "C"), pourSite("A", 1, 1, "C"), pourSite("c", 1, 1, "C")}).at(0);
  EXPECT_EQ(place.sites[0].name, "A");
  EXPECT_EQ(place.sites[2].name, "c");
}

TEST(SitePlaces, KeysIgnoreTheProcessLocale) {
  testsupport::LocaleGuard french("fr_FR.UTF-8");
  // Without this check the test would pass on a machine lacking the locale, where the decimal
  // point stays a dot and nothing is proved. With a comma in force, a number written by the locale
  // would read "36,75380" and blur with the comma between latitude and longitude.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the French locale is installed";
  EXPECT_EQ(app::sitePlacesFrom({pourSite("p", 36.753801, -3.058801)}).at(0).key(), "36.75380,-3.05880");
}

TEST(SitePlaces, NameKeys) {
  struct Case {
    const char* name;
    const char* key;
  };
  // Text in straight double quotes, doubled apostrophes or guillemets is dropped with its marks,
  // and so is text in parentheses, even when they are never closed. Curly quotes and backticks
  // only separate words: their text stays. Long runs of digits go, the limit lying between 12345,
  // which is kept, and 123456, which is not. What remains is in lower case with single blanks.
  const std::vector<Case> cases = {
      {"CHANTIER \"Les Pins\" (lot 4) 0550123456", "chantier"},
      {"Tour B", "tour b"},
      {"  tour   b\t(bloc 3)", "tour b"},
      {"Villa ''Zed'' 12", "villa 12"},
      {"R\u00e9sidence \u00ab El Feth \u00bb", "r\u00e9sidence"},
      {"Lot 12345 - bloc#2", "lot 12345 bloc 2"},
      {"site \u201cA\u201d l\u2019ouest `x`", "site a l ouest x"},
      {"a/b\\c..d!?", "a b c d"},
      {"unclosed (part", "unclosed"},
      {"123456", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::sitePlaceKey(c.name), c.key);
  }
}

TEST(SitePlaces, MapCompanySites) {
  // Depots are left out here and come back as bases from basesFrom. A site at (0, 0) is also
  // dropped, though basesFrom keeps a depot there. "alpha" before "Zed" shows that the order
  // ignores case, as plain byte order would put the capital first.
  const std::vector<CompanySite> sites = {
      companySite("Zed office", "office", 36.1, 3.1),
      companySite("depot", "depot", 36.2, 3.2),
      companySite("inactive plant", "concrete_plant", 36.3, 3.3, std::nullopt, "inactive"),
      companySite("plant without coordinates", "concrete_plant", std::nullopt, std::nullopt),
      companySite("at origin", "garage", 0.0, 0.0),
      companySite("alpha plant", "concrete_plant", 36.4, 3.4),
  };
  std::vector<std::string> names;
  for (const auto& s : app::mapCompanySitesFrom(sites)) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"alpha plant", "Zed office"}));
}

TEST(FittingLabels, StrictOverlapAndALimit) {
  struct Case {
    const char* name;
    std::vector<app::LabelRect> rects;
    std::vector<std::size_t> accepted;
  };
  std::vector<app::LabelRect> hundred;
  std::vector<std::size_t> forty;
  // Rectangle i runs from 10i to 10i + 10, so neighbours only touch and all hundred would fit: the
  // limit alone stops the list at 40.
  for (int i = 0; i < 100; ++i) hundred.push_back({i * 10.0, 0, i * 10.0 + 10, 10});
  for (std::size_t i = 0; i < 40; ++i) forty.push_back(i);
  // In the third case the second rectangle (5 to 15) is refused because of the first (0 to 10).
  // The third (12 to 20) overlaps only the refused one, starts beyond 10 and is kept. Refused
  // rectangles therefore take up no room.
  const std::vector<Case> cases = {
      {"touching rectangles are both kept", {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 10, 10, 20}}, {0, 1, 2}},
      {"one pixel of overlap keeps the earlier", {{0, 0, 10, 10}, {9, 9, 19, 19}, {20, 0, 30, 10}}, {0, 2}},
      {"a later one may overlap only a refused one", {{0, 0, 10, 10}, {5, 0, 15, 10}, {12, 0, 20, 10}}, {0, 2}},
      {"100 free labels give the first 40", hundred, forty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result holds indices into the input, in input order, so the caller can find the label
    // that belongs to each.
    EXPECT_EQ(app::fittingLabels(c.rects), c.accepted);
  }
}

TEST(Bases, FromCompanySites) {
  // Only active depots with both coordinates in range become bases. The limits themselves are
  // valid, so -90 and 180 pass while 180.5 does not, and NaN fails. A depot at (0, 0) is kept. A
  // depot without a radius of its own gets 250 m.
  const std::vector<CompanySite> sites = {
      companySite("Zeta depot", "depot", 36.1, 3.1),
      companySite("small depot", "depot", 36.2, 3.2, 120),
      companySite("inactive depot", "depot", 36.3, 3.3, std::nullopt, "inactive"),
      companySite("no longitude", "depot", 36.4, std::nullopt),
      companySite("plant", "concrete_plant", 36.5, 3.5),
      companySite("origin depot", "depot", 0.0, 0.0),
      companySite("nan depot", "depot", std::nan(""), 3.0),
      companySite("south pole", "depot", -90.0, 180.0),
      companySite("beyond", "depot", 36.0, 180.5),
  };
  std::vector<std::pair<std::string, int>> bases;
  for (const auto& b : app::basesFrom(sites)) bases.emplace_back(b.name, b.radiusM);
  // Sorted by name without regard to case: by bytes, "Zeta depot" would come first.
  EXPECT_EQ(bases, (std::vector<std::pair<std::string, int>>{
                       {"origin depot", 250}, {"small depot", 120}, {"south pole", 250}, {"Zeta depot", 250}}));
  // A base carries the whole company site it was made from. Index 1 is "small depot" on both
  // sides: second in the input and second after sorting.
  EXPECT_EQ(app::basesFrom(sites)[1].site, sites[1]);

  struct Size {
    double radius;
    app::BaseSize size;
  };
  // Any radius gets a size, even beyond the ends: 0 gives small and 1000 gives large.
  for (const Size& s : std::vector<Size>{{175, app::BaseSize::medium},
                                         {375, app::BaseSize::medium},
                                         {120, app::BaseSize::small},
                                         {1000, app::BaseSize::large},
                                         {100, app::BaseSize::small},
                                         {0, app::BaseSize::small}}) {
    SCOPED_TRACE(s.radius);
    EXPECT_EQ(app::BaseSize::nearest(s.radius), s.size);
  }
}

TEST(Bases, ContainmentAndTrucks) {
  const fw::map::LatLng centre{36.75, 3.05};
  // The cases below lie on either side of this 250 m radius, at 240 and 251.
  const app::FleetBase base{"b1", "One", centre, 250, {}};
  struct Case {
    const char* name;
    fw::map::LatLng point;
    bool inside;
  };
  for (const Case& c : std::vector<Case>{{"240 m", northOf(centre, 240), true},
                                         {"251 m", northOf(centre, 251), false},
                                         {"the centre", centre, true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::baseAt({base}, c.point.latitude, c.point.longitude).has_value(), c.inside);
  }
  EXPECT_TRUE(app::baseAt({base}, std::numeric_limits<double>::quiet_NaN(), 3.05)) << "no distance counts as 0";

  // Two bases of 500 m, 600 m apart: a point 250 m from the first and 350 m from the second.
  const fw::map::LatLng second = northOf(centre, 600);
  // The point between them is inside both circles, 250 and 350 m being less than 500, so the
  // distance has to decide and not containment alone.
  const std::vector<app::FleetBase> bases = {{"b1", "One", centre, 500, {}}, {"b2", "Two", second, 500, {}}};
  const fw::map::LatLng between = northOf(centre, 250);
  EXPECT_EQ(app::baseAt(bases, between.latitude, between.longitude)->id, "b1");
  // The same bases in the other order, so that taking the first match would now give b2.
  const std::vector<app::FleetBase> reversed = {bases[1], bases[0]};
  EXPECT_EQ(app::baseAt(reversed, between.latitude, between.longitude)->id, "b1") << "the nearer, not the earlier";

  // v0 stands in both circles, v1 at the first centre, v2 at (0, 0), and v3 gets no entry in the
  // locations at all.
  std::vector<app::ApiVehicle> vehicles(4);
  const char* names[] = {"zed", "Alpha", "origin", "nowhere"};
  for (int i = 0; i < 4; ++i) {
    vehicles[i].id = "v" + std::to_string(i);
    vehicles[i].name = names[i];
  }
  std::map<std::string, app::VehicleLocation> locations;
  locations["v0"].latitude = between.latitude;
  locations["v0"].longitude = between.longitude;
  locations["v1"].latitude = centre.latitude;
  locations["v1"].longitude = centre.longitude;
  // Indexing the map is enough to create the entry, with its default position.
  locations["v2"];  // (0, 0)
  // All the bases are passed along with the one asked about, because a truck counts only for its
  // nearest base. "zed" is within 500 m of both, yet is listed for the first and not for the
  // second.
  auto namesIn = [&](const app::FleetBase& b) {
    std::vector<std::string> found;
    for (const auto& v : app::trucksInBase(b, vehicles, locations, bases)) found.push_back(v.name);
    return found;
  };
  // By name, not in the order of the vehicles, where "zed" comes before "Alpha".
  EXPECT_EQ(namesIn(bases[0]), (std::vector<std::string>{"Alpha", "zed"}));
  EXPECT_TRUE(namesIn(bases[1]).empty());
  // v2 sits exactly at this base's centre and is still not listed: for a truck, (0, 0) means that
  // no position is known.
  const app::FleetBase atOrigin{"b0", "Origin", {0, 0}, 500, {}};
  EXPECT_TRUE(app::trucksInBase(atOrigin, vehicles, locations, {atOrigin}).empty());
}
