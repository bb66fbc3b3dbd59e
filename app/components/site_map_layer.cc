/*
 * Projects places and company sites to the screen, chooses the labels that fit and paints dots
 * first, labels over them. draw(), hitTest() and labelAt() all rely on siteMapLayout(), so for the
 * same camera the labels that take taps are the labels drawn. draw() keeps its layout until the
 * camera changes; the two const queries compute one for the camera they are given. The inputs are
 * fixed at construction, so new places or sites need a new layer.
 */
#include "components/site_map_layer.h"

#include <glib.h>
#include <map/drawn_parts.h>
#include <ui/lucide.h>

#include <algorithm>
#include <cmath>

#include "components/base_map_layers.h"
#include "base/i18n/tr.h"
#include "data/sites/site_circles.h"
#include "components/site_sheet_kit.h"

namespace app {

namespace {

// A point just outside the view can still have a visible label: at x = -30 a label 100 px wide
// reaches to x = 20.
constexpr double kMargin = 40;
constexpr double kCompanyDot = 7;
constexpr double kLabelGap = 12;  // from the point down to the label's top
constexpr std::uint32_t kPlaceOrange = 0xEA580C;
constexpr std::uint32_t kCompanyLabel = 0x0B1730;

// Counts "é" as 1 and an emoji outside the basic plane as 2. Invalid UTF-8 makes the conversion
// return null and counts as 0, which leaves the label at its least width.
std::size_t utf16Units(const std::string& text) {
  glong units = 0;
  gunichar2* converted = g_utf8_to_utf16(text.data(), static_cast<glong>(text.size()), nullptr, &units, nullptr);
  g_free(converted);
  return converted ? static_cast<std::size_t>(units) : 0;
}

// A place titled "Nord" with three sites reads "Nord · 3", with one site just "Nord". The number
// is part of the text that siteMapLabelSize() measures, so it widens the label.
std::string placeText(const SitePlace& place, const std::string& language) {
  std::string text = place.title.empty() ? tr("sitesPourTab", language) : place.title;
  if (place.count() > 1) text += " · " + std::to_string(place.count());
  return text;
}

std::string companyText(const CompanySite& site, const std::string& language) {
  return site.name.empty() ? siteTypeLabel(site.type, language) : site.name;
}

// "depot" has no icon of its own and shares the pin with "other" and unknown types.
char32_t companyIcon(const std::string& type) {
  if (type == "concrete_plant") return fw::ui::lucide::factory;
  if (type == "garage") return fw::ui::lucide::warehouse;
  if (type == "office") return fw::ui::lucide::building2;
  return fw::ui::lucide::mapPin;
}

void setColor(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t rgb, double alpha = 1) {
  cr->set_source_rgba(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// On a path of its own: a current point left by what was drawn before (a text, say) would
// be joined to the ring by a line.
void drawDot(const Cairo::RefPtr<Cairo::Context>& cr, const SiteMapDot& dot) {
  cr->begin_new_path();
  cr->arc(dot.screen.x, dot.screen.y, dot.radius, 0, 2 * M_PI);
  setColor(cr, dot.color);
  // Keeps the path for the ring, whose stroke is centred on it: a company dot of radius 7 with a 2
  // px ring is painted out to 8 px.
  cr->fill_preserve();
  cr->set_line_width(dot.ring);
  cr->set_source_rgba(1, 1, 1, 1);
  cr->stroke();
}

}  // namespace

fw::map::PixelSize siteMapLabelSize(const std::string& text) {
  // Ten units give 6.6 × 10 + 34 = 100 px. Two would give 47.2 and are raised to 52; from 21 units
  // on (172.6) the width stays at 170. It is an estimate from the text's length, so the layout
  // needs no drawing context.
  const double width = std::clamp(6.6 * static_cast<double>(utf16Units(text)) + 34, 52.0, 170.0);
  return {width, 24};
}

double sitePlaceDotRadius(std::size_t sites) {
  // One site gives 5.05 px and four give 5.6; from 100 sites on the dot stays at 10 px.
  return 4.5 + std::min(5.5, 0.55 * std::sqrt(static_cast<double>(sites)));
}

SiteMapLayout siteMapLayout(const std::vector<SitePlace>& places, const std::vector<CompanySite>& companySites,
                            const fw::map::MapCamera& camera, std::size_t budget, const std::string& language) {
  SiteMapLayout layout;
  if (places.empty() && companySites.empty()) return layout;
  const auto view = camera.viewport();
  const auto inView = [&](fw::map::PixelPoint p) {
    return p.x >= -kMargin && p.y >= -kMargin && p.x <= view.width + kMargin && p.y <= view.height + kMargin;
  };
  std::vector<SiteMapLabelBox> candidates;
  std::vector<LabelRect> rects;
  // Makes two rectangles per point: the label's own box, and a taller one for the overlap test
  // that starts `lift` above the point, at the top of the dot. For a company site at (100, 100)
  // with a 100 px label, the box spans y 112 to 136 and the tested rectangle y 93 to 136, both x
  // 50 to 150.
  const auto candidate = [&](SiteMapLabelBox box, double lift) {
    if (!inView(box.screen)) return;
    const auto size = siteMapLabelSize(box.text);
    const double left = box.screen.x - size.width / 2;
    box.label = {left, box.screen.y + kLabelGap, left + size.width, box.screen.y + kLabelGap + size.height};
    // Both vectors grow together, since the indices from fittingLabels(rects) are used on
    // `candidates`.
    rects.push_back({left, box.screen.y - lift, left + size.width, box.label.bottom});
    candidates.push_back(std::move(box));
  };
  // Held back because the two orders differ: company sites come first as label candidates, but
  // their dots go last to be painted over the places.
  std::vector<SiteMapDot> companyDots;
  for (std::size_t i = 0; i < companySites.size(); ++i) {
    const CompanySite& site = companySites[i];
    // A site lacking either coordinate gets neither dot nor label. `i` still counts it, so a box's
    // index stays valid for the full input list.
    if (!site.latitude || !site.longitude) continue;
    const auto screen = camera.toScreen({*site.latitude, *site.longitude});
    const std::string_view kind = site.type == "pour" ? std::string_view("other") : std::string_view(site.type);
    companyDots.push_back({screen, kCompanyDot, siteKindColor(kind), 2, false});
    candidate({"site-company-" + site.id, companyText(site, language), screen, {}, false, i}, kCompanyDot);
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    const SitePlace& place = places[i];
    const auto screen = camera.toScreen(place.point);
    const double radius = sitePlaceDotRadius(place.count());
    layout.dots.push_back({screen, radius, kPlaceOrange, 1.5, true});
    candidate({"site-place-" + place.key(), placeText(place, language), screen, {}, true, i}, radius);
  }
  layout.dots.insert(layout.dots.end(), companyDots.begin(), companyDots.end());
  // Accepted in candidate order: company sites, then places.
  for (std::size_t accepted : fittingLabels(rects)) {
    // The budget counts accepted labels, not candidates, and limits no dots: with a budget of 0
    // the dots are still drawn.
    if (layout.labels.size() >= budget) break;
    layout.labels.push_back(std::move(candidates[accepted]));
  }
  return layout;
}

void SiteMapLabel::draw(const Cairo::RefPtr<Cairo::Context>& cr, const LabelRect& box) const {
  cr->save();
  // drawMapPill() is given a size but no position, so the origin is moved to the box; paint()
  // passes the corner instead.
  cr->translate(box.left, box.top);
  drawMapPill(cr, {box.right - box.left, box.bottom - box.top + 1}, background, icon, text,
              MapPillStyle{iconColor, 13, 1});
  cr->restore();
}

void SiteMapLabel::paint(fw::map::MapSpritePainter& painter, const LabelRect& box) const {
  paintMapPill(painter, {box.left, box.top}, {box.right - box.left, box.bottom - box.top + 1}, background, icon, text,
               MapPillStyle{iconColor, 13, 1});
}

SiteMapLayer::SiteMapLayer(std::vector<SitePlace> places, std::vector<CompanySite> companySites,
                           std::function<void(const SitePlace&)> onPlaceTap,
                           std::function<void(const CompanySite&)> onCompanyTap, std::size_t labelBudget,
                           std::string language)
    : places_(std::move(places)),
      companySites_(std::move(companySites)),
      onPlaceTap_(std::move(onPlaceTap)),
      onCompanyTap_(std::move(onCompanyTap)),
      budget_(labelBudget),
      language_(std::move(language)) {}

void SiteMapLayer::draw(const Cairo::RefPtr<Cairo::Context>& cr, const fw::map::MapCamera& camera) {
  // Places, sites, budget and language never change after construction, so the camera alone
  // decides whether layout_ can be kept.
  const std::tuple laidOutFor{camera.center(), camera.zoom(), camera.viewport()};
  if (laidOutFor_ != laidOutFor) {
    layout_ = siteMapLayout(places_, companySites_, camera, budget_, language_);
    // Set after the layout is made: should siteMapLayout() throw, the old key stays with the old
    // layout.
    laidOutFor_ = laidOutFor;
  }
  // What lies outside the parts drawn again (the pulsing dots of an animation step, say)
  // is left out: each label's text would be laid out for nothing. The labels are painted
  // from kept images.
  const fw::map::DrawnParts parts(cr);
  fw::map::MapSpritePainter painter(cr);
  cr->save();
  for (const SiteMapDot& dot : layout_.dots) {
    // Counts the whole ring although only half of it lies outside the radius, so the tested square
    // is slightly larger than the dot.
    const double reach = dot.radius + dot.ring;
    if (parts.touches(dot.screen.x - reach, dot.screen.y - reach, 2 * reach, 2 * reach)) drawDot(cr, dot);
  }
  for (const SiteMapLabelBox& box : layout_.labels) {
    const LabelRect& r = box.label;
    // The extra pixel matches the height that paint() gives the pill.
    if (!parts.touches(r.left, r.top, r.right - r.left, r.bottom - r.top + 1)) continue;
    SiteMapLabel label;
    label.text = box.text;
    if (box.place) {
      label.icon = fw::ui::lucide::mapPin;
      label.background = kPlaceOrange;
    } else {
      // The index refers to companySites_ only when `place` is false; otherwise it refers to
      // places_.
      const std::string& type = companySites_[box.index].type;
      label.icon = companyIcon(type);
      label.background = kCompanyLabel;
      label.iconColor = siteTypeColor(type);
    }
    label.paint(painter, box.label);
  }
  cr->restore();
}

// Labels take taps, dots do not. The layout is computed here because the method is const and its
// camera need not be the one last drawn.
std::optional<fw::map::MapHit> SiteMapLayer::hitTest(const fw::map::MapCamera& camera,
                                                     fw::map::PixelPoint screen) const {
  const SiteMapLayout layout = siteMapLayout(places_, companySites_, camera, budget_, language_);
  // Goes backwards so that the label painted last is asked first.
  for (auto it = layout.labels.rbegin(); it != layout.labels.rend(); ++it) {
    const LabelRect& r = it->label;
    if (screen.x < r.left || screen.x > r.right || screen.y < r.top || screen.y > r.bottom) continue;
    fw::map::MapHit hit;
    hit.id = it->key;
    if (it->place) {
      // The closure holds copies of the action and the place, so it can run after this layer is
      // gone. Without an action the label still counts as hit and carries its id.
      if (onPlaceTap_) hit.onTap = [tap = onPlaceTap_, place = places_[it->index]] { tap(place); };
    } else if (onCompanyTap_) {
      hit.onTap = [tap = onCompanyTap_, site = companySites_[it->index]] { tap(site); };
    }
    return hit;
  }
  return std::nullopt;
}

// Finds the label through hitTest(), so the text belongs to the label a tap would reach. The key
// leads back to it: the prefixes keep a site and a place with the same id apart.
std::optional<std::string> SiteMapLayer::labelAt(const fw::map::MapCamera& camera, fw::map::PixelPoint screen) const {
  const auto hit = hitTest(camera, screen);
  if (!hit) return std::nullopt;
  const SiteMapLayout layout = siteMapLayout(places_, companySites_, camera, budget_, language_);
  for (const auto& box : layout.labels)
    if (box.key == hit->id) return box.text;
  return std::nullopt;
}

}  // namespace app
