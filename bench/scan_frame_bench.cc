// Document frame benchmark: processDocumentFrame of a 4000 by 3000 photo-like JPEG that
// holds a sheet lying at an angle on a textured desk, against the floor of decoding the
// same JPEG, capping it to a long edge of 1600 and encoding it at quality 85 with the same
// library (GdkPixbuf), in turn in one run.
//
// Prints one line: the medians of subject and floor and their ratio.
// Arguments: --repetitions N (default 5, at least 5).
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <image/image_codec.h>
#include <image/raster.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/scanner/document_scan_processing.h"
#include "paired_runs.h"

namespace {

// A desk of warm, noisy brown with a lighter sheet rotated by 8 degrees over most of it,
// printed with dark lines of "text", as a phone would photograph it.
std::string photoOfSheet() {
  const int width = 4000;
  const int height = 3000;
  fw::image::Raster photo(width, height);
  const double angle = 8.0 * M_PI / 180.0;
  const double cx = width / 2.0;
  const double cy = height / 2.0;
  unsigned noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int grain = static_cast<int>((noise >> 16) % 21) - 10;
      // The sheet's own axes.
      const double u = std::cos(angle) * (x - cx) + std::sin(angle) * (y - cy);
      const double v = -std::sin(angle) * (x - cx) + std::cos(angle) * (y - cy);
      std::uint8_t* p = photo.at(x, y);
      if (std::fabs(u) < 1300 && std::fabs(v) < 1100) {
        const bool ink = std::fmod(v + 1100, 70) < 14 && std::fmod(u + 1300, 400) < 330;
        const int level = (ink ? 60 : 235) + grain;
        p[0] = static_cast<std::uint8_t>(std::clamp(level, 0, 255));
        p[1] = static_cast<std::uint8_t>(std::clamp(level - 2, 0, 255));
        p[2] = static_cast<std::uint8_t>(std::clamp(level - 6, 0, 255));
      } else {
        p[0] = static_cast<std::uint8_t>(std::clamp(110 + grain, 0, 255));
        p[1] = static_cast<std::uint8_t>(std::clamp(75 + grain, 0, 255));
        p[2] = static_cast<std::uint8_t>(std::clamp(45 + grain, 0, 255));
      }
    }
  }
  return fw::image::encodeJpeg(photo, 92);
}

// The floor: what any handling of the frame costs with GdkPixbuf alone.
std::size_t decodeCapEncode(const std::string& jpeg) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(jpeg.data()), jpeg.size(), nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader);
  GdkPixbuf* capped = gdk_pixbuf_scale_simple(decoded, 1600, 1200, GDK_INTERP_BILINEAR);
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(capped, &buffer, &size, "jpeg", nullptr, "quality", "85", nullptr);
  g_free(buffer);
  g_object_unref(capped);
  g_object_unref(loader);
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = bench::BenchArguments::parse(argc, argv, 5);
  const std::string jpeg = photoOfSheet();
  std::size_t page = 0;
  std::size_t floor = 0;
  const auto times = bench::runPaired(
      arguments.repetitions, [] {}, [&] { floor = decodeCapEncode(jpeg); },
      [&] { page = app::processDocumentFrame(jpeg).value_or(std::string()).size(); });
  bench::printFigure("document frame", "processDocumentFrame of a 4000 x 3000 photo of a sheet",
                     "decode, cap to 1600 and encode at 85 with GdkPixbuf", times, 0);
  if (page == 0 || floor == 0) {
    std::fprintf(stderr, "scan frame bench: no page (%zu) or no floor output (%zu)\n", page, floor);
    return 1;
  }
  return 0;
}
