#pragma once

#include <cstdint>

#include "image/raster.h"

// Bicubic resampling with one kernel (Keys, a = −0.5). Sample points that fall beyond
// the picture take its nearest border pixel.
namespace fw::image {

// The kernel's weight at distance `t` (support −2 to 2).
double bicubicWeight(double t);

// A copy of `source` at `width` × `height` (each at least 1). Along an axis that shrinks,
// the kernel is widened by the shrink factor, so that each output pixel averages the
// source pixels it covers rather than skipping some of them.
Raster resizeBicubic(const Raster& source, int width, int height);

// The colour at the point (x, y), pixel centres at whole coordinates, written to `rgb`.
void sampleBicubic(const Raster& source, double x, double y, std::uint8_t rgb[3]);

}  // namespace fw::image
