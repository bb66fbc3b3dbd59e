/*
 * Checks two distance formulas on latitude and longitude pairs. vincentyDistance is held to
 * published geodesics and to known city distances, and haversineDistance is compared with it and
 * with quarter circles of the sphere. The Vincenty result is an optional, so the tests make sure
 * that it holds a distance before they read it.
 */
#include <gtest/gtest.h>

#include "map/geodesy.h"

namespace {

using fw::map::LatLng;
namespace geodesy = fw::map::geodesy;

// The sign comes from the degrees alone, and minutes and seconds are given without one: -37, 57,
// 3.7203 is -(37 + 57/60 + 3.7203/3600), about -37.951033.
LatLng dms(int degrees, int minutes, double seconds, int degreesLng, int minutesLng, double secondsLng) {
  auto value = [](int d, int m, double s) { return (d < 0 ? -1 : 1) * (std::abs(d) + m / 60.0 + s / 3600.0); };
  return {value(degrees, minutes, seconds), value(degreesLng, minutesLng, secondsLng)};
}

struct ExactCase {
  const char* name;
  LatLng from;
  LatLng to;
  double metres;
};

// Published geodesics with millimetre figures.
TEST(Geodesy, VincentyMatchesPublishedGeodesicsToTheMillimetre) {
  const ExactCase cases[] = {
      // Geoscience Australia's worked example of Vincenty's formula.
      {"Flinders Peak to Buninyong", dms(-37, 57, 3.72030, 144, 25, 29.52440), dms(-37, 39, 10.15610, 143, 55, 35.38390),
       54972.271},
      // One degree along the equator is a degree of the equatorial circle: a * pi / 180.
      {"one degree of equator", {0, 0}, {0, 1}, 111319.491},
      // The WGS 84 meridian quadrant.
      {"equator to pole", {0, 0}, {90, 0}, 10001965.729},
  };
  for (const ExactCase& c : cases) {
    const auto d = geodesy::vincentyDistance(c.from, c.to);
    ASSERT_TRUE(d.has_value()) << c.name;
    EXPECT_NEAR(*d, c.metres, 0.001) << c.name;
    const auto back = geodesy::vincentyDistance(c.to, c.from);
    ASSERT_TRUE(back.has_value()) << c.name;
    // Far tighter than the millimetre above, since both directions come from the same formula and
    // differ by rounding at most.
    EXPECT_NEAR(*back, *d, 1e-6) << c.name << " both ways";
  }
}

// Distance and tolerance are both in kilometres, so the result in metres is divided by 1000 before
// the comparison.
struct CityCase {
  const char* name;
  LatLng from;
  LatLng to;
  double kilometres;
  double tolerance;
};

TEST(Geodesy, CityPairsComeOutAtTheirKnownDistances) {
  const CityCase cases[] = {
      {"London to Paris", {51.5074, -0.1278}, {48.8566, 2.3522}, 343.9, 1.5},
      {"New York to London", {40.7128, -74.0060}, {51.5074, -0.1278}, 5585, 15},
      {"Sydney to Melbourne", {-33.8688, 151.2093}, {-37.8136, 144.9631}, 714, 4},
      {"Annaba to Algiers", {36.9000, 7.7667}, {36.7538, 3.0588}, 420, 4},
  };
  for (const CityCase& c : cases) {
    const auto vincenty = geodesy::vincentyDistance(c.from, c.to);
    ASSERT_TRUE(vincenty.has_value()) << c.name;
    EXPECT_NEAR(*vincenty / 1000, c.kilometres, c.tolerance) << c.name;
    // The sphere is within half a percent of the ellipsoid.
    const double haversine = geodesy::haversineDistance(c.from, c.to);
    EXPECT_NEAR(haversine / *vincenty, 1.0, 0.005) << c.name;
  }
}

TEST(Geodesy, HaversineUsesTheMeanEarthRadius) {
  // A quarter of a great circle of the sphere.
  EXPECT_NEAR(geodesy::haversineDistance({0, 0}, {0, 90}), geodesy::meanEarthRadius * 3.14159265358979 / 2, 1e-3);
  // On a sphere the way to the pole is as long as a quarter of the equator. On the ellipsoid above
  // it is shorter: 10001965.729 against 90 * 111319.491, about 10018754.
  EXPECT_NEAR(geodesy::haversineDistance({0, 0}, {90, 0}), geodesy::meanEarthRadius * 3.14159265358979 / 2, 1e-3);
  EXPECT_DOUBLE_EQ(geodesy::haversineDistance({12.5, 7}, {12.5, 7}), 0);
}

TEST(Geodesy, SamePointIsZeroAndNearlyAntipodalPointsHaveNoVincentyDistance) {
  ASSERT_TRUE(geodesy::vincentyDistance({36.9, 7.75}, {36.9, 7.75}).has_value());
  EXPECT_EQ(*geodesy::vincentyDistance({36.9, 7.75}, {36.9, 7.75}), 0);
  // The antipode of {0, 0} is {0, 180}, within about half a degree of this point. Vincenty's
  // iteration does not converge there, so callers must expect an empty result.
  EXPECT_FALSE(geodesy::vincentyDistance({0, 0}, {0.5, 179.7}).has_value());
}

}  // namespace
