#include "features/fleet/status_chip.h"

#include <gdkmm/screen.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <stdexcept>
#include <string>

namespace app {

namespace {

constexpr int kFillPercent = 14;
constexpr int kEdgePercent = 60;
constexpr char kChipClass[] = "fleet-status-chip";
constexpr char kDarkClass[] = "dark";

constexpr FleetTone kTones[] = {FleetTone::blue, FleetTone::green, FleetTone::amber, FleetTone::red, FleetTone::grey};

const char* toneClass(FleetTone tone) {
  switch (tone) {
    case FleetTone::blue:
      return "tone-blue";
    case FleetTone::green:
      return "tone-green";
    case FleetTone::amber:
      return "tone-amber";
    case FleetTone::red:
      return "tone-red";
    case FleetTone::grey:
      break;
  }
  return "tone-grey";
}

// The chips' looks, one rule per tone and brightness, installed once for the whole screen:
// a style provider of a chip's own would give every chip and label its own cascade, which
// the toolkit ties to the screen's, so that a list of thousands of cards grows slower to
// style and, at its end, to take apart.
void installChipStyles() {
  static const bool installed = [] {
    std::string css;
    for (FleetTone tone : kTones)
      for (bool dark : {false, true}) {
        const fw::ui::Color colour = toneColour(tone, dark);
        const std::string chip = std::string(".") + kChipClass + "." + toneClass(tone) +
                                 (dark ? std::string(".") + kDarkClass : std::string());
        css += chip + " { background-color: " + colour.withAlpha(kFillPercent).css() + "; border: 1px solid " +
               colour.withAlpha(kEdgePercent).css() + "; border-radius: 999px; padding: 3px 9px; }\n";
        css += chip + " label { color: " + colour.css() + "; font-size: 12px; font-weight: 700; }\n";
      }
    auto provider = Gtk::CssProvider::create();
    try {
      provider->load_from_data(css);
    } catch (const Glib::Error& e) {
      // Our own constant text: a parse error is a programming error, not a user's.
      throw std::logic_error("fleet chip style does not parse: " + std::string(e.what()));
    }
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10);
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
  get_style_context()->add_class(toneClass(tone));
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
  if (dark)
    get_style_context()->add_class(kDarkClass);
  else
    get_style_context()->remove_class(kDarkClass);
}

}  // namespace app
