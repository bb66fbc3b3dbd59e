#pragma once

#include <cairomm/context.h>
#include <map/lat_lng.h>
#include <pangomm/layout.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app {

// The legend of the site kinds on a map: the kinds present, in the fixed order plant,
// depot, garage, office, other, pour; a row per kind with a dot of 11 px (the kind's
// colour at 20 % with a 2 px ring), a gap of 6 px and its text (dark, 11 px, semi-bold),
// in a white box at 92 % with rounded corners and a soft shadow. It is drawn by the site
// circles layer, over its circles, and takes no taps: they reach the map.
class SiteLegend {
 public:
  static constexpr const char* kKey = "site-legend";
  static constexpr double kStartInset = 10;
  static constexpr double kBottomInset = 26;

  // Texts in `language`: the key "siteKind_" followed by the kind.
  SiteLegend(std::set<std::string> kinds, std::string language);

  // The kinds shown, in the legend's order.
  const std::vector<std::string>& rows() const { return rows_; }
  // The translated row texts, in order.
  std::vector<std::string> texts() const;

  // Draws the box in the bottom start corner of `view`: left, or right when `rightToLeft`.
  void draw(const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize view, bool rightToLeft);
  // Where the box was last drawn, none before.
  struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
  };
  const std::optional<Box>& box() const { return box_; }

 private:
  std::vector<std::string> rows_;
  std::string language_;
  std::optional<Box> box_;
  std::vector<Glib::RefPtr<Pango::Layout>> layouts_;
  double textWidth_ = 0;
  double rowHeight_ = 0;
};

}  // namespace app
