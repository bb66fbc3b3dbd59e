#pragma once

#include <image/raster.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/scanner/scan_corners.h"

// One camera frame of a paper turned into one clean scanned page: decoded, bounded to a
// long edge of 1600 px, the sheet looked for on a copy of at most 800 px and, when found,
// straightened into an upright rectangle; then greyscale, contrast raised by 1.35 about
// mid-grey and encoded as JPEG at quality 85. A pure function of its bytes, with no
// state, so that it runs on a worker thread.
namespace app {

// The page's JPEG bytes; none when the bytes are no picture. Never empty otherwise: a
// frame in which no sheet is found becomes the page whole.
std::optional<std::string> processDocumentFrame(const std::string& bytes);

// The corners of the sheet in `image`, in its pixels; none when it is smaller than 40 px
// on a side, no mask has a usable share, or the corners' triangle covers less than 5 %.
std::optional<ScanCorners> detectDocumentCorners(const fw::image::Raster& image);

// The steps of the processing, each reachable by the tests.
namespace scan_steps {

inline constexpr int kWorkingEdge = 1600;
inline constexpr int kDetectionEdge = 800;
inline constexpr int kSmallestSearched = 40;
inline constexpr int kDefaultThreshold = 127;
inline constexpr double kShareFloor = 0.03;
inline constexpr double kShareCeiling = 0.97;
inline constexpr double kSmallestArea = 0.05;
inline constexpr int kLargestOutputEdge = 2200;
inline constexpr double kContrast = 1.35;
inline constexpr int kJpegQuality = 85;

using Histogram = std::array<std::uint32_t, 256>;

// A picture of grey levels, one byte a pixel, row after row.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> levels;
};

struct Mask {
  std::vector<std::uint8_t> set;  // 1 where the pixel belongs to the region
  std::size_t count = 0;
};

// The image as it is when its long edge is at most `maxEdge`, else a bicubic copy with
// both sides scaled by maxEdge / long edge (rounded halves away from zero).
fw::image::Raster capLongEdge(fw::image::Raster image, int maxEdge);
// Otsu's threshold: the lowest level of the largest between-class variance; 127 when no
// level splits the pixels.
int otsu(const Histogram& histogram, std::uint64_t pixelCount);
Mask mask(const GreyImage& image, const std::function<bool(int)>& test);
// The corners of the largest 4-connected region of the mask (the first in row-major
// order among equals), each the region's first pixel with the extreme of its diagonal.
std::optional<ScanCorners> cornerExtremes(const Mask& mask, int width, int height);
// The straightened page's width and height: the means of opposite edges, 1200 by 800 when
// either is below 1, scaled down in proportion to a long edge of 2200.
std::pair<int, int> outputSize(const ScanCorners& corners);
// The bilinear blend of the corners over a width × height output, sampled bicubically.
fw::image::Raster rectify(const fw::image::Raster& image, const ScanCorners& corners, int width, int height);
// The grey level of one pixel: 0.299 R + 0.587 G + 0.114 B, rounded.
std::uint8_t luminance(const std::uint8_t* rgb);
// Greyscale and contrast, in place.
void greyAndContrast(fw::image::Raster& image);

}  // namespace scan_steps

}  // namespace app
