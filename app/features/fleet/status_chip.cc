/*
 * Builds a pill from a box, an optional icon and a label, coloured through classes alone. The
 * first chip installs the rules for all tones in both brightnesses; later chips just add their
 * classes. When the style changes, the chip reads the theme's brightness again and switches its
 * dark class.
 */
#include "features/fleet/status_chip.h"

#include <gtkmm/stylecontext.h>

#include <string>

namespace app {

namespace {

constexpr int kFillPercent = 14;
constexpr int kEdgePercent = 60;
constexpr char kChipClass[] = "fleet-status-chip";

// The chips' looks, one rule per tone and brightness, installed once for the whole screen:
// a list of thousands of cards would otherwise grow slower to style and to take apart.
void installChipStyles() {
  // A static's initialiser runs once; if the install throws, the static stays uninitialised and
  // the next chip tries again.
  static const bool installed = [] {
    std::string css;
    for (FleetTone tone : kFleetTones)
      for (bool dark : {false, true}) {
        const fw::ui::Color colour = toneColour(tone, dark);
        const std::string chip = std::string(".") + kChipClass + "." + fleetToneClass(tone) +
                                 (dark ? std::string(".") + kFleetDarkClass : std::string());
        css += chip + " { background-color: " + colour.withAlpha(kFillPercent).css() + "; border: 1px solid " +
               colour.withAlpha(kEdgePercent).css() + "; border-radius: 999px; padding: 3px 9px; }\n";
        // The tone colours the labels inside, not the chip itself, so darkThemeAt on the chip does
        // not read the tone's own colour back as the theme's text colour.
        css += chip + " label { color: " + colour.css() + "; font-size: 12px; font-weight: 700; }\n";
      }
    installFleetStyle("fleet chip", css);
    return true;
  }();
  (void)installed;
}

}  // namespace

FleetStatusChip::FleetStatusChip(std::optional<char32_t> glyph, const Glib::ustring& text, FleetTone tone)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4), glyph_(glyph), tone_(tone), text_(text) {
  installChipStyles();
  set_valign(Gtk::ALIGN_CENTER);
  get_style_context()->add_class(kChipClass);
  get_style_context()->add_class(fleetToneClass(tone));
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
  // Starts as light; on_style_updated corrects it once the theme's colours are known.
  paint(false);
}

void FleetStatusChip::on_style_updated() {
  Gtk::Box::on_style_updated();
  paint(darkThemeAt(*this));
}

void FleetStatusChip::paint(bool dark) {
  // Changing the class can itself cause another style update, which would call paint again; the
  // same value ends that round here. The optional starts empty, so the first call passes.
  if (paintedDark_ == dark) return;
  paintedDark_ = dark;
  markDark(*this, dark);
}

}  // namespace app
