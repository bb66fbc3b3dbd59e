#pragma once

#include <gtkmm/widget.h>
#include <ui/color.h>

#include <functional>
#include <string>

namespace app {

// The colours of the fleet list's elements: each tone is a pair, the second for a dark
// theme.
enum class FleetTone { blue, green, amber, red, grey };

fw::ui::Color toneColour(FleetTone tone, bool dark);

// Whether `widget` is drawn in a dark theme: its text colour is light.
bool darkThemeAt(Gtk::Widget& widget);

// Every tone, in order.
inline constexpr FleetTone kFleetTones[] = {FleetTone::blue, FleetTone::green, FleetTone::amber, FleetTone::red,
                                            FleetTone::grey};
// The style class of a tone ("tone-blue", ...) and that of a dark theme ("dark").
const char* fleetToneClass(FleetTone tone);
inline constexpr const char* kFleetDarkClass = "dark";
// Adds `css` (rules by class, for every element of a kind) for the whole screen. A style
// provider of each element's own would give every one of them, and each of its labels, a
// cascade of its own, which the toolkit ties to the screen's: slower to style, and to take
// apart. `what` names the rules in the error a parse failure throws.
void installFleetStyle(const char* what, const std::string& css);
// The class of a chosen element ("chosen").
inline constexpr const char* kFleetChosenClass = "chosen";
// `rule(selector, colour, chosen)` for every tone, chosen or not, in a light and a dark
// theme, one after the other: the selector names the element's class, the tone's, and the
// chosen and dark classes where they apply (".fleet-count-chip.tone-blue.chosen.dark").
std::string fleetToneRules(const char* elementClass,
                           const std::function<std::string(const std::string&, const fw::ui::Color&, bool)>& rule);
// Sets or clears the dark class on `widget`.
void markDark(Gtk::Widget& widget, bool dark);

}  // namespace app
