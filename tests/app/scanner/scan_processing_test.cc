// The frame processing on pictures drawn here: where the sheet is found, what the page
// becomes, the threshold, the decoder's edges, and the one-shot worker that runs it.
#include <async/one_shot_worker.h>
#include <async/run_sync.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <image/bicubic.h>
#include <image/image_codec.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "data/scanner/document_scan_processing.h"

namespace {

using app::ScanCorners;
using app::ScanPoint;
using fw::image::Raster;
namespace steps = app::scan_steps;

Raster filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Raster raster(width, height);
  for (std::size_t i = 0; i < raster.pixelCount(); ++i) {
    raster.pixels[i * 3] = r;
    raster.pixels[i * 3 + 1] = g;
    raster.pixels[i * 3 + 2] = b;
  }
  return raster;
}

// Which side of the edge a→b the point lies on (positive: to the right, y downwards).
double side(const ScanPoint& a, const ScanPoint& b, double x, double y) {
  // The cross product of the edge and the vector from a to the point. For the edge (0, 0) to (10,
  // 0) and the point (5, 3) it is 10 * 3 - 0 * 5 = 30, so a point below a top edge is on the inner
  // side.
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// White wherever the pixel's position lies inside or on the convex quadrilateral.
void paintQuad(Raster& raster, const ScanCorners& q) {
  // The corners must run clockwise as seen on the picture. The other way round the signs flip and
  // the interior would count as outside. Zero counts as inside, so the corner pixels themselves
  // are white and can be found.
  const ScanPoint ring[] = {q.topLeft, q.topRight, q.bottomRight, q.bottomLeft};
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      bool inside = true;
      for (int e = 0; e < 4 && inside; ++e) inside = side(ring[e], ring[(e + 1) % 4], x, y) >= 0;
      if (inside) std::fill_n(raster.at(x, y), 3, 255);
    }
  }
}

// The right and bottom ends are exclusive: a box at 280 that is 200 wide ends at pixel 479.
// Nothing is clipped, so the box has to lie within the raster.
void paintBox(Raster& raster, int left, int top, int width, int height, std::uint8_t level) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) std::fill_n(raster.at(x, y), 3, level);
}

// PNG is lossless, so decoded pixels can be compared exactly with the ones drawn here.
std::string png(const Raster& raster, bool alpha = false) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, raster.width, raster.height);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const int channels = alpha ? 4 : 3;
  guint8* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      // GdkPixbuf may pad its rows, so a row is found by the stride and not by width times
      // channels.
      guint8* p = pixels + y * stride + x * channels;
      std::copy_n(raster.at(x, y), 3, p);
      // The colours stay in place under the transparent columns, so a decoder that blended them
      // with a background would give other values.
      if (alpha) p[3] = static_cast<guint8>(x % 2 ? 0 : 255);  // half of it transparent
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  std::string bytes(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

// Throws when there is no page or it cannot be decoded, so the test fails with a reason instead of
// reading an empty optional.
Raster decoded(const std::optional<std::string>& jpeg) {
  if (!jpeg) throw std::runtime_error("no page");
  std::optional<Raster> page = fw::image::decodeImage(*jpeg);
  if (!page) throw std::runtime_error("the page is no picture");
  return *page;
}

double distance(const ScanPoint& a, const ScanPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The level a uniform colour ends at: its luminance rounded, then the contrast about the middle.
int expectedLevel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const long grey = std::lround(0.299 * r + 0.587 * g + 0.114 * b);
  return std::clamp(static_cast<int>(std::lround((0.5 + (grey / 255.0 - 0.5) * 1.35) * 255)), 0, 255);
}

}  // namespace

TEST(ScanProcessing, FindsAndStraightensASheetLyingAtAnAngle) {
  const ScanCorners sheet{{100, 80}, {480, 120}, {450, 380}, {90, 350}};
  Raster frame = filled(600, 450, 0, 0, 0);
  paintQuad(frame, sheet);

  const std::optional<ScanCorners> found = app::detectDocumentCorners(frame);
  ASSERT_TRUE(found);
  const std::pair<const ScanPoint*, const ScanPoint*> pairs[] = {{&found->topLeft, &sheet.topLeft},
                                                                 {&found->topRight, &sheet.topRight},
                                                                 {&found->bottomRight, &sheet.bottomRight},
                                                                 {&found->bottomLeft, &sheet.bottomLeft}};
  for (const auto& [got, want] : pairs) {
    EXPECT_LE(distance(*got, *want), 1.0) << "corner at (" << got->x << ", " << got->y << ")";
  }

  const Raster page = decoded(app::processDocumentFrame(png(frame)));
  // The size comes from the corners that were found and is checked against the drawn sheet. The
  // top and bottom edges are 382.10 and 361.25 long, mean 372 after rounding; the left and right
  // are 270.19 and 261.73, mean 266.
  const auto [width, height] = steps::outputSize(*found);
  EXPECT_EQ(width, std::lround((distance(sheet.topLeft, sheet.topRight) + distance(sheet.bottomLeft, sheet.bottomRight)) / 2));
  EXPECT_EQ(height, std::lround((distance(sheet.topLeft, sheet.bottomLeft) + distance(sheet.topRight, sheet.bottomRight)) / 2));
  EXPECT_EQ(page.width, width);
  EXPECT_EQ(page.height, height);
  // Straightened: the sheet fills the page to its edges, none of the dark desk is left.
  int dark = 0;
  // The outer two pixels are left out, since interpolation and JPEG can mix some of the desk into
  // them. The limit of 200 leaves room for compression noise in the white.
  for (int y = 2; y < page.height - 2; ++y)
    for (int x = 2; x < page.width - 2; ++x)
      if (page.at(x, y)[0] < 200) ++dark;
  EXPECT_EQ(dark, 0);
  EXPECT_EQ(page.at(page.width / 2, page.height / 2)[0], page.at(page.width / 2, page.height / 2)[2])
      << "greyscale";
}

TEST(ScanProcessing, FramesWithoutAUsableSheetBecomeThePageWhole) {
  struct Case {
    const char* name;
    Raster frame;
    int pageWidth;
    int pageHeight;
  };
  Raster smallBlob = filled(400, 300, 0, 0, 0);
  paintBox(smallBlob, 150, 100, 40, 50, 255);  // 1.7 % bright: the inverse mask is 98 %
  Raster smallSheet = filled(400, 300, 0, 0, 0);
  paintBox(smallSheet, 150, 100, 80, 80, 255);  // a usable share, but its triangle is 2.7 %
  Case cases[] = {
      {"narrower than 40 px", filled(39, 200, 20, 220, 20), 39, 200},
      {"one uniform grey", filled(300, 200, 128, 128, 128), 300, 200},
      {"a bright share under 3 %", std::move(smallBlob), 400, 300},
      {"a sheet under 5 % of the frame", std::move(smallSheet), 400, 300},
      {"a wide frame is capped first", filled(2000, 1000, 90, 90, 90), 1600, 800},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Processing caps the frame before it looks for a sheet, so the detector is asked about the
    // same capped copy. For 2000 by 1000 the factor is 0.8, giving 1600 by 800.
    EXPECT_FALSE(app::detectDocumentCorners(steps::capLongEdge(c.frame, 1600)));
    const Raster page = decoded(app::processDocumentFrame(png(c.frame)));
    EXPECT_EQ(page.width, c.pageWidth);
    EXPECT_EQ(page.height, c.pageHeight);
  }
}

TEST(ScanProcessing, AUniformFrameComesOutGreyWithTheContrastRaised) {
  // At 39 pixels wide the frame is under the detector's limit, so the page is the whole frame and
  // its first, middle and last pixels can be checked at known places.
  const Raster page = decoded(app::processDocumentFrame(png(filled(39, 200, 200, 100, 50))));
  const int want = expectedLevel(200, 100, 50);
  for (const std::uint8_t* p : {page.at(0, 0), page.at(20, 100), page.at(38, 199)}) {
    EXPECT_NEAR(p[0], want, 1);
    EXPECT_NEAR(p[1], want, 1);
    EXPECT_NEAR(p[2], want, 1);
  }
  const Raster dark = decoded(app::processDocumentFrame(png(filled(64, 64, 10, 10, 10))));
  EXPECT_LE(dark.at(32, 32)[0], 1) << "clamped at black";
}

// Scan order goes by rows first: the sheet starting on row 10 wins although the other lies further
// left. Corners are the outermost white pixels, hence 280 + 200 - 1 = 479.
TEST(ScanProcessing, OfTwoEqualSheetsTheFirstInScanOrderWins) {
  Raster frame = filled(500, 450, 0, 0, 0);
  paintBox(frame, 280, 10, 200, 200, 255);  // starts on row 10
  paintBox(frame, 20, 230, 200, 200, 255);  // starts on row 230
  const std::optional<ScanCorners> found = app::detectDocumentCorners(frame);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->topLeft, (ScanPoint{280, 10}));
  EXPECT_EQ(found->topRight, (ScanPoint{479, 10}));
  EXPECT_EQ(found->bottomRight, (ScanPoint{479, 209}));
  EXPECT_EQ(found->bottomLeft, (ScanPoint{280, 209}));
}

TEST(ScanProcessing, CornersAreScaledBackFromTheDetectionCopy) {
  // 1600 by 1200 is searched at 800 by 600: the corners come back at twice the copy's.
  Raster frame = filled(1600, 1200, 0, 0, 0);
  paintBox(frame, 400, 300, 800, 600, 255);
  const std::optional<ScanCorners> found = app::detectDocumentCorners(frame);
  ASSERT_TRUE(found);
  // One pixel of the copy covers two of the frame. The last white column of the copy is about 599,
  // which scales back to 1198 rather than 1200, so the tolerance has to exceed 2.
  EXPECT_NEAR(found->topLeft.x, 400, 2.5);
  EXPECT_NEAR(found->topLeft.y, 300, 2.5);
  EXPECT_NEAR(found->bottomRight.x, 1200, 2.5);
  EXPECT_NEAR(found->bottomRight.y, 900, 2.5);
  EXPECT_EQ(frame.at(0, 0)[0], 0) << "the caller's picture is not altered";
  EXPECT_EQ(frame.at(800, 600)[1], 255);
}

TEST(ScanProcessing, OutputSizeAndCap) {
  struct Case {
    const char* name;
    ScanCorners corners;
    int width;
    int height;
  };
  // In the first row the top is 300 and the bottom 310.16, mean 305; the sides are 210 and 200.25,
  // mean 205. In the second the factor is 2200 / 3000, which takes 1500 to 1100. Corners without
  // any extent fall back to a fixed size.
  const Case cases[] = {
      {"edge means", {{0, 0}, {300, 0}, {310, 200}, {0, 210}}, 305, 205},
      {"a long edge over 2200 scales both", {{0, 0}, {3000, 0}, {3000, 1500}, {0, 1500}}, 2200, 1100},
      {"no size at all", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, 1200, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [width, height] = steps::outputSize(c.corners);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_DOUBLE_EQ((ScanCorners{{0, 0}, {10, 0}, {10, 10}, {0, 10}}.area()), 50) << "the triangle, not the square";
}

TEST(ScanProcessing, ALargeFrameIsCappedToItsLongEdgeFirst) {
  const Raster capped = steps::capLongEdge(filled(4000, 3000, 30, 60, 90), 1600);
  EXPECT_EQ(capped.width, 1600);
  EXPECT_EQ(capped.height, 1200);
  EXPECT_EQ(capped.at(800, 600)[2], 90) << "a uniform picture keeps its colour through the kernel";
  // A long edge exactly at the cap is left as it is.
  const Raster same = steps::capLongEdge(filled(1600, 900, 1, 2, 3), 1600);
  EXPECT_EQ(same.width, 1600);
  EXPECT_EQ(same.height, 900);
}

TEST(ScanProcessing, ShrinkingAveragesInsteadOfSkipping) {
  // One-pixel stripes, black and white: a kernel not widened would keep whole stripes.
  Raster stripes(400, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 400; ++x) std::fill_n(stripes.at(x, y), 3, x % 2 ? 255 : 0);
  const Raster small = fw::image::resizeBicubic(stripes, 100, 10);
  // At four to one each output pixel spans two black and two white stripes, so it has to come out
  // near 127.5. The two pixels at either end are skipped, as the kernel there reaches past the
  // picture.
  for (int x = 2; x < 98; ++x) EXPECT_NEAR(small.at(x, 5)[0], 128, 3) << "at " << x;
}

TEST(ScanProcessing, RectifyingOneRowOrOneColumn) {
  Raster frame = filled(50, 50, 0, 0, 0);
  paintBox(frame, 10, 10, 1, 1, 255);
  const ScanCorners point{{10, 10}, {10, 10}, {10, 10}, {10, 10}};
  const Raster one = steps::rectify(frame, point, 1, 1);
  EXPECT_EQ(one.at(0, 0)[0], 255) << "u and v are 0, not a division by zero";
  // One column but four rows: the first row samples (10, 10), the white pixel, and the last row
  // samples (10, 40), which is black.
  const Raster column = steps::rectify(frame, {{10, 10}, {10, 10}, {10, 40}, {10, 40}}, 1, 4);
  EXPECT_EQ(column.at(0, 0)[0], 255);
  EXPECT_EQ(column.at(0, 3)[0], 0);
}

TEST(ScanProcessing, OtsuOnHandMadeHistograms) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::uint32_t>> levels;
    int threshold;
  };
  // The threshold level belongs to the lower class, and the first best split is kept. Every split
  // from 50 to 199 separates the first pair equally, so 50 stays. In the tie, cutting after 0
  // gives 1 * 3 * 8² = 192 and cutting after 6 gives 3 * 1 * 8² = 192, so 0 stays. With fewer than
  // two levels no split has both classes filled.
  const Case cases[] = {
      {"two levels: the lower one", {{50, 10}, {200, 30}}, 50},
      {"a tie: the lowest level wins", {{0, 1}, {6, 2}, {12, 1}}, 0},
      {"one level keeps 127", {{77, 10}}, 127},
      {"nothing at all keeps 127", {}, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps::Histogram histogram{};
    std::uint64_t n = 0;
    for (const auto& [level, count] : c.levels) {
      histogram[level] = count;
      n += count;
    }
    EXPECT_EQ(steps::otsu(histogram, n), c.threshold);
  }
}

TEST(ScanProcessing, Decoding) {
  Raster odd = filled(5, 3, 10, 20, 30);  // a row of 15 bytes, padded to 16 by GdkPixbuf
  // Marks the last pixel of the last row, where an error in the stride would have added up the
  // most.
  std::fill_n(odd.at(4, 2), 3, 200);
  const std::optional<Raster> read = fw::image::decodeImage(png(odd));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->pixels, odd.pixels) << "rows read at their stride";

  const std::optional<Raster> withAlpha = fw::image::decodeImage(png(odd, true));
  ASSERT_TRUE(withAlpha);
  EXPECT_EQ(withAlpha->pixels, odd.pixels) << "alpha dropped, colours kept";
  EXPECT_TRUE(app::processDocumentFrame(png(odd, true)));

  EXPECT_FALSE(fw::image::decodeImage(""));
  EXPECT_FALSE(fw::image::decodeImage("this is not a picture at all"));
  EXPECT_FALSE(app::processDocumentFrame("GIF89a but not really"));
  EXPECT_FALSE(app::processDocumentFrame(png(odd).substr(0, 30))) << "a cut file";
}

namespace {

// Written on the worker's thread and read on the test's, hence atomic.
std::atomic<std::thread::id> workerThread;

std::string reversed(std::string input) {
  workerThread = std::this_thread::get_id();
  return std::string(input.rbegin(), input.rend());
}

std::string failing(std::string) { throw std::runtime_error("the frame broke"); }

// Gives the thread the coroutine runs on after the await, which is where the result was delivered.
// The caller's string stays alive because runSync blocks until the task is done.
fw::Task<std::thread::id> resumedOn(std::string* out) {
  fw::Task<std::string> working = fw::runOneShot(&reversed, "abc");
  *out = co_await std::move(working);
  co_return std::this_thread::get_id();
}

fw::Task<std::string> failingRun() {
  fw::Task<std::string> working = fw::runOneShot(&failing, "abc");
  // The worker's exception is thrown again at this await, so the return below is not reached.
  std::string out = co_await std::move(working);
  co_return out;
}

}  // namespace

TEST(OneShotWorker, TheResultAndAFailureBothComeBackOnTheMainLoop) {
  std::string out;
  const std::thread::id resumed = fw::runSync(resumedOn(&out));
  EXPECT_EQ(out, "cba");
  EXPECT_EQ(resumed, std::this_thread::get_id());
  EXPECT_NE(workerThread.load(), std::this_thread::get_id()) << "the work ran on its own thread";
  try {
    fw::runSync(failingRun());
    // Reached only if nothing was thrown. Without it a lost failure would let the test pass in
    // silence.
    ADD_FAILURE() << "the failure did not arrive";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "the frame broke");
  }
}
