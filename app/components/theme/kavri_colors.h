#pragma once

#include <ui/color.h>

namespace app {

// Colours that mean the same thing on every screen, and the few fixed colours the
// themes are built from.
struct KavriColors {
  using Color = fw::ui::Color;

  // The primary action, focus (input border, text cursor) and selection.
  static constexpr Color accentOrange = Color::rgb(0xF79527);
  // Seed of both colour schemes; a selected vehicle.
  static constexpr Color brandBlue = Color::rgb(0x1E3A8A);
  // The application bar; the dark theme's page background.
  static constexpr Color navy = Color::rgb(0x0B1730);
  // Live and reachable.
  static constexpr Color teal = Color::rgb(0x00B8A9);
  // Stale or inactive; secondary labels on light surfaces.
  static constexpr Color grey = Color::rgb(0x6B7280);
  // Errors and counts that need attention.
  static constexpr Color alertRed = Color::rgb(0xDC3545);
  // The call button on dark surfaces.
  static constexpr Color callGreen = Color::rgb(0x22C55E);
  // A map layer or mode that is switched on.
  static constexpr Color layerOrange = Color::rgb(0xEA580C);
  // Muted text on dark surfaces.
  static constexpr Color slate = Color::rgb(0x94A3B8);
  // The light scheme's tertiary colour; the offline strip.
  static constexpr Color gold = Color::rgb(0xD4AF37);
  static constexpr Color white = Color::rgb(0xFFFFFF);
  static constexpr Color black = Color::rgb(0x000000);
};

}  // namespace app
