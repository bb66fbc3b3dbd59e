#include "components/live_dot.h"

#include <numbers>

#include "components/map_colors.h"

namespace app {

void LiveDot::paint(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, bool live) {
  const fw::map::Rgba color = live ? MapColors::teal : MapColors::grey;
  cr->save();
  cr->begin_new_path();
  cr->arc(x, y, kHaloDiameter / 2, 0, 2 * std::numbers::pi);
  cr->set_source_rgba(color.red, color.green, color.blue, 0.25);
  cr->fill();
  cr->arc(x, y, kDotDiameter / 2, 0, 2 * std::numbers::pi);
  cr->set_source_rgb(1, 1, 1);
  cr->fill();
  cr->arc(x, y, kDotDiameter / 2 - kBorder, 0, 2 * std::numbers::pi);
  cr->set_source_rgba(color.red, color.green, color.blue, 1);
  cr->fill();
  cr->restore();
}

}  // namespace app
