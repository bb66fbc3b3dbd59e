#pragma once

#include <cairo.h>
#include <cairomm/context.h>

#include <optional>
#include <vector>

namespace fw::map {

// The parts of a cairo context that a draw can still reach, in the context's user space:
// the rectangles of its clip (an animation step of a map clips to the few small boxes that
// move), or everything when the clip is no set of rectangles. A layer leaves out what
// touches none of them: drawing it would only lay out texts and paths for nothing.
class DrawnParts {
 public:
  explicit DrawnParts(const Cairo::RefPtr<Cairo::Context>& cr);

  // True when the box of `width` by `height` at (`x`, `y`) overlaps one of the parts.
  bool touches(double x, double y, double width, double height) const;

 private:
  std::optional<std::vector<cairo_rectangle_t>> rectangles_;
};

}  // namespace fw::map
