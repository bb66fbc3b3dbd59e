#pragma once

#include <cairomm/context.h>

#include <optional>
#include <string>

#include "map/lat_lng.h"

namespace fw::map {

// The credit of the map's data, a small box of 10-point text on white at 88 % in the
// bottom-right corner of the view (in both writing directions: it belongs to the map's
// own layout, which is never mirrored). The view opens its link on a click.
class AttributionBox {
 public:
  struct Area {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool contains(PixelPoint p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  };

  void set(std::string text, std::string url);
  const std::string& text() const { return text_; }
  const std::string& url() const { return url_; }
  bool empty() const { return text_.empty(); }

  void setVisible(bool visible) { visible_ = visible; }
  // What setVisible last asked, text or none.
  bool wanted() const { return visible_; }
  bool visible() const { return visible_ && !empty(); }

  // Draws the box for a view of `view`'s size and keeps where it went.
  void draw(const Cairo::RefPtr<Cairo::Context>& cr, PixelSize view);
  // Where the box was last drawn; none before the first frame or while hidden.
  std::optional<Area> area() const;
  bool contains(PixelPoint p) const;

 private:
  std::string text_;
  std::string url_;
  bool visible_ = true;
  std::optional<Area> area_;
};

}  // namespace fw::map
