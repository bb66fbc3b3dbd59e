#pragma once

#include "map/lat_lng.h"
#include "map/tile_id.h"

// The Web-Mercator projection of the tile servers (EPSG:3857): a sphere of the WGS 84
// equatorial radius, square tiles of 256 pixels, the world 256 * 2^zoom pixels wide with
// (0, 0) at the north-west corner. Zoom may be fractional.
namespace fw::map::mercator {

inline constexpr double tileSize = 256;
// The latitude at which the projected world becomes a square.
inline constexpr double maxLatitude = 85.0511287798066;
inline constexpr double sphereRadius = 6378137.0;

double clampLatitude(double latitude);

// Width (and height) of the projected world at `zoom`, in pixels.
double worldSize(double zoom);

// World pixel of a position; latitudes beyond maxLatitude are clamped, longitudes are not
// wrapped (181 degrees lies just east of the world's right edge).
PixelPoint project(LatLng position, double zoom);
// The position at a world pixel; y beyond the world's edges is clamped.
LatLng unproject(PixelPoint pixel, double zoom);

// The tile of integer zoom `z` that holds the position, with the column wrapped round the
// world and the row clamped to the pyramid.
TileId tileAt(LatLng position, int z);

// Ground metres that one pixel covers at `latitude` and `zoom`.
double metersPerPixel(double latitude, double zoom);

}  // namespace fw::map::mercator
