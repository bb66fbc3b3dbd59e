#include "features/fleet/status_chip.h"

#include "components/fixed_style.h"

namespace app {

namespace {
constexpr int kFillPercent = 14;
constexpr int kEdgePercent = 60;
}  // namespace

FleetStatusChip::FleetStatusChip(std::optional<char32_t> glyph, const Glib::ustring& text, FleetTone tone)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4), glyph_(glyph), tone_(tone), text_(text) {
  set_valign(Gtk::ALIGN_CENTER);
  if (glyph) {
    icon_.emplace(*glyph);
    pack_start(*icon_, Gtk::PACK_SHRINK);
    icon_->show();
  }
  text_.set_ellipsize(Pango::ELLIPSIZE_END);
  text_.set_single_line_mode(true);
  text_.set_xalign(0.0f);
  pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  text_.show();
  paint(false);
}

void FleetStatusChip::on_style_updated() {
  Gtk::Box::on_style_updated();
  paint(darkThemeAt(*this));
}

void FleetStatusChip::paint(bool dark) {
  if (paintedDark_ == dark) return;
  paintedDark_ = dark;
  const fw::ui::Color colour = toneColour(tone_, dark);
  applyFixedStyle(*this, "* { background-color: " + colour.withAlpha(kFillPercent).css() + "; border: 1px solid " +
                             colour.withAlpha(kEdgePercent).css() + "; border-radius: 999px; padding: 3px 9px; }");
  forEachLabel(*this, [&](Gtk::Label& label) {
    applyFixedStyle(label, "* { color: " + colour.css() + "; font-size: 12px; font-weight: 700; }");
  });
}

}  // namespace app
