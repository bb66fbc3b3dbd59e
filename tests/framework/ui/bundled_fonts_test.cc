/*
 * Checks font loading against the real bundle directory and against throwaway directories that
 * hold no usable font. The fixture loads the bundle once for its suite and keeps any error text,
 * so its tests all look at the process-wide font state left by that one call, first through
 * fontconfig and then through Pango. The error tests build a small tree under the temporary
 * directory, expect a UiError and remove the tree by hand. The last tests cover how the data
 * directory is found beside an executable.
 */
#include <fontconfig/fontconfig.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <ui/bundled_fonts.h>
#include <ui/ui_error.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Set by a macro at compile time. The tests append "/fonts/" and compare prefixes as plain text,
// so the spelling of this path matters and not just the place it leads to.
const std::string bundleData = TOLBRENN_TEST_BUNDLE_DATA;

class BundledFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The error is kept rather than let out, so one test can show its text while the others still
    // run and tell which family is missing.
    try {
      fw::ui::loadBundledFonts(bundleData);
    } catch (const fw::ui::UiError& error) {
      loadError() = error.what();
    }
  }
  // The string lives inside the function, so the static setup and the tests share one object that
  // exists from its first use.
  static std::string& loadError() {
    static std::string error;
    return error;
  }
};

TEST_F(BundledFonts, LoadingReportsNoProblem) { EXPECT_EQ(loadError(), ""); }

// The files that fontconfig offers for `family`.
std::vector<std::string> filesOf(const std::string& family) {
  // The arguments are read as object, type and value until the null. Only the family is
  // constrained, so files of every weight and style match.
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family.c_str(), nullptr);
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = FcFontList(FcConfigGetCurrent(), pattern, objects);
  std::vector<std::string> files;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    // The string belongs to the pattern, so it is copied before the set is destroyed below.
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
      files.emplace_back(reinterpret_cast<const char*>(file));
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return files;
}

std::set<std::string> pangoFamilies() {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) names.insert(pango_font_family_get_name(families[i]));
  // The caller owns only the array; the family objects in it stay with the font map and must not
  // be released here.
  g_free(families);
  return names;
}

TEST_F(BundledFonts, ShippedFamiliesComeFromTheBundle) {
  for (const std::string family : {"Source Sans 3", "IBM Plex Sans Arabic", "lucide"}) {
    auto files = filesOf(family);
    ASSERT_FALSE(files.empty()) << family;
    // Other tests of this program load copies from temporary directories; the bundle's
    // own file must be among those offered.
    bool fromBundle = false;
    for (const auto& file : files) fromBundle = fromBundle || file.starts_with(bundleData + "/fonts/");
    EXPECT_TRUE(fromBundle) << family;
  }
}

TEST_F(BundledFonts, PangoListsEveryFamilyTheThemesName) {
  auto families = pangoFamilies();
  for (const std::string family : {"Source Sans 3", "IBM Plex Sans Arabic", "Inter", "lucide"})
    EXPECT_TRUE(families.count(family)) << family;
}

TEST_F(BundledFonts, ArabicInTheBodyFamilyIsDrawnWithPlexArabic) {
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoLayout* layout = pango_layout_new(context);
  // The family list sets the order of fallback: characters that the first family lacks are looked
  // for in the second.
  PangoFontDescription* font = pango_font_description_from_string("Source Sans 3, IBM Plex Sans Arabic 14");
  pango_layout_set_font_description(layout, font);
  // The escapes spell the Arabic word in UTF-8 bytes, and -1 makes Pango read up to the
  // terminating null.
  pango_layout_set_text(layout, "Fleet \xD8\xA7\xD9\x84\xD8\xB4\xD8\xA7\xD8\xAD\xD9\x86\xD8\xA7\xD8\xAA", -1);  // "Fleet الشاحنات"
  std::set<std::string> used;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    // The iterator yields a null run at the end of a line, so a null here is normal and is
    // skipped.
    if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter)) {
      PangoFontDescription* described = pango_font_describe(run->item->analysis.font);
      used.insert(pango_font_description_get_family(described));
      pango_font_description_free(described);
    }
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  pango_font_description_free(font);
  g_object_unref(layout);
  g_object_unref(context);
  // The sets must be equal: a third font standing in for even one run fails the test, as does
  // either family going unused.
  EXPECT_EQ(used, (std::set<std::string>{"Source Sans 3", "IBM Plex Sans Arabic"}));
}

TEST(BundledFontsErrors, MissingFontDirectoryIsAClearError) {
  gchar* empty = g_dir_make_tmp("fonts-XXXXXX", nullptr);
  ASSERT_NE(empty, nullptr);
  const std::string dir = empty;
  g_free(empty);
  try {
    fw::ui::loadBundledFonts(dir);
    // This records a failure without leaving the test, so the directory is still removed below.
    ADD_FAILURE() << "no error for a data directory without fonts";
  } catch (const fw::ui::UiError& error) {
    EXPECT_NE(std::string(error.what()).find(dir + "/fonts"), std::string::npos) << error.what();
  }
  g_rmdir(dir.c_str());
}

TEST(BundledFontsErrors, WebFontsAreReportedByName) {
  gchar* root = g_dir_make_tmp("fonts-XXXXXX", nullptr);
  ASSERT_NE(root, nullptr);
  const std::string dir = root;
  g_free(root);
  ASSERT_EQ(g_mkdir((dir + "/fonts").c_str(), 0700), 0);
  gchar* font = nullptr;
  gsize size = 0;
  ASSERT_TRUE(g_file_get_contents((bundleData + "/fonts/lucide.ttf").c_str(), &font, &size, nullptr));
  // The bytes are those of a TrueType font and only the name says web font. The length is passed
  // because font data may contain zero bytes, which would end the copy early with -1.
  ASSERT_TRUE(g_file_set_contents((dir + "/fonts/icons.woff2").c_str(), font, static_cast<gssize>(size), nullptr));
  g_free(font);
  try {
    fw::ui::loadBundledFonts(dir);
    ADD_FAILURE() << "a font that Pango skips went unreported";
  } catch (const fw::ui::UiError& error) {
    EXPECT_NE(std::string(error.what()).find("icons.woff2"), std::string::npos) << error.what();
  }
  // A directory can be removed only when empty, so the order is file, inner directory, root.
  g_remove((dir + "/fonts/icons.woff2").c_str());
  g_rmdir((dir + "/fonts").c_str());
  g_rmdir(dir.c_str());
}

TEST(BundledFontsErrors, FontDirectoryWithoutFontsIsAnError) {
  gchar* root = g_dir_make_tmp("fonts-XXXXXX", nullptr);
  ASSERT_NE(root, nullptr);
  const std::string dir = root;
  g_free(root);
  ASSERT_EQ(g_mkdir((dir + "/fonts").c_str(), 0700), 0);
  // Here the font directory exists and is not empty, which sets this case apart from the missing
  // directory.
  ASSERT_TRUE(g_file_set_contents((dir + "/fonts/readme.txt").c_str(), "not a font", -1, nullptr));
  EXPECT_THROW(fw::ui::loadBundledFonts(dir), fw::ui::UiError);
  g_remove((dir + "/fonts/readme.txt").c_str());
  g_rmdir((dir + "/fonts").c_str());
  g_rmdir(dir.c_str());
}

TEST(BundleDataDir, IsTheDataDirectoryBesideTheExecutable) {
  gchar* root = g_dir_make_tmp("bundle-XXXXXX", nullptr);
  ASSERT_NE(root, nullptr);
  const std::string dir = root;
  g_free(root);
  // Must come before "data" is made. The executable itself is never created, so only its path
  // counts.
  EXPECT_THROW(fw::ui::dataDirBeside(dir + "/tolbrenn"), fw::ui::UiError);
  ASSERT_EQ(g_mkdir((dir + "/data").c_str(), 0700), 0);
  EXPECT_EQ(fw::ui::dataDirBeside(dir + "/tolbrenn"), dir + "/data");
  g_rmdir((dir + "/data").c_str());
  g_rmdir(dir.c_str());
}

TEST(BundleDataDir, ReportsAMissingDirectoryBesideThisProgram) {
  // Test programs live outside the bundle, so there is no data directory beside them.
  try {
    auto found = fw::ui::bundleDataDir();
    ADD_FAILURE() << "found " << found;
  } catch (const fw::ui::UiError& error) {
    EXPECT_NE(std::string(error.what()).find("/data"), std::string::npos) << error.what();
  }
}

}  // namespace
