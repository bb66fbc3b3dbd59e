#pragma once

#include <ui/color.h>

#include "components/theme/kavri_colors.h"

namespace app {

// The fixed colours of the operations components and of the state strips: they mean the
// same on every theme, so they are not the theme's to change.
struct OpsPalette {
  using Color = fw::ui::Color;

  static constexpr Color sheet = Color::rgb(0x0F172A);
  static constexpr Color appBar = Color::rgb(0x020617);
  static constexpr Color title = KavriColors::white;
  static constexpr Color muted = KavriColors::slate;
  static constexpr Color offlineStrip = KavriColors::gold;
  static constexpr Color offlineText = Color::rgb(0x1F2937);
  static constexpr Color staleStrip = KavriColors::grey;
  static constexpr Color staleText = KavriColors::white;
};

}  // namespace app
