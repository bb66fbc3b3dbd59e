/*
 * Reads a widget's colours back from its live GTK style context as text, so that a test can
 * compare them with plain strings. Both readers ask for the context's current state, so a colour
 * caught in mid-transition comes back as an in-between value.
 */
#pragma once

#include <gtkmm/widget.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace syncui {

// A colour as the widget's style computes it now, as "#RRGGBB" or "#RRGGBB@alpha%".
inline std::string colourText(const GdkRGBA& c) {
  auto channel = [](double v) { return static_cast<int>(std::lround(v * 255.0)); };
  char text[32];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(c.red), channel(c.green), channel(c.blue));
  std::string result = text;
  const int alpha = static_cast<int>(std::lround(c.alpha * 100.0));
  // An alpha of 0.18 gives "@18%"; one of 0.996 rounds to 100 and gets no suffix.
  if (alpha != 100) result += "@" + std::to_string(alpha) + "%";
  return result;
}

inline std::string backgroundOf(Gtk::Widget& widget) {
  GtkStyleContext* style = widget.get_style_context()->gobj();
  GdkRGBA* colour = nullptr;
  gtk_style_context_get(style, gtk_style_context_get_state(style), "background-color", &colour, nullptr);
  const std::string text = colour ? colourText(*colour) : "<none>";
  // gtk_style_context_get hands over an allocated copy.
  if (colour) gdk_rgba_free(colour);
  return text;
}

inline std::string foregroundOf(Gtk::Widget& widget) {
  GtkStyleContext* style = widget.get_style_context()->gobj();
  GdkRGBA colour;
  gtk_style_context_get_color(style, gtk_style_context_get_state(style), &colour);
  return colourText(colour);
}

}  // namespace syncui
