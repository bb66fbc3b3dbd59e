#include "components/vehicle_type_glyph.h"

namespace app {

namespace {

// Code points of lucide-static 1.62.0 (font/codepoints.json).
constexpr VehicleTypeGlyph kGlyphs[8] = {
    {VehicleType::mixer, "truck", 0xE194},         // a truck: the drum mixer has no icon of its own
    {VehicleType::pump, "fuel", 0xE2AF},           // a pump
    {VehicleType::dump, "shovel", 0xE15D},         // loose material, shovelled and tipped
    {VehicleType::cargo, "package", 0xE129},       // goods
    {VehicleType::tanker, "droplet", 0xE0B4},      // a liquid load
    {VehicleType::service, "wrench", 0xE1B1},      // workshop and repairs
    {VehicleType::car, "car", 0xE1D5},             // a car
    {VehicleType::other, "circle-help", 0xE082},   // unknown kind
};

}  // namespace

const VehicleTypeGlyph (&vehicleTypeGlyphs())[8] { return kGlyphs; }

char32_t vehicleTypeGlyph(VehicleType type) {
  for (const VehicleTypeGlyph& g : kGlyphs)
    if (g.type == type) return g.code;
  return kGlyphs[7].code;
}

}  // namespace app
