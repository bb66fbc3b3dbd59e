/*
 * Fills the outer shape of the current cairo path with its holes closed. The path is flattened to
 * straight lines and split into contours, outerContours() keeps those wound the same way as the
 * largest one, and these replace the path before the fill.
 */
#include "ui/glyph_silhouette.h"

#include <cairo.h>

#include <cmath>
#include <cstddef>

namespace fw::ui {

namespace {

// Twice the signed area (the shoelace sum): its sign is the contour's winding.
double doubleSignedArea(const Contour& contour) {
  double sum = 0;
  for (std::size_t i = 0; i < contour.size(); ++i) {
    const PathPoint& a = contour[i];
    // The last point joins the first: the square (0,0), (1,0), (1,1), (0,1) sums to 2, and
    // reversed to -2.
    const PathPoint& b = contour[(i + 1) % contour.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

std::vector<Contour> flatContoursOf(cairo_t* cr) {
  std::vector<Contour> contours;
  cairo_path_t* path = cairo_copy_path_flat(cr);
  if (path->status == CAIRO_STATUS_SUCCESS) {
    // header.length counts the header and its points, so i lands on headers alone.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t& data = path->data[i];
      switch (data.header.type) {
        case CAIRO_PATH_MOVE_TO:
          contours.emplace_back();
          [[fallthrough]];
        case CAIRO_PATH_LINE_TO:
          if (contours.empty()) contours.emplace_back();
          contours.back().push_back({path->data[i + 1].point.x, path->data[i + 1].point.y});
          break;
        case CAIRO_PATH_CLOSE_PATH:
        case CAIRO_PATH_CURVE_TO:  // never in a flattened path
          break;
      }
    }
  }
  cairo_path_destroy(path);
  return contours;
}

}  // namespace

std::vector<Contour> outerContours(const std::vector<Contour>& contours) {
  double largest = 0;
  for (const Contour& contour : contours) {
    const double area = doubleSignedArea(contour);
    if (std::abs(area) > std::abs(largest)) largest = area;
  }
  std::vector<Contour> outer;
  if (largest == 0) return outer;
  // A hole of -50 in an outline of 200 gives a negative product and drops out, as does a contour
  // without area.
  for (const Contour& contour : contours)
    if (doubleSignedArea(contour) * largest > 0) outer.push_back(contour);
  return outer;
}

void fillSilhouette(const Cairo::RefPtr<Cairo::Context>& cr) {
  const std::vector<Contour> outer = outerContours(flatContoursOf(cr->cobj()));
  cr->begin_new_path();
  for (const Contour& contour : outer) {
    // front() needs a point, which the kept contours have because their area is not zero.
    cr->move_to(contour.front().x, contour.front().y);
    for (std::size_t i = 1; i < contour.size(); ++i) cr->line_to(contour[i].x, contour[i].y);
    cr->close_path();
  }
  cr->set_fill_rule(Cairo::FILL_RULE_WINDING);
  cr->fill();
}

}  // namespace fw::ui
