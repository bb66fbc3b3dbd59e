/*
 * Checks the Web Mercator arithmetic against reference tiles, known pixels and round trips.
 * Positions are projected onto a square world whose side doubles with each zoom level, with the
 * origin in the north-west corner and y growing southward. Longitudes wrap around this square,
 * while latitudes are clamped to it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "map/web_mercator.h"

namespace {

using fw::map::LatLng;
using fw::map::TileId;
namespace mercator = fw::map::mercator;

struct TileCase {
  LatLng position;
  int z;
  TileId expected;
};

// Reference tiles from the tile servers' own naming formula
// (x = (lon + 180) / 360 * 2^z, y = (1 - asinh(tan lat) / pi) / 2 * 2^z).
TEST(WebMercator, TileOfAPositionMatchesTheServersNaming) {
  // A position on a border belongs to the tile to its east and south: {0, 0} at zoom 1 gives x =
  // 180 / 360 * 2 = 1 and y = 0.5 * 2 = 1.
  const TileCase cases[] = {
      {{0, 0}, 0, {0, 0, 0}},
      {{0, 0}, 1, {1, 1, 1}},
      {{48.8566, 2.3522}, 10, {10, 518, 352}},
      {{36.8667, 7.7167}, 12, {12, 2135, 1596}},
      {{-33.8688, 151.2093}, 14, {14, 15073, 9831}},
      {{40.7128, -74.0060}, 16, {16, 19295, 24640}},
      {{51.5074, -0.1278}, 18, {18, 130978, 87169}},
      {{64.1466, -21.9426}, 5, {5, 14, 8}},
      {{-54.8019, -68.3030}, 9, {9, 158, 349}},
  };
  for (const TileCase& c : cases) {
    EXPECT_EQ(mercator::tileAt(c.position, c.z), c.expected)
        << c.position.latitude << "," << c.position.longitude << " z" << c.z;
  }
}

TEST(WebMercator, ColumnsWrapAndRowsStayInsideThePyramid) {
  // Longitude 190 is the same meridian as -170: 10 / 360 * 8 = 0.22, so column 0. In the same way
  // -190 equals 170 and falls in column 7.
  EXPECT_EQ(mercator::tileAt({10, 190}, 3).x, mercator::tileAt({10, -170}, 3).x);
  EXPECT_EQ(mercator::tileAt({10, -190}, 3).x, mercator::tileAt({10, 170}, 3).x);
  EXPECT_EQ(mercator::tileAt({89.9, 0}, 4).y, 0);
  // Zoom 4 has 16 rows, 0 to 15, so positions near the poles end up in the first or last row
  // instead of outside.
  EXPECT_EQ(mercator::tileAt({-89.9, 0}, 4).y, 15);
}

TEST(WebMercator, ProjectionRoundTripsAtEveryZoom) {
  // The steepest latitudes stay just inside the clamping limit, because a clamped point could not
  // come back unchanged.
  const LatLng points[] = {{0, 0}, {36.8667, 7.7167}, {-33.8688, 151.2093}, {84.9, -179.9}, {-84.9, 179.9},
                           {51.5074, -0.1278}};
  const double zooms[] = {0, 1, 7.5, 12, 16.25, 19};
  for (const LatLng& p : points) {
    for (double z : zooms) {
      const LatLng back = mercator::unproject(mercator::project(p, z), z);
      EXPECT_NEAR(back.latitude, p.latitude, 1e-9) << p.latitude << "," << p.longitude << " z" << z;
      EXPECT_NEAR(back.longitude, p.longitude, 1e-9) << p.latitude << "," << p.longitude << " z" << z;
    }
  }
}

TEST(WebMercator, KnownPixelsOfTheWorld) {
  const double size = mercator::worldSize(3);
  // The side is 256 * 2^3 = 2048 pixels, which puts latitude and longitude zero at 1024.
  EXPECT_DOUBLE_EQ(size, 2048);
  const auto centre = mercator::project({0, 0}, 3);
  EXPECT_NEAR(centre.x, 1024, 1e-9);
  EXPECT_NEAR(centre.y, 1024, 1e-9);
  const auto northWest = mercator::project({mercator::maxLatitude, -180}, 3);
  EXPECT_NEAR(northWest.x, 0, 1e-9);
  EXPECT_NEAR(northWest.y, 0, 1e-6);
}

TEST(WebMercator, LatitudesBeyondTheSquareAreClamped) {
  EXPECT_EQ(mercator::project({89.5, 0}, 2), mercator::project({mercator::maxLatitude, 0}, 2));
  EXPECT_EQ(mercator::project({-90, 0}, 2), mercator::project({-mercator::maxLatitude, 0}, 2));
  // At zoom 2 the world is 1024 pixels high, so -500 lies above its top edge and 1e6 far below the
  // bottom one.
  EXPECT_NEAR(mercator::unproject({0, -500}, 2).latitude, mercator::maxLatitude, 1e-9);
  EXPECT_NEAR(mercator::unproject({0, 1e6}, 2).latitude, -mercator::maxLatitude, 1e-9);
}

TEST(WebMercator, MetresPerPixelShrinkWithLatitudeAndZoom) {
  // The tile servers' figure for the equator at zoom 0.
  EXPECT_NEAR(mercator::metersPerPixel(0, 0), 156543.03392804097, 1e-6);
  // Each zoom level halves the figure, so ten levels divide it by 2^10 = 1024. On the next line
  // the cosine of 60 degrees, 0.5, halves it.
  EXPECT_NEAR(mercator::metersPerPixel(0, 10), 156543.03392804097 / 1024, 1e-9);
  EXPECT_NEAR(mercator::metersPerPixel(60, 0), 156543.03392804097 / 2, 1e-6);
}

}  // namespace
