/*
 * Draws bases on a map as ground circles with a pill-shaped label centred on each. baseMapLayers
 * builds both layers; each label marker calls through BaseLabel::paint into paintMapPill, which
 * has drawMapPill draw a given pill once and then paints the kept image again. Beneath that,
 * drawMapPill takes its text layouts from a second store. Both stores are function-level statics
 * that live as long as the process and are emptied whole when full.
 */
#include "components/base_map_layers.h"

#include "components/map_label_font.h"

#include <glib.h>

#include <map/map_sprite.h>
#include <map/quarter_pixel_placement.h>
#include <pangomm/layout.h>
#include <ui/lucide.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "components/rounded_path.h"

namespace app {

namespace {

constexpr std::uint32_t kGreen = 0x16A34A;
constexpr double kHighlightOpacity = 0.28;
constexpr double kOpacity = 0.16;
constexpr double kHighlightStroke = 3;
constexpr double kStroke = 2;
constexpr double kPillRadius = 12;
constexpr double kIconGap = 4;
constexpr double kPadding = 10;
constexpr double kNamePoints = 12;

struct PillTexts {
  Glib::RefPtr<Pango::Layout> icon;
  Glib::RefPtr<Pango::Layout> name;
};

// A pill's icon and text, laid out once for each text, icon and room: a map draws the
// pills that an animation step reaches again at each step, and shaping their texts anew
// was most of that cost. The store is emptied when it grows past a few screens of pills.
const PillTexts& pillTexts(const Cairo::RefPtr<Cairo::Context>& cr, char32_t glyph, double iconSize,
                           const std::string& text, int room) {
  using Key = std::tuple<std::string, char32_t, int, int>;
  // The returned reference points into this map, so it holds only until a later call empties the
  // store; drawMapPill is done with it before another lookup.
  static auto* kept = new std::map<Key, PillTexts>();
  Key key{text, glyph, static_cast<int>(iconSize * PANGO_SCALE), room};
  if (auto it = kept->find(key); it != kept->end()) return it->second;
  // Emptied before the insertion, so the entry about to be returned survives.
  if (kept->size() >= 256) kept->clear();

  PillTexts texts;
  texts.icon = Pango::Layout::create(cr);
  Pango::FontDescription iconFont("lucide");
  // An absolute size is in device units, so the icon ignores the font resolution, while the name
  // below is sized in points and follows it.
  iconFont.set_absolute_size(iconSize * PANGO_SCALE);
  texts.icon->set_font_description(iconFont);
  char buffer[6];
  // The bytes written are not null-terminated, so the string is built from the returned length.
  const gint length = g_unichar_to_utf8(glyph, buffer);
  texts.icon->set_text(std::string(buffer, static_cast<std::size_t>(length)));

  texts.name = Pango::Layout::create(cr);
  Pango::FontDescription nameFont(kMapLabelFamilies);
  nameFont.set_size(static_cast<int>(kNamePoints * PANGO_SCALE));
  nameFont.set_weight(Pango::WEIGHT_BOLD);
  texts.name->set_font_description(nameFont);
  texts.name->set_text(text);
  texts.name->set_single_paragraph_mode(true);
  texts.name->set_ellipsize(Pango::ELLIPSIZE_END);
  // Ellipsizing needs a width. It is in Pango units here, and 0 when the pill has no space for
  // text.
  texts.name->set_width(room);
  return kept->emplace(std::move(key), std::move(texts)).first->second;
}

}  // namespace

void drawMapPill(const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box, std::uint32_t color, char32_t glyph,
                 const std::string& text, const MapPillStyle& style) {
  const auto fill = fw::map::Rgba::hex(color);
  const double kIconSize = style.iconSize;
  cr->save();
  // The shadow is the pill's own shape one pixel lower, painted first so that the pill covers it.
  // Both are a pixel shorter than the box, so the shadow ends at the box's bottom edge.
  roundedRectanglePath(cr, 0, 1, box.width, box.height - 1, kPillRadius);
  cr->set_source_rgba(0, 0, 0, 0.15);
  cr->fill();
  roundedRectanglePath(cr, 0, 0, box.width, box.height - 1, kPillRadius);
  cr->set_source_rgba(fill.red, fill.green, fill.blue, 1);
  if (style.border > 0) {
    // Keeps the path for the stroke, which is centred on it and so reaches half the border's width
    // outside the fill.
    cr->fill_preserve();
    cr->set_line_width(style.border);
    cr->set_source_rgba(1, 1, 1, 1);
    cr->stroke();
  } else {
    cr->fill();
  }

  // For a base label this is 160 - 2 * 10 - 14 - 4 = 122 pixels.
  const double textRoom = box.width - 2 * kPadding - kIconSize - kIconGap;
  const PillTexts& texts = pillTexts(cr, glyph, kIconSize, text, static_cast<int>(std::max(0.0, textRoom) * PANGO_SCALE));
  const auto& icon = texts.icon;
  const auto& name = texts.name;
  int iconW = 0, iconH = 0;
  icon->get_pixel_size(iconW, iconH);
  int nameW = 0, nameH = 0;
  name->get_pixel_size(nameW, nameH);

  const double contentWidth = kIconSize + kIconGap + nameW;
  // A 40-pixel name in a base label makes 58 pixels of content and starts at (160 - 58) / 2 = 51;
  // a name filling its 122 pixels starts at the padding, 10. The maximum keeps that padding when
  // the content is wider than the box allows.
  const double left = std::max(kPadding, (box.width - contentWidth) / 2);
  const auto iconColor = fw::map::Rgba::hex(style.iconColor);
  cr->set_source_rgba(iconColor.red, iconColor.green, iconColor.blue, 1);
  // The glyph is centred in a slot iconSize wide, so its measured width does not move the name.
  cr->move_to(left + (kIconSize - iconW) / 2, (box.height - iconH) / 2);
  icon->show_in_cairo_context(cr);
  cr->set_source_rgba(1, 1, 1, 1);
  cr->move_to(left + kIconSize + kIconGap, (box.height - nameH) / 2);
  name->show_in_cairo_context(cr);
  // move_to leaves a current point, which the next shape drawn (by another marker or
  // layer) would be joined to by a line.
  cr->begin_new_path();
  cr->restore();
}

void paintMapPill(fw::map::MapSpritePainter& painter, fw::map::PixelPoint corner, fw::map::PixelSize box,
                  std::uint32_t color, char32_t glyph, const std::string& text, const MapPillStyle& style) {
  // Sizes in 64ths of a pixel, the placement in quarters.
  using Key = std::tuple<std::string, char32_t, std::uint32_t, std::uint32_t, long, long, long, long, double, int, int>;
  static auto* kept = new std::map<Key, std::shared_ptr<const fw::map::MapSprite>>();
  const auto place = fw::map::QuarterPixelPlacement::of(painter, corner);
  const auto sixtyFourths = [](double v) { return std::lround(v * 64); };
  // Whatever changes the picture has to be in this key, or a pill would be shown with another's
  // image. The scale and the phases belong here because the same pill gives different pixels under
  // each.
  Key key{text,
          glyph,
          color,
          style.iconColor,
          sixtyFourths(style.iconSize),
          sixtyFourths(style.border),
          sixtyFourths(box.width),
          sixtyFourths(box.height),
          painter.scale(),
          place ? place->phaseX() : 0,
          place ? place->phaseY() : 0};
  auto found = kept->find(key);
  if (found == kept->end()) {
    if (kept->size() >= 512) kept->clear();
    // A pixel round the box for the border's outer half and the soft edges.
    constexpr double kMargin = 1;
    const fw::map::PixelPoint offset = place ? place->offset() : fw::map::PixelPoint{0, 0};
    // The size has the margin on both sides and one more pixel for the shift by the offset: a 160
    // by 30 label gets 163 by 33.
    auto sprite = fw::map::MapSprite::drawn(
        {box.width + 2 * kMargin + 1, box.height + 2 * kMargin + 1}, painter.scale(), {-kMargin, -kMargin},
        [&](const Cairo::RefPtr<Cairo::Context>& cr) {
          cr->translate(kMargin + offset.x, kMargin + offset.y);
          drawMapPill(cr, box, color, glyph, text, style);
        });
    found = kept->emplace(std::move(key), std::move(sprite)).first;
  }
  if (place) {
    place->paint(painter, *found->second);
  } else {
    painter.paint(*found->second, corner);
  }
}

void BaseLabel::draw(const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize box) const {
  drawMapPill(cr, box, kGreen, fw::ui::lucide::house, name, {});
}

void BaseLabel::paint(fw::map::MapSpritePainter& painter, fw::map::PixelPoint corner) const {
  paintMapPill(painter, corner, {kWidth, kHeight}, kGreen, fw::ui::lucide::house, name, {});
}

std::vector<std::shared_ptr<fw::map::MapLayer>> BaseMapLayers::all() const { return {circles, labels}; }

std::optional<BaseMapLayers> baseMapLayers(const std::vector<FleetBase>& bases,
                                           const std::optional<std::string>& highlightId) {
  if (bases.empty()) return std::nullopt;
  const auto green = fw::map::Rgba::hex(kGreen);
  std::vector<fw::map::MapCircle> circles;
  std::vector<fw::map::MapMarker> labels;
  for (const FleetBase& base : bases) {
    const bool highlighted = highlightId && *highlightId == base.id;
    fw::map::MapCircle circle;
    circle.id = "base-" + base.id;
    circle.center = base.center;
    circle.radius = base.radiusM;
    circle.radiusInMeters = true;
    circle.fill = green.withAlpha(highlighted ? kHighlightOpacity : kOpacity);
    circle.border = green;
    circle.borderWidth = highlighted ? kHighlightStroke : kStroke;
    circles.push_back(std::move(circle));

    fw::map::MapMarker label;
    label.id = "base-label-" + base.id;
    label.position = base.center;
    label.size = {BaseLabel::kWidth, BaseLabel::kHeight};
    label.anchor = {0.5, 0.5};
    label.label = base.name;
    // The marker holds its own copy of the name, so painting does not depend on the caller's
    // vector of bases.
    label.sprites = [text = BaseLabel{base.name}](fw::map::MapSpritePainter& painter, fw::map::PixelPoint corner) {
      text.paint(painter, corner);
    };
    labels.push_back(std::move(label));
  }
  BaseMapLayers layers;
  layers.circles = std::make_shared<fw::map::CircleLayer>(std::move(circles));
  layers.labels = std::make_shared<fw::map::MarkerLayer>();
  layers.labels->setMarkers(std::move(labels));
  return layers;
}

}  // namespace app
