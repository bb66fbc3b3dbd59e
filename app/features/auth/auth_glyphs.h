#pragma once

namespace app::auth_glyphs {

// Glyphs of the bundled Lucide font that the shared glyph list does not name yet, by the
// font's own glyph names.
inline constexpr char32_t shield = 0xE158;          // "shield"
inline constexpr char32_t arrowLeftRight = 0xE24A;  // "arrow-left-right"

}  // namespace app::auth_glyphs
