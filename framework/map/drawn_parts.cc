/*
 * Takes one copy of the clip at construction and tests boxes against it, so a clip set on the
 * context later has no effect here.
 */
#include "map/drawn_parts.h"

#include <algorithm>

namespace fw::map {

DrawnParts::DrawnParts(const Cairo::RefPtr<Cairo::Context>& cr) {
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr->cobj());
  if (list->status == CAIRO_STATUS_SUCCESS)
    rectangles_.emplace(list->rectangles, list->rectangles + list->num_rectangles);
  cairo_rectangle_list_destroy(list);
}

bool DrawnParts::touches(double x, double y, double width, double height) const {
  if (!rectangles_) return true;
  return std::any_of(rectangles_->begin(), rectangles_->end(), [&](const cairo_rectangle_t& r) {
    // The comparisons are strict: boxes that merely share an edge do not touch.
    return x < r.x + r.width && r.x < x + width && y < r.y + r.height && r.y < y + height;
  });
}

}  // namespace fw::map
