/*
 * Builds a button holding an icon, a count and a label, styled by classes whose rules the first
 * tile installs for the whole screen. The tone and the selection are fixed at construction, while
 * setCount may change the number later. Style updates lead to paint, which keeps the dark class in
 * step with the theme.
 */
#include "features/fleet/summary_tile.h"

#include <string>

namespace app {

namespace {

constexpr char kTileClass[] = "fleet-summary-tile";
constexpr char kCountClass[] = "fleet-tile-count";
constexpr char kLabelClass[] = "fleet-tile-label";

// Every tone, chosen or not, light or dark: one rule each, for the whole screen.
void installTileStyles() {
  static const bool installed = [] {
    // The background image is cleared because a theme may draw buttons with one, which would cover
    // the colour. Chosen raises the fill from 10 to 26 and the outline from 1px at 30 to 2px at
    // 85. The text colour goes to the labels, so darkThemeAt on the tile still reads the theme's
    // own.
    std::string css = fleetToneRules(kTileClass, [](const std::string& tile, const fw::ui::Color& colour, bool chosen) {
      return tile + " { background-image: none; background-color: " + colour.withAlpha(chosen ? 26 : 10).css() +
             "; border: " + (chosen ? "2px" : "1px") + " solid " + colour.withAlpha(chosen ? 85 : 30).css() +
             "; border-radius: 14px; padding: 10px 12px; }\n" + tile + " label { color: " + colour.css() + "; }\n";
    });
    // Sizes and weights do not depend on tone or brightness, so one rule for each label is enough.
    css += std::string(".") + kTileClass + " label." + kCountClass + " { font-size: 22px; font-weight: 800; }\n";
    css += std::string(".") + kTileClass + " label." + kLabelClass + " { font-weight: 600; }\n";
    installFleetStyle("fleet summary tile", css);
    return true;
  }();
  (void)installed;
}

// An unknown count reads as a dash, never as 0.
std::string countTextOf(std::optional<int> count) { return count ? std::to_string(*count) : "–"; }

}  // namespace

FleetSummaryTile::FleetSummaryTile(const std::string& key, char32_t glyph, std::optional<int> count,
                                   const Glib::ustring& label, FleetTone tone, bool selected)
    : count_(count), tone_(tone), selected_(selected), icon_(glyph), countText_(countTextOf(count)), label_(label) {
  installTileStyles();
  set_name(key);
  set_relief(Gtk::RELIEF_NONE);
  set_hexpand(true);
  get_style_context()->add_class(kTileClass);
  get_style_context()->add_class(fleetToneClass(tone));
  if (selected) get_style_context()->add_class(kFleetChosenClass);
  countText_.get_style_context()->add_class(kCountClass);
  label_.get_style_context()->add_class(kLabelClass);
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  label_.set_xalign(0.0f);
  content_.pack_start(icon_, Gtk::PACK_SHRINK);
  // The count keeps its full width; the label takes the rest and is the one cut with an ellipsis.
  content_.pack_start(countText_, Gtk::PACK_SHRINK);
  content_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  add(content_);
  // Shows the contents only; the tile itself is left for its owner to show.
  show_all_children();
  paint(false);
}

void FleetSummaryTile::setCount(std::optional<int> count) {
  // None and 0 differ here: going from unknown to 0 changes the text from a dash to "0", while
  // none to none does nothing.
  if (count == count_) return;
  count_ = count;
  countText_.set_text(countTextOf(count));
}

void FleetSummaryTile::on_style_updated() {
  Gtk::Button::on_style_updated();
  paint(darkThemeAt(*this));
}

void FleetSummaryTile::paint(bool dark) {
  // Stops the repeat when the class change below triggers a further style update.
  if (paintedDark_ == dark) return;
  paintedDark_ = dark;
  markDark(*this, dark);
}

}  // namespace app
