/*
 * Gives the fleet elements their colours through shared style classes, so a widget changes its
 * look by changing classes. toneColour holds the light and dark pairs, fleetToneRules turns them
 * into style text, and installFleetStyle registers that text for the screen. A widget then carries
 * its tone class, and markDark adds or drops the dark class by what darkThemeAt finds.
 */
#include "features/fleet/fleet_tone.h"

#include <gdkmm/screen.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <stdexcept>

namespace app {

fw::ui::Color toneColour(FleetTone tone, bool dark) {
  switch (tone) {
    case FleetTone::blue:
      return fw::ui::Color::rgb(dark ? 0x93C5FD : 0x1E3A8A);
    case FleetTone::green:
      return fw::ui::Color::rgb(dark ? 0x4ADE80 : 0x16A34A);
    case FleetTone::amber:
      return fw::ui::Color::rgb(dark ? 0xFBBF24 : 0xB45309);
    case FleetTone::red:
      return fw::ui::Color::rgb(dark ? 0xF87171 : 0xDC3545);
    // Grey leaves the switch and takes the return below, as would a value outside the enum.
    case FleetTone::grey:
      break;
  }
  return fw::ui::Color::rgb(dark ? 0x94A3B8 : 0x6B7280);
}

bool darkThemeAt(Gtk::Widget& widget) {
  const Gdk::RGBA text = widget.get_style_context()->get_color(widget.get_state_flags());
  // The channels run from 0 to 1 and the weights add up to 1, so white text gives 1.0 (dark theme)
  // and black text 0.0 (light theme). Exactly 0.5 counts as light.
  const double luminance = 0.2126 * text.get_red() + 0.7152 * text.get_green() + 0.0722 * text.get_blue();
  return luminance > 0.5;
}

const char* fleetToneClass(FleetTone tone) {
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

void installFleetStyle(const char* what, const std::string& css) {
  auto provider = Gtk::CssProvider::create();
  try {
    provider->load_from_data(css);
  } catch (const Glib::Error& e) {
    // Our own constant text: a parse error is a programming error, not a user's.
    throw std::logic_error(std::string(what) + " style does not parse: " + e.what());
  }
  // Reached only when the text has parsed. Each call adds one more provider, so callers guard it
  // to run once. The priority puts these rules above style sheets added at the plain application
  // priority.
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10);
}

std::string fleetToneRules(const char* elementClass,
                           const std::function<std::string(const std::string&, const fw::ui::Color&, bool)>& rule) {
  std::string css;
  for (FleetTone tone : kFleetTones)
    for (bool chosen : {false, true})
      for (bool dark : {false, true}) {
        // A chosen tile in a dark theme matches all four selectors of its tone; the one with both
        // extra classes is the most specific and wins, whatever the order.
        const std::string selector = std::string(".") + elementClass + "." + fleetToneClass(tone) +
                                     (chosen ? std::string(".") + kFleetChosenClass : std::string()) +
                                     (dark ? std::string(".") + kFleetDarkClass : std::string());
        css += rule(selector, toneColour(tone, dark), chosen);
      }
  return css;
}

void markDark(Gtk::Widget& widget, bool dark) {
  if (dark)
    widget.get_style_context()->add_class(kFleetDarkClass);
  else
    widget.get_style_context()->remove_class(kFleetDarkClass);
}

}  // namespace app
