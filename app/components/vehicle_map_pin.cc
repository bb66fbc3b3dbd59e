#include "components/vehicle_map_pin.h"

#include "components/map_label_font.h"

#include <glib.h>
#include <map/map_sprite_painter.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/map_colors.h"
#include "components/vehicle_map_pin_images.h"
#include "components/vehicle_type_glyph.h"

namespace app {

namespace {

using fw::map::Rgba;

constexpr double kChipPaddingX = 6;
constexpr double kChipPaddingY = 2;
constexpr double kChipRadius = 6;
constexpr double kChipBorder = 0.5;
constexpr char kIconFamily[] = "lucide";

void setSource(const Cairo::RefPtr<Cairo::Context>& cr, Rgba c) {
  cr->set_source_rgba(c.red, c.green, c.blue, c.alpha);
}

void roundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -std::numbers::pi / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
  cr->arc(x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
  cr->arc(x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
  cr->close_path();
}

}  // namespace

VehicleMapPin::VehicleMapPin(VehicleType type, std::string label, bool stale, bool selected, bool pulse,
                             std::function<void()> onTap)
    : type_(type),
      label_(std::move(label)),
      stale_(stale),
      selected_(selected),
      pulse_(pulse),
      onTap_(std::move(onTap)) {}

fw::map::PixelPoint VehicleMapPin::pulseCentre() const {
  // The dot's box sits on the circle's top-right corner, 2 px outside it.
  const double r = circleDiameter() / 2;
  const fw::map::PixelPoint c = circleCentre();
  return {c.x + r + 2 - kPulseSize / 2, c.y - r - 2 + kPulseSize / 2};
}

double VehicleMapPin::chipTop() const { return circleCentre().y + circleDiameter() / 2 + kLabelGap - kChipBorder / 2; }

void VehicleMapPin::paint(const Cairo::RefPtr<Cairo::Context>& cr) const {
  paintShadow(cr);
  paintCircle(cr);
  paintIcon(cr);
  paintChip(cr);
}

void VehicleMapPin::paintShadow(const Cairo::RefPtr<Cairo::Context>& cr) const {
  // A blurred disc, drawn as discs growing across the blur that each add a little
  // darkness: the middle gets all of them (the full opacity), the rim only the last.
  // Drawn once per look, so the number of discs does not matter.
  const double opacity = selected_ ? 0.45 : 0.30;
  const double blur = selected_ ? 8 : 4;
  const int layers = static_cast<int>(blur * 2);
  const double each = 1 - std::pow(1 - opacity, 1.0 / layers);
  const fw::map::PixelPoint c = circleCentre();
  const double r = circleDiameter() / 2;
  cr->save();
  for (int i = 0; i < layers; ++i) {
    const double radius = r - blur / 2 + blur * (i + 0.5) / layers;
    cr->begin_new_path();
    cr->arc(c.x, c.y + 2, radius, 0, 2 * std::numbers::pi);
    cr->set_source_rgba(0, 0, 0, each);
    cr->fill();
  }
  cr->restore();
}

void VehicleMapPin::paintCircle(const Cairo::RefPtr<Cairo::Context>& cr) const {
  const fw::map::PixelPoint c = circleCentre();
  const double border = selected_ ? 3 : 2.5;
  const double r = circleDiameter() / 2;
  cr->save();
  cr->begin_new_path();
  cr->arc(c.x, c.y, r, 0, 2 * std::numbers::pi);
  setSource(cr, selected_ ? MapColors::brandBlue : MapColors::white);
  cr->fill();
  // The border lies inside the circle's size, as a decorated box's does.
  cr->arc(c.x, c.y, r - border / 2, 0, 2 * std::numbers::pi);
  setSource(cr, selected_ ? MapColors::white : stale_ ? MapColors::grey : MapColors::teal);
  cr->set_line_width(border);
  cr->stroke();
  cr->restore();
}

void VehicleMapPin::paintIcon(const Cairo::RefPtr<Cairo::Context>& cr) const {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font;
  font.set_family(kIconFamily);
  font.set_absolute_size(circleDiameter() * 0.55 * PANGO_SCALE);
  layout->set_font_description(font);
  gchar utf8[8] = {};
  g_unichar_to_utf8(static_cast<gunichar>(vehicleTypeGlyph(type_)), utf8);
  layout->set_text(utf8);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  const fw::map::PixelPoint c = circleCentre();
  cr->save();
  cr->move_to(c.x - w / 2.0, c.y - h / 2.0);
  setSource(cr, selected_ ? MapColors::white : stale_ ? MapColors::grey : MapColors::navy);
  layout->show_in_cairo_context(cr);
  cr->restore();
}

Glib::RefPtr<Pango::Layout> VehicleMapPin::labelLayout(const Cairo::RefPtr<Cairo::Context>& cr) const {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font(kMapLabelFamilies);
  font.set_weight(Pango::WEIGHT_BOLD);
  font.set_size(static_cast<int>((selected_ ? 12 : 11) * PANGO_SCALE));
  layout->set_font_description(font);
  layout->set_single_paragraph_mode(true);
  layout->set_alignment(Pango::ALIGN_CENTER);
  layout->set_width(static_cast<int>((kLabelMaxWidth - 2 * kChipPaddingX) * PANGO_SCALE));
  layout->set_ellipsize(Pango::ELLIPSIZE_END);
  layout->set_text(fittedLabel(*layout.operator->()));
  return layout;
}

// A "name · plate" label too long for the chip is shown by its name alone when that fits
// (a fleet's own names such as "Toupie 01" tell its trucks apart; a name cut to its first
// letter beside the plate told nothing). A name too long even alone loses its end, not the
// plate: the plate is what tells two trucks of the same model apart.
std::string VehicleMapPin::fittedLabel(Pango::Layout& layout) const {
  layout.set_text(label_);
  const std::string::size_type at = label_.rfind(" \u00B7 ");
  if (!layout.is_ellipsized() || at == std::string::npos) return label_;
  const Glib::ustring name(label_.substr(0, at));
  layout.set_text(name);
  if (!layout.is_ellipsized()) return name;
  const std::string tail = "\u2026" + label_.substr(at);
  // The longest start of the name that fits with the plate, found by halving.
  Glib::ustring::size_type fits = 0;
  Glib::ustring::size_type low = 1;
  Glib::ustring::size_type high = name.size();
  while (low <= high) {
    const Glib::ustring::size_type middle = (low + high) / 2;
    layout.set_text(name.substr(0, middle).raw() + tail);
    if (layout.is_ellipsized()) {
      high = middle - 1;
    } else {
      fits = middle;
      low = middle + 1;
    }
  }
  // Not even one letter of the name fits: the plate alone, cut at its end if it must be.
  return fits == 0 ? label_.substr(at + std::string(" \u00B7 ").size()) : name.substr(0, fits).raw() + tail;
}

void VehicleMapPin::paintChip(const Cairo::RefPtr<Cairo::Context>& cr) const {
  if (label_.empty()) return;
  auto layout = labelLayout(cr);
  Pango::Rectangle ink, logical;
  layout->get_pixel_extents(ink, logical);
  const double textWidth = logical.get_width();
  const double textHeight = logical.get_height();
  const double width = std::min(kLabelMaxWidth, textWidth + 2 * kChipPaddingX);
  const double height = textHeight + 2 * kChipPaddingY;
  const double x = (kBoxSize.width - width) / 2;
  const double y = chipTop() + kChipBorder / 2;
  cr->save();
  roundedRectangle(cr, x, y, width, height, kChipRadius);
  setSource(cr, selected_ ? MapColors::brandBlue : MapColors::white.withAlpha(0.92));
  cr->fill_preserve();
  setSource(cr, selected_ ? MapColors::white : MapColors::grey);
  cr->set_line_width(kChipBorder);
  cr->stroke();
  // The layout is as wide as the chip's widest text and centres each line in it.
  cr->move_to(x + kChipPaddingX - logical.get_x(), y + kChipPaddingY);
  setSource(cr, selected_ ? MapColors::white : MapColors::navy);
  layout->show_in_cairo_context(cr);
  cr->restore();
}

void VehicleMapPin::paintPulse(const Cairo::RefPtr<Cairo::Context>& cr, PulsePhase phase) const {
  if (!showsPulse()) return;
  const fw::map::PixelPoint c = pulseCentre();
  cr->save();
  cr->begin_new_path();
  cr->arc(c.x, c.y, kPulseSize / 2 * phase.scale, 0, 2 * std::numbers::pi);
  setSource(cr, MapColors::navy.withAlpha(phase.opacity));
  cr->fill();
  cr->restore();
}

fw::map::MapMarker VehicleMapPin::marker(std::string id, fw::map::LatLng position,
                                         const std::shared_ptr<VehicleMapPinImages>& images) const {
  fw::map::MapMarker m;
  m.id = std::move(id);
  m.position = position;
  m.size = kBoxSize;
  m.anchor = {0.5, 0.5};
  m.label = label_;
  m.onTap = onTap_;
  m.animated = showsPulse();
  if (m.animated) {
    // The dot at its largest, with a pixel around it for antialiasing.
    const double half = kPulseSize / 2 * PulsePhase::kMaxScale + 1;
    const fw::map::PixelPoint dot = pulseCentre();
    m.animatedPart = std::pair{fw::map::PixelPoint{dot.x - half, dot.y - half}, fw::map::PixelSize{2 * half, 2 * half}};
  }
  m.sprites = [badge = images->badgeOf(*this), chip = images->chipOf(*this), images, pulse = showsPulse(),
               dot = pulseCentre()](fw::map::MapSpritePainter& painter, fw::map::PixelPoint corner) {
    const double scale = painter.scale();
    painter.paint(badge->at(scale), corner);
    painter.paint(chip->at(scale), corner);
    // The dot's centre lies on a whole pixel of the box, so it lands pixel for pixel.
    if (pulse) painter.paint(images->pulseNow(scale), {corner.x + dot.x, corner.y + dot.y});
  };
  return m;
}

}  // namespace app
