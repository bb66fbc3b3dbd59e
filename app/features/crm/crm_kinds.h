#pragma once

#include <cstdint>
#include <string_view>

namespace app {

// The colour (0xAARRGGBB) and icon glyph of an activity kind; any kind not listed wears
// those of "note".
std::uint32_t crmKindColor(std::string_view kind);
char32_t crmKindIcon(std::string_view kind);

// The CSS colour of a 0xAARRGGBB value ("#RRGGBB").
std::string_view crmCssColor(std::uint32_t color, char (&buffer)[8]);

}  // namespace app
