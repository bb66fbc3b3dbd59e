#include "components/site_legend.h"

#include <map/drawn_parts.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "base/i18n/tr.h"
#include "data/sites/site_circles.h"

#include "components/map_label_font.h"
#include "components/rounded_path.h"

namespace app {

namespace {

constexpr double kPadding = 8;
constexpr double kDot = 11;
constexpr double kRing = 2;
constexpr double kGap = 6;
constexpr double kRowGap = 4;
constexpr double kTextPixels = 11;
constexpr double kCorner = 8;
constexpr double kDotFill = 0.20;
constexpr double kBoxOpacity = 0.92;
constexpr std::uint32_t kTextColor = 0x1F2937;

void setRgb(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t rgb, double alpha) {
  cr->set_source_rgba(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

}  // namespace

SiteLegend::SiteLegend(std::set<std::string> kinds, std::string language) : language_(std::move(language)) {
  for (std::string_view kind : kSiteKinds)
    if (kinds.count(std::string(kind))) rows_.emplace_back(kind);
}

std::vector<std::string> SiteLegend::texts() const {
  std::vector<std::string> texts;
  for (const auto& kind : rows_) texts.push_back(tr("siteKind_" + kind, language_));
  return texts;
}

void SiteLegend::draw(const Cairo::RefPtr<Cairo::Context>& cr, fw::map::PixelSize view, bool rightToLeft) {
  box_.reset();
  if (rows_.empty()) return;
  // The rows' texts are laid out once; a draw that does not reach the box (an animation
  // step of the map elsewhere, say) only places it.
  if (layouts_.empty()) {
    Pango::FontDescription font(kMapLabelFamilies);
    font.set_absolute_size(kTextPixels * PANGO_SCALE);
    font.set_weight(Pango::WEIGHT_SEMIBOLD);
    textWidth_ = 0;
    rowHeight_ = kDot;
    for (const auto& text : texts()) {
      auto layout = Pango::Layout::create(cr);
      layout->set_font_description(font);
      layout->set_text(text);
      int w = 0, h = 0;
      layout->get_pixel_size(w, h);
      textWidth_ = std::max(textWidth_, static_cast<double>(w));
      rowHeight_ = std::max(rowHeight_, static_cast<double>(h));
      layouts_.push_back(layout);
    }
  }
  const double textWidth = textWidth_;
  const double rowHeight = rowHeight_;
  const auto& layouts = layouts_;
  const double rows = static_cast<double>(layouts.size());
  Box b;
  b.width = 2 * kPadding + kDot + kGap + textWidth;
  b.height = 2 * kPadding + rows * rowHeight + (rows - 1) * kRowGap;
  b.x = rightToLeft ? view.width - kStartInset - b.width : kStartInset;
  b.y = view.height - kBottomInset - b.height;
  box_ = b;
  if (!fw::map::DrawnParts(cr).touches(b.x, b.y, b.width, b.height + 1.5)) return;

  cr->save();
  // The soft shadow, then the box.
  roundedRectanglePath(cr, b.x, b.y + 1.5, b.width, b.height, kCorner);
  cr->set_source_rgba(0, 0, 0, 0.12);
  cr->fill();
  roundedRectanglePath(cr, b.x, b.y, b.width, b.height, kCorner);
  cr->set_source_rgba(1, 1, 1, kBoxOpacity);
  cr->fill();
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const double top = b.y + kPadding + static_cast<double>(i) * (rowHeight + kRowGap);
    const std::uint32_t color = siteKindColor(rows_[i]);
    const double dotX = rightToLeft ? b.x + b.width - kPadding - kDot : b.x + kPadding;
    const double centreY = top + rowHeight / 2;
    // A new path: the text drawn before leaves a current point that the arc would join
    // with a line across the legend.
    cr->begin_new_path();
    cr->arc(dotX + kDot / 2, centreY, kDot / 2 - kRing / 2, 0, 2 * M_PI);
    setRgb(cr, color, kDotFill);
    cr->fill_preserve();
    cr->set_line_width(kRing);
    setRgb(cr, color, 1);
    cr->stroke();
    int w = 0, h = 0;
    layouts[i]->get_pixel_size(w, h);
    const double textX = rightToLeft ? dotX - kGap - w : dotX + kDot + kGap;
    cr->move_to(textX, centreY - h / 2.0);
    setRgb(cr, kTextColor, 1);
    layouts[i]->show_in_cairo_context(cr);
  }
  // The last text's current point would join the next layer's first shape with a line.
  cr->begin_new_path();
  cr->restore();
}

}  // namespace app
