#pragma once

#include <cairomm/context.h>

#include <cmath>

namespace app {

// Adds the closed path of a rectangle with corners of radius `r` to `cr`, as a new sub-path.
inline void roundedRectanglePath(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                                 double r) {
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

}  // namespace app
