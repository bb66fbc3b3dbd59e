/*
 * Builds a button with an optional glyph, a label and a count bubble, coloured by style rules
 * installed once for all chips. The constructor fixes tone and selection as style classes;
 * afterwards only the count and the dark mark change. A style update asks again whether the theme
 * around the chip is dark and repaints when the answer differs from the stored one.
 */
#include "features/fleet/count_chip.h"

#include <string>

namespace app {

namespace {

constexpr char kChipClass[] = "fleet-count-chip";

// Every tone, chosen or not, light or dark: one rule each, for the whole screen.
void installCountChipStyles() {
  // A function-local static runs its initialiser on the first call only, so a second chip adds no
  // second copy of the rules.
  static const bool installed = [] {
    installFleetStyle(
        "fleet count chip",
        fleetToneRules(kChipClass, [](const std::string& chip, const fw::ui::Color& colour, bool chosen) {
          return chip + " { background-image: none; background-color: " + colour.withAlpha(chosen ? 28 : 8).css() +
                 "; border: " + (chosen ? "2px" : "1px") + " solid " + colour.withAlpha(chosen ? 90 : 35).css() +
                 "; border-radius: 999px; padding: 2px 10px; min-height: 28px; }\n" + chip +
                 " label { color: " + colour.css() + "; font-weight: 600; }\n" + chip + " label#" +
                 FleetCountChip::kCountKey + " { color: " + colour.css() +
                 "; background-color: " + colour.withAlpha(20).css() +
                 "; border-radius: 999px; padding: 0 6px; font-size: 11px; font-weight: 800; }\n";
        }));
    return true;
  }();
  (void)installed;
}

}  // namespace

FleetCountChip::FleetCountChip(const std::string& key, const Glib::ustring& label, int count, bool selected,
                               FleetTone tone, std::optional<char32_t> glyph)
    : count_(count), selected_(selected), tone_(tone), label_(label), bubble_(std::to_string(count)) {
  installCountChipStyles();
  set_name(key);
  set_relief(Gtk::RELIEF_NONE);
  get_style_context()->add_class(kChipClass);
  get_style_context()->add_class(fleetToneClass(tone));
  if (selected) get_style_context()->add_class(kFleetChosenClass);
  if (glyph) {
    icon_.emplace(*glyph);
    content_.pack_start(*icon_, Gtk::PACK_SHRINK);
  }
  bubble_.set_name(kCountKey);
  content_.pack_start(label_, Gtk::PACK_SHRINK);
  content_.pack_start(bubble_, Gtk::PACK_SHRINK);
  add(content_);
  show_all_children();
  // paintedDark_ is still empty here and an empty optional equals neither bool, so this first call
  // gets past the test in paint and marks the chip as light until a style update says otherwise.
  paint(false);
}

void FleetCountChip::setCount(int count) {
  if (count == count_) return;
  count_ = count;
  bubble_.set_text(std::to_string(count));
}

void FleetCountChip::on_style_updated() {
  Gtk::Button::on_style_updated();
  paint(darkThemeAt(*this));
}

void FleetCountChip::paint(bool dark) {
  if (paintedDark_ == dark) return;
  // Stored before marking: should the mark itself cause a style update, the nested paint finds the
  // same value and returns.
  paintedDark_ = dark;
  markDark(*this, dark);
}

}  // namespace app
