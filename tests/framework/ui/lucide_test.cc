#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <ui/lucide.h>

#include <set>
#include <string>

namespace {

// Every code point must be the font's glyph of the recorded name: the font names its
// glyphs after the icons, so a wrong code point shows up as another name.
TEST(Lucide, EveryCodePointIsTheNamedGlyphOfTheBundledFont) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  const std::string path = std::string(TOLBRENN_TEST_BUNDLE_DATA) + "/fonts/lucide.ttf";
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
  ASSERT_TRUE(FT_HAS_GLYPH_NAMES(face));
  ASSERT_FALSE(fw::ui::lucide::all().empty());
  for (const auto& entry : fw::ui::lucide::all()) {
    const FT_UInt glyph = FT_Get_Char_Index(face, entry.code);
    ASSERT_NE(glyph, 0u) << entry.name;
    char name[128] = {};
    ASSERT_EQ(FT_Get_Glyph_Name(face, glyph, name, sizeof name), 0) << entry.name;
    EXPECT_EQ(std::string(name), std::string(entry.glyphName)) << entry.name;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(Lucide, NamesAndCodePointsAreUnique) {
  std::set<std::string_view> names;
  std::set<char32_t> codes;
  for (const auto& entry : fw::ui::lucide::all()) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    EXPECT_TRUE(codes.insert(entry.code).second) << entry.name;
  }
}

TEST(Lucide, TextIsTheGlyphInUtf8) {
  EXPECT_EQ(fw::ui::lucide::text(fw::ui::lucide::x).raw(), "\xEE\x86\xB2");  // U+E1B2
}

}  // namespace
