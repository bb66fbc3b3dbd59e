#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstdint>
#include <functional>
#include <string>

#include "map/rgba.h"

namespace map_test {

// A 256-pixel tile of one colour, as PNG bytes, drawn with cairo.
std::string pngTile(fw::map::Rgba color);

// An opaque pixel as 0xRRGGBB.
std::uint32_t pixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y);

// What a draw asked of cairo, counting what the clip then threw away: the texts shown,
// the shapes filled or stroked and the images painted.
struct DrawCalls {
  int glyphRuns = 0;
  int fills = 0;
  int strokes = 0;
  int paints = 0;
};

// Runs `draw` on a `width` by `height` image whose context is clipped to `clip` (x, y,
// width, height) and counts its calls.
DrawCalls drawCallsWithin(int width, int height, const cairo_rectangle_t& clip,
                          const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& draw);

// A fresh directory under the system's temporary directory, removed with this object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A port on 127.0.0.1 where nothing listens: connections to it are refused at once.
int closedPort();

}  // namespace map_test
