/*
 * Finds a sheet on a small grey copy of a picture and samples the page from the larger working
 * raster. Detection goes from histogram to threshold, mask, largest connected region and four
 * corners, which are then scaled back to the pixels of the raster it was given.
 * processDocumentFrame caps the size before detection, so the corners and rectify refer to the
 * same raster. Grey and contrast come last, on the straightened page or on the whole frame.
 */
#include "data/scanner/document_scan_processing.h"

#include <image/bicubic.h>
#include <image/image_codec.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace app {

using fw::image::Raster;

// Half the cross product of the edges from the top left to the top right and to the bottom right;
// bottomLeft plays no part. For (0,0), (100,0), (100,50) the cross is 100 * 50 - 0 * 100 = 5000
// and the area 2500. fabs makes the winding order irrelevant.
double ScanCorners::area() const {
  const double cross = (topRight.x - topLeft.x) * (bottomRight.y - topLeft.y) -
                       (topRight.y - topLeft.y) * (bottomRight.x - topLeft.x);
  return std::fabs(cross) / 2;
}

namespace scan_steps {

namespace {

// Halves away from zero.
int rounded(double value) { return static_cast<int>(std::lround(value)); }

double distance(const ScanPoint& a, const ScanPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Steps three bytes a pixel, so it relies on packed RGB without padding between rows.
GreyImage greyCopy(const Raster& image) {
  GreyImage grey{image.width, image.height, std::vector<std::uint8_t>(image.pixelCount())};
  const std::uint8_t* p = image.pixels.data();
  for (std::uint8_t& level : grey.levels) {
    level = luminance(p);
    p += 3;
  }
  return grey;
}

// One breadth-first fill from `start` over set, unmarked pixels, marking what it takes;
// calls `visit` with each index dequeued and gives the region's size.
template <class Visit>
std::size_t fill(const Mask& mask, int width, int height, std::uint32_t start, std::vector<std::uint8_t>& marks,
                 std::vector<std::uint32_t>& queue, Visit visit) {
  // A pixel is marked when it is queued, not when it is dequeued, so it enters the queue at most
  // once. A queue of width * height entries is therefore large enough, and it can be reused
  // without clearing since head and tail restart at 0.
  std::size_t head = 0;
  std::size_t tail = 0;
  marks[start] = 1;
  queue[tail++] = start;
  const auto take = [&](std::uint32_t q) {
    if (mask.set[q] && !marks[q]) {
      marks[q] = 1;
      queue[tail++] = q;
    }
  };
  while (head < tail) {
    const std::uint32_t p = queue[head++];
    visit(p);
    const int x = static_cast<int>(p % static_cast<std::uint32_t>(width));
    const int y = static_cast<int>(p / static_cast<std::uint32_t>(width));
    // The edge tests keep a region from wrapping: at x = 0, p - 1 would be the last pixel of the
    // row above.
    if (x > 0) take(p - 1);
    if (x < width - 1) take(p + 1);
    if (y > 0) take(p - width);
    if (y < height - 1) take(p + width);
  }
  return head;
}

}  // namespace

Raster capLongEdge(Raster image, int maxEdge) {
  const int longEdge = std::max(image.width, image.height);
  if (maxEdge >= longEdge) return image;
  const double s = static_cast<double>(maxEdge) / longEdge;
  // With 4000 x 3000 and a cap of 1600, s is 0.4 and the copy 1600 x 1200. The floor of 1 keeps a
  // very thin picture from losing a side: 5000 x 1 capped at 800 would round 0.16 to 0.
  const int width = std::max(1, rounded(image.width * s));
  const int height = std::max(1, rounded(image.height * s));
  return fw::image::resizeBicubic(image, width, height);
}

// Tries each level as the last one of the lower class. With 60 pixels at 50 and 40 at 200, level
// 50 gives 60 * 40 * 150 * 150 = 54,000,000; levels 51 to 199 only equal it, so the strict
// comparison keeps 50. pixelCount must be the histogram's sum, since the loop uses it to tell when
// the upper class is empty.
int otsu(const Histogram& histogram, std::uint64_t pixelCount) {
  const double n = static_cast<double>(pixelCount);
  double total = 0;
  for (int i = 0; i < 256; ++i) total += static_cast<double>(i) * histogram[i];
  int threshold = kDefaultThreshold;
  double best = -1;
  std::uint64_t weightBelow = 0;
  double sumBelow = 0;
  for (int i = 0; i < 256; ++i) {
    weightBelow += histogram[i];
    // Both classes need pixels, or a mean would divide by zero. A picture of a single level never
    // gets past these two tests and keeps the default threshold.
    if (weightBelow == 0) continue;
    if (weightBelow == pixelCount) break;
    sumBelow += static_cast<double>(i) * histogram[i];
    const double below = static_cast<double>(weightBelow);
    const double meanBelow = sumBelow / below;
    const double meanAbove = (total - sumBelow) / (n - below);
    // Left undivided by the squared pixel count, which is the same for all levels and does not
    // change which is largest.
    const double variance = below * (n - below) * (meanBelow - meanAbove) * (meanBelow - meanAbove);
    if (variance > best) {
      best = variance;
      threshold = i;
    }
  }
  return threshold;
}

Mask mask(const GreyImage& image, const std::function<bool(int)>& test) {
  Mask result{std::vector<std::uint8_t>(image.levels.size(), 0), 0};
  for (std::size_t i = 0; i < image.levels.size(); ++i) {
    if (!test(image.levels[i])) continue;
    result.set[i] = 1;
    ++result.count;
  }
  return result;
}

std::optional<ScanCorners> cornerExtremes(const Mask& mask, int width, int height) {
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> marks(n, 0);
  std::vector<std::uint32_t> queue(n);
  std::optional<std::uint32_t> largestStart;
  std::size_t largest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!mask.set[i] || marks[i]) continue;
    const std::size_t size = fill(mask, width, height, static_cast<std::uint32_t>(i), marks, queue, [](std::uint32_t) {});
    if (size > largest) {  // strictly: the first region wins a tie
      largest = size;
      largestStart = static_cast<std::uint32_t>(i);
    }
  }
  if (!largestStart) return std::nullopt;
  // The search has marked all the regions, so the marks are wiped before the largest is filled
  // again from its first pixel. Refilling spares storing the pixels of each region during the
  // search.
  std::fill(marks.begin(), marks.end(), 0);
  double sumX = 0;
  double sumY = 0;
  const std::size_t size = fill(mask, width, height, *largestStart, marks, queue, [&](std::uint32_t p) {
    sumX += static_cast<double>(p % static_cast<std::uint32_t>(width));
    sumY += static_cast<double>(p / static_cast<std::uint32_t>(width));
  });
  const double meanX = sumX / static_cast<double>(size);
  const double meanY = sumY / static_cast<double>(size);
  ScanCorners corners;
  double smallestSum = std::numeric_limits<double>::infinity();
  double largestSum = -std::numeric_limits<double>::infinity();
  double largestDifference = -std::numeric_limits<double>::infinity();
  double largestInverse = -std::numeric_limits<double>::infinity();
  // After the second fill, the marks are exactly the chosen region.
  for (std::size_t i = 0; i < n; ++i) {
    if (!marks[i]) continue;
    const double x = static_cast<double>(i % static_cast<std::size_t>(width));
    const double y = static_cast<double>(i / static_cast<std::size_t>(width));
    const double dx = x - meanX;
    const double dy = y - meanY;
    // As y grows downwards, x + y is smallest towards the top left and x - y largest towards the
    // top right. For an upright region from (10,20) to (110,90), the sum 30 picks (10,20), the
    // difference 90 picks (110,20), the inverse 80 picks (10,90) and the sum 200 picks (110,90).
    if (dx + dy < smallestSum) {
      smallestSum = dx + dy;
      corners.topLeft = {x, y};
    }
    if (dx - dy > largestDifference) {
      largestDifference = dx - dy;
      corners.topRight = {x, y};
    }
    if (dy - dx > largestInverse) {
      largestInverse = dy - dx;
      corners.bottomLeft = {x, y};
    }
    if (dx + dy > largestSum) {
      largestSum = dx + dy;
      corners.bottomRight = {x, y};
    }
  }
  return corners;
}

// Top and bottom edges of 1000 and 1100 give a width of 1050. A page of 2000 x 4400 is halved to
// 1000 x 2200, so its proportions hold.
std::pair<int, int> outputSize(const ScanCorners& corners) {
  int width = rounded((distance(corners.topLeft, corners.topRight) + distance(corners.bottomLeft, corners.bottomRight)) / 2);
  int height =
      rounded((distance(corners.topLeft, corners.bottomLeft) + distance(corners.topRight, corners.bottomRight)) / 2);
  if (width < 1 || height < 1) return {1200, 800};
  const int larger = std::max(width, height);
  if (larger > kLargestOutputEdge) {
    const double s = static_cast<double>(kLargestOutputEdge) / larger;
    width = std::max(1, rounded(width * s));
    height = std::max(1, rounded(height * s));
  }
  return {width, height};
}

Raster rectify(const Raster& image, const ScanCorners& corners, int width, int height) {
  Raster page(width, height);
  const ScanCorners& c = corners;
  // Dividing by the size less one puts the first and last pixels exactly on the corners. The four
  // weights sum to 1: u = v = 0 yields the top left alone, and u = 0.5 with v = 0 the middle of
  // the top edge.
  for (int y = 0; y < height; ++y) {
    // One row or one column has a single position: its start.
    const double v = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
    for (int x = 0; x < width; ++x) {
      const double u = width > 1 ? static_cast<double>(x) / (width - 1) : 0.0;
      const double a = (1 - u) * (1 - v);
      const double b = u * (1 - v);
      const double d = (1 - u) * v;
      const double e = u * v;
      const double sx = c.topLeft.x * a + c.topRight.x * b + c.bottomLeft.x * d + c.bottomRight.x * e;
      const double sy = c.topLeft.y * a + c.topRight.y * b + c.bottomLeft.y * d + c.bottomRight.y * e;
      fw::image::sampleBicubic(image, sx, sy, page.at(x, y));
    }
  }
  return page;
}

std::uint8_t luminance(const std::uint8_t* rgb) {
  const double level = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
  return static_cast<std::uint8_t>(std::min(255, rounded(level)));
}

// The curve is worked out once per level and then looked up per pixel. Level 100 becomes 90 and
// level 200 becomes 225, while level 20 would fall below zero and is clamped to 0. All three bytes
// get the same level, so the raster stays RGB.
void greyAndContrast(Raster& image) {
  std::array<std::uint8_t, 256> raised{};
  for (int level = 0; level < 256; ++level) {
    const double c = 0.5 + (level / 255.0 - 0.5) * kContrast;
    raised[level] = static_cast<std::uint8_t>(std::clamp(rounded(c * 255), 0, 255));
  }
  std::uint8_t* p = image.pixels.data();
  for (std::size_t i = 0; i < image.pixelCount(); ++i, p += 3) {
    const std::uint8_t level = raised[luminance(p)];
    p[0] = level;
    p[1] = level;
    p[2] = level;
  }
}

}  // namespace scan_steps

std::optional<ScanCorners> detectDocumentCorners(const Raster& image) {
  using namespace scan_steps;
  const int width = image.width;
  const int height = image.height;
  if (width < kSmallestSearched || height < kSmallestSearched) return std::nullopt;
  const GreyImage small = greyCopy(capLongEdge(image, kDetectionEdge));
  const std::uint64_t n = small.levels.size();
  Histogram histogram{};
  for (const std::uint8_t level : small.levels) ++histogram[level];
  // The threshold is the last level of the dark class: the bright class starts above it.
  // (Taking the threshold level itself as bright would put the whole dark class of a
  // two-level picture, a white sheet on a black desk, into the bright mask.)
  const int t = otsu(histogram, n);
  Mask region = mask(small, [t](int level) { return level > t; });
  double share = static_cast<double>(region.count) / static_cast<double>(n);
  if (share <= kShareFloor || share >= kShareCeiling) {
    region = mask(small, [t](int level) { return level <= t; });
    share = static_cast<double>(region.count) / static_cast<double>(n);
  }
  if (!(share > kShareFloor && share < kShareCeiling)) return std::nullopt;
  std::optional<ScanCorners> found = cornerExtremes(region, small.width, small.height);
  if (!found) return std::nullopt;
  // Each axis has its own factor because capLongEdge rounds the sides separately: 1600 x 1203
  // shrinks to 800 x 602, so sx is 2 but sy about 1.998.
  const double sx = static_cast<double>(width) / small.width;
  const double sy = static_cast<double>(height) / small.height;
  for (ScanPoint* point : {&found->topLeft, &found->topRight, &found->bottomRight, &found->bottomLeft}) {
    point->x *= sx;
    point->y *= sy;
  }
  // The area is that of half the sheet, so an upright rectangle must cover about a tenth of the
  // picture to pass.
  if (found->area() / (static_cast<double>(width) * height) < kSmallestArea) return std::nullopt;
  return found;
}

std::optional<std::string> processDocumentFrame(const std::string& bytes) {
  using namespace scan_steps;
  std::optional<Raster> decoded = fw::image::decodeImage(bytes);
  if (!decoded) return std::nullopt;
  Raster working = capLongEdge(std::move(*decoded), kWorkingEdge);
  if (const std::optional<ScanCorners> corners = detectDocumentCorners(working)) {
    const auto [width, height] = outputSize(*corners);
    working = rectify(working, *corners, width, height);
  }
  // Runs after detection, so the raised contrast does not influence the threshold or the corners.
  greyAndContrast(working);
  return fw::image::encodeJpeg(working, kJpegQuality);
}

}  // namespace app
