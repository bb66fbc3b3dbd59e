#pragma once

#include <string_view>

#include "data/fleet/vehicle_type.h"

namespace app {

// The icon of each vehicle type, a glyph of the bundled Lucide font chosen by the icon's
// name in the font's codepoints.json: the nearest icon the font has for each kind.
struct VehicleTypeGlyph {
  VehicleType type;
  std::string_view iconName;
  char32_t code;
};

// One entry per type, in the types' order.
const VehicleTypeGlyph (&vehicleTypeGlyphs())[8];

char32_t vehicleTypeGlyph(VehicleType type);

}  // namespace app
