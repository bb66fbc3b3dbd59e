/*
 * Resamples RGB pictures with a cubic kernel, as a whole or at a single point. resizeBicubic works
 * in two passes: axisTaps finds, once per axis, the source indices and weights for each output
 * index, then the rows are resampled into floats and those floats are combined down the columns.
 * sampleBicubic computes its 4 × 4 weights directly. Both round and clamp to bytes only at the
 * end, through `stored`.
 */
#include "image/bicubic.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fw::image {

namespace {

constexpr double kA = -0.5;

// The taps of every output index along one axis: each output reads `count` source
// indices (already clamped to the axis) from `first[i]` on, with weights summing to 1.
struct AxisTaps {
  int count = 0;
  std::vector<int> index;    // count entries per output index
  std::vector<float> weight;  // count entries per output index
};

AxisTaps axisTaps(int sourceLength, int outputLength) {
  const double ratio = static_cast<double>(sourceLength) / outputLength;
  // Never below 1, so enlarging keeps the kernel's radius of 2 source pixels; going from 4 pixels
  // to 2 gives radius 4 and 9 taps.
  const double widen = std::max(1.0, ratio);
  const double radius = 2.0 * widen;
  AxisTaps taps;
  taps.count = static_cast<int>(std::floor(2.0 * radius)) + 1;
  taps.index.assign(static_cast<std::size_t>(outputLength) * taps.count, 0);
  taps.weight.assign(static_cast<std::size_t>(outputLength) * taps.count, 0.0f);
  std::vector<double> weights(taps.count);
  for (int i = 0; i < outputLength; ++i) {
    // Maps pixel centres to pixel centres: from 4 pixels to 2, output 0 lies at 0.5, midway
    // between source 0 and 1, and its taps start at -3.
    const double centre = (i + 0.5) * ratio - 0.5;
    const int first = static_cast<int>(std::floor(centre - radius)) + 1;
    double sum = 0;
    for (int k = 0; k < taps.count; ++k) {
      weights[k] = bicubicWeight((first + k - centre) / widen);
      sum += weights[k];
    }
    const std::size_t base = static_cast<std::size_t>(i) * taps.count;
    for (int k = 0; k < taps.count; ++k) {
      // Clamped only after the weights are computed, so a border pixel may fill several taps and
      // its weights add up.
      taps.index[base + k] = std::clamp(first + k, 0, sourceLength - 1);
      // Dividing by the sum keeps a flat area at its brightness, since the widened weights need
      // not sum to 1 by themselves.
      taps.weight[base + k] = static_cast<float>(sum != 0 ? weights[k] / sum : (k == 0 ? 1.0 : 0.0));
    }
  }
  return taps;
}

std::uint8_t stored(double value) {
  // Halves away from zero; the value is never negative after the clamp.
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

}  // namespace

double bicubicWeight(double t) {
  const double x = std::fabs(t);
  // Distance 0.5 gives 0.5625 here, and 1.5 gives -0.0625 below; because of such negative weights
  // a weighted sum can leave 0 to 255.
  if (x <= 1) return ((kA + 2) * x - (kA + 3)) * x * x + 1;
  if (x < 2) return ((kA * x - 5 * kA) * x + 8 * kA) * x - 4 * kA;
  return 0;
}

Raster resizeBicubic(const Raster& source, int width, int height) {
  if (width < 1 || height < 1 || source.width < 1 || source.height < 1)
    throw std::invalid_argument("a resize needs pictures of at least one pixel");
  const AxisTaps across = axisTaps(source.width, width);
  const AxisTaps down = axisTaps(source.height, height);
  // Rows first, into floats: every source row at the new width.
  std::vector<float> rows(static_cast<std::size_t>(source.height) * width * 3);
  for (int y = 0; y < source.height; ++y) {
    const std::uint8_t* row = source.at(0, y);
    float* out = rows.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      const std::size_t base = static_cast<std::size_t>(x) * across.count;
      float r = 0, g = 0, b = 0;
      for (int k = 0; k < across.count; ++k) {
        const std::uint8_t* p = row + static_cast<std::size_t>(across.index[base + k]) * 3;
        const float w = across.weight[base + k];
        r += w * p[0];
        g += w * p[1];
        b += w * p[2];
      }
      // Left unclamped, because the second pass may still bring an overshoot back into range.
      out[x * 3] = r;
      out[x * 3 + 1] = g;
      out[x * 3 + 2] = b;
    }
  }
  Raster result(width, height);
  std::vector<double> sums(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0);
    const std::size_t base = static_cast<std::size_t>(y) * down.count;
    for (int k = 0; k < down.count; ++k) {
      const float* row = rows.data() + static_cast<std::size_t>(down.index[base + k]) * width * 3;
      const float w = down.weight[base + k];
      for (int i = 0; i < width * 3; ++i) sums[i] += w * row[i];
    }
    std::uint8_t* out = result.at(0, y);
    for (int i = 0; i < width * 3; ++i) out[i] = stored(sums[i]);
  }
  return result;
}

void sampleBicubic(const Raster& source, double x, double y, std::uint8_t rgb[3]) {
  // A floor rather than a plain cast, so that x = -0.25 gives left = -1 and fx = 0.75, which keeps
  // the fraction from 0 to 1.
  const int left = static_cast<int>(std::floor(x));
  const int top = static_cast<int>(std::floor(y));
  const double fx = x - left;
  const double fy = y - top;
  double wx[4];
  double wy[4];
  int xs[4];
  int ys[4];
  for (int k = 0; k < 4; ++k) {
    // The four taps sit at offsets -1 to 2 from `left`: fx = 0.5 gives -0.0625, 0.5625, 0.5625 and
    // -0.0625. At this unit spacing they sum to 1, so no division follows.
    wx[k] = bicubicWeight(fx - (k - 1));
    wy[k] = bicubicWeight(fy - (k - 1));
    // Needs a source of at least one pixel, or the upper bound falls below the lower one.
    xs[k] = std::clamp(left + k - 1, 0, source.width - 1);
    ys[k] = std::clamp(top + k - 1, 0, source.height - 1);
  }
  double sum[3] = {0, 0, 0};
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t* p = source.at(xs[i], ys[j]);
      const double w = wx[i] * wy[j];
      sum[0] += w * p[0];
      sum[1] += w * p[1];
      sum[2] += w * p[2];
    }
  }
  for (int c = 0; c < 3; ++c) rgb[c] = stored(sum[c]);
}

}  // namespace fw::image
