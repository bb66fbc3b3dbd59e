#pragma once

#include <map/lat_lng.h>
#include <map/map_camera.h>
#include <map/map_layer.h>
#include <map/map_sprite_painter.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/sites/company_site.h"
#include "data/sites/site_places.h"

namespace app {

// A label's size: 6.6 px per UTF-16 code unit of the text plus 34, within 52..170, by 24.
fw::map::PixelSize siteMapLabelSize(const std::string& text);
// A place's dot: 4.5 + min(5.5, 0.55 × √n) px for n sites.
double sitePlaceDotRadius(std::size_t sites);

// One dot on the screen: a place's (orange, white 1.5 px ring) or a company site's (its
// kind's colour, white 2 px ring, 7 px).
struct SiteMapDot {
  fw::map::PixelPoint screen;
  double radius = 0;
  std::uint32_t color = 0;
  double ring = 0;
  bool place = false;
};

// One label that fitted: its key ("site-company-<id>", "site-place-<key>"), its text, the
// point it stands under, the label's own box (its top 12 px below the point) and which
// input it shows.
struct SiteMapLabelBox {
  std::string key;
  std::string text;
  fw::map::PixelPoint screen;
  LabelRect label;
  bool place = false;
  std::size_t index = 0;  // into the places or the company sites
};

// What the layer draws for one camera: every dot (places first, company sites over them,
// in view or not) and the labels that fit, company sites before places, earlier before
// later, none overlapping, at most `budget`; only points within 40 px of the view are
// candidates. A plain value, so that tests read it without a window.
struct SiteMapLayout {
  std::vector<SiteMapDot> dots;
  std::vector<SiteMapLabelBox> labels;
};
SiteMapLayout siteMapLayout(const std::vector<SitePlace>& places, const std::vector<CompanySite>& companySites,
                            const fw::map::MapCamera& camera, std::size_t budget, const std::string& language);

// A label on the map: a box 24 px high with rounded ends, its colour, a white 1 px border
// and a light shadow, the icon (13 px) and the text in white bold 12 px, cut with an
// ellipsis.
struct SiteMapLabel {
  std::string text;
  char32_t icon = 0;
  std::uint32_t background = 0;
  std::uint32_t iconColor = 0xFFFFFF;

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const LabelRect& box) const;
  // The same from a kept image (paintMapPill).
  void paint(fw::map::MapSpritePainter& painter, const LabelRect& box) const;
};

// Today's pour-site places and the company sites as dots with the labels that fit,
// recomputed at every camera change; a tap on a label runs the tap action of its place
// or site.
class SiteMapLayer : public fw::map::MapLayer {
 public:
  static constexpr std::size_t kLabelBudget = 40;

  SiteMapLayer(std::vector<SitePlace> places, std::vector<CompanySite> companySites,
               std::function<void(const SitePlace&)> onPlaceTap, std::function<void(const CompanySite&)> onCompanyTap,
               std::size_t labelBudget, std::string language);

  const SiteMapLayout& layout() const { return layout_; }

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const fw::map::MapCamera& camera) override;
  std::optional<fw::map::MapHit> hitTest(const fw::map::MapCamera& camera, fw::map::PixelPoint screen) const override;
  std::optional<std::string> labelAt(const fw::map::MapCamera& camera, fw::map::PixelPoint screen) const override;

 private:
  std::vector<SitePlace> places_;
  std::vector<CompanySite> companySites_;
  std::function<void(const SitePlace&)> onPlaceTap_;
  std::function<void(const CompanySite&)> onCompanyTap_;
  std::size_t budget_;
  std::string language_;
  SiteMapLayout layout_;
  // The camera layout_ was made for: an animation step draws with the same one.
  std::optional<std::tuple<fw::map::LatLng, double, fw::map::PixelSize>> laidOutFor_;
};

}  // namespace app
