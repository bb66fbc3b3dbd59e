#include "features/fleet/summary_tile.h"

#include <string>

#include "components/fixed_style.h"

namespace app {

FleetSummaryTile::FleetSummaryTile(const std::string& key, char32_t glyph, int count, const Glib::ustring& label,
                                   FleetTone tone, bool selected)
    : count_(count), tone_(tone), selected_(selected), icon_(glyph), countText_(std::to_string(count)), label_(label) {
  set_name(key);
  set_relief(Gtk::RELIEF_NONE);
  set_hexpand(true);
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  label_.set_xalign(0.0f);
  content_.pack_start(icon_, Gtk::PACK_SHRINK);
  content_.pack_start(countText_, Gtk::PACK_SHRINK);
  content_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  add(content_);
  show_all_children();
  paint(false);
}

void FleetSummaryTile::on_style_updated() {
  Gtk::Button::on_style_updated();
  paint(darkThemeAt(*this));
}

void FleetSummaryTile::paint(bool dark) {
  if (paintedDark_ == dark) return;
  paintedDark_ = dark;
  const fw::ui::Color colour = toneColour(tone_, dark);
  applyFixedStyle(
      *this, "* { background-image: none; background-color: " + colour.withAlpha(selected_ ? 26 : 10).css() +
                 "; border: " + (selected_ ? "2px" : "1px") + " solid " + colour.withAlpha(selected_ ? 85 : 30).css() +
                 "; border-radius: 14px; padding: 10px 12px; }");
  applyFixedStyle(icon_, "* { color: " + colour.css() + "; }");
  applyFixedStyle(countText_, "* { color: " + colour.css() + "; font-size: 22px; font-weight: 800; }");
  applyFixedStyle(label_, "* { color: " + colour.css() + "; font-weight: 600; }");
}

}  // namespace app
