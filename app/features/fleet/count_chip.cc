#include "features/fleet/count_chip.h"

#include <string>

#include "components/fixed_style.h"

namespace app {

FleetCountChip::FleetCountChip(const std::string& key, const Glib::ustring& label, int count, bool selected,
                               FleetTone tone, std::optional<char32_t> glyph)
    : count_(count), selected_(selected), tone_(tone), label_(label), bubble_(std::to_string(count)) {
  set_name(key);
  set_relief(Gtk::RELIEF_NONE);
  if (glyph) {
    icon_.emplace(*glyph);
    content_.pack_start(*icon_, Gtk::PACK_SHRINK);
  }
  bubble_.set_name(kCountKey);
  content_.pack_start(label_, Gtk::PACK_SHRINK);
  content_.pack_start(bubble_, Gtk::PACK_SHRINK);
  add(content_);
  show_all_children();
  paint(false);
}

void FleetCountChip::on_style_updated() {
  Gtk::Button::on_style_updated();
  paint(darkThemeAt(*this));
}

void FleetCountChip::paint(bool dark) {
  if (paintedDark_ == dark) return;
  paintedDark_ = dark;
  const fw::ui::Color colour = toneColour(tone_, dark);
  applyFixedStyle(*this, "* { background-image: none; background-color: " + colour.withAlpha(selected_ ? 28 : 8).css() +
                             "; border: " + (selected_ ? "2px" : "1px") + " solid " +
                             colour.withAlpha(selected_ ? 90 : 35).css() +
                             "; border-radius: 999px; padding: 2px 10px; min-height: 28px; }");
  forEachLabel(content_, [&](Gtk::Label& l) {
    if (&l != &bubble_) applyFixedStyle(l, "* { color: " + colour.css() + "; font-weight: 600; }");
  });
  applyFixedStyle(bubble_, "* { color: " + colour.css() + "; background-color: " + colour.withAlpha(20).css() +
                               "; border-radius: 999px; padding: 0 6px; font-size: 11px; font-weight: 800; }");
}

}  // namespace app
