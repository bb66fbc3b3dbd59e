#pragma once

#include <cairomm/context.h>

#include <vector>

namespace fw::ui {

struct PathPoint {
  double x = 0;
  double y = 0;
  bool operator==(const PathPoint&) const = default;
};
using Contour = std::vector<PathPoint>;

// The contours that bound a glyph's ink from outside: those wound the way of the contour
// of the largest area. A font winds the holes of a glyph the other way, so these filled
// together give its solid silhouette, every hole closed.
std::vector<Contour> outerContours(const std::vector<Contour>& contours);

// Fills the path on `cr` (a glyph's outline, say) as its solid silhouette: an outlined
// icon drawn this way is its filled form. The path is used up, as by fill().
void fillSilhouette(const Cairo::RefPtr<Cairo::Context>& cr);

}  // namespace fw::ui
