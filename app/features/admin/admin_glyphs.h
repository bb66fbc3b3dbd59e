#pragma once

namespace app::admin_glyphs {

// Glyphs of the bundled Lucide font that the shared glyph list does not name yet, by the
// font's own glyph names.
inline constexpr char32_t ban = 0xE051;       // "ban"
inline constexpr char32_t link = 0xE102;      // "link"
inline constexpr char32_t userPlus = 0xE1A2;  // "user-plus"

}  // namespace app::admin_glyphs
