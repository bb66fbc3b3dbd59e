/*
 * Makes small styled GTK widgets and keeps no state between calls. The functions return managed
 * widgets, so the caller has to pack them into a container, which then owns them.
 */
#include "features/supply/supply_tiles.h"

#include <gtkmm/box.h>
#include <ui/color.h>
#include <ui/icon.h>

#include "components/fixed_style.h"
#include "features/supply/supply_icons.h"

namespace app::supply {

namespace {

// An icon whose glyph follows the layout direction.
class Chevron : public fw::ui::Icon {
 public:
  // on_direction_changed() reports later changes alone, so the glyph for the starting direction
  // has to be set here.
  Chevron() : fw::ui::Icon(icons::forward) { setGlyph(glyphFor(get_direction())); }

 protected:
  void on_direction_changed(Gtk::TextDirection previous) override {
    fw::ui::Icon::on_direction_changed(previous);
    setGlyph(glyphFor(get_direction()));
  }

 private:
  static char32_t glyphFor(Gtk::TextDirection direction) {
    return direction == Gtk::TEXT_DIR_RTL ? icons::backward : icons::forward;
  }
};

}  // namespace

Gtk::Widget& tintedIcon(char32_t glyph, std::uint32_t color, int size, int square, int radius) {
  const fw::ui::Color accent = fw::ui::Color::rgb(color);
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box.set_size_request(square, square);
  // Without these alignments the parent could stretch the box, and the tint would no longer be a
  // square.
  box.set_valign(Gtk::ALIGN_CENTER);
  box.set_halign(Gtk::ALIGN_START);
  applyFixedStyle(box, "box { background-color: " + accent.withAlpha(14).css() +
                           "; border-radius: " + std::to_string(radius) + "px; }");
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(glyph);
  icon.set_valign(Gtk::ALIGN_CENTER);
  icon.set_halign(Gtk::ALIGN_CENTER);
  icon.set_vexpand(true);
  applyFixedStyle(icon, "label { color: " + accent.css() + "; font-size: " + std::to_string(size) + "px; }");
  box.pack_start(icon, Gtk::PACK_EXPAND_WIDGET);
  return box;
}

Gtk::Label& clippedLabel(const std::string& text, int lines, const std::string& css) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_line_wrap(true);
  label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // GTK keeps to the line limit just when wrapping and ellipsizing are both on, so these settings
  // belong together.
  label.set_lines(lines);
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  // GTK mirrors this in a right-to-left layout, so 0 means the start edge and not the left.
  label.set_xalign(0);
  label.set_halign(Gtk::ALIGN_FILL);
  if (!css.empty()) applyFixedStyle(label, "label { " + css + " }");
  return label;
}

Gtk::Label& countPill(const std::string& name, std::int64_t count, std::uint32_t color) {
  auto& pill = *Gtk::make_managed<Gtk::Label>(std::to_string(count));
  pill.set_name(name);
  pill.set_direction(Gtk::TEXT_DIR_LTR);
  pill.set_valign(Gtk::ALIGN_CENTER);
  // The radius is far larger than the pill, and CSS scales it down to fit, so the ends stay round
  // however many digits there are.
  applyFixedStyle(pill, "label { color: #FFFFFF; font-weight: bold; background-color: " +
                            fw::ui::Color::rgb(color).css() + "; border-radius: 999px; padding: 2px 9px; }");
  return pill;
}

Gtk::Widget& forwardChevron() {
  auto& chevron = *Gtk::make_managed<Chevron>();
  // Keeps the chevron at its own height in the middle of a taller row.
  chevron.set_valign(Gtk::ALIGN_CENTER);
  applyFixedStyle(chevron, "label { color: #6B7280; }");
  return chevron;
}

}  // namespace app::supply
