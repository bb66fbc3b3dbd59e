#include <components/theme/kavri_colors.h>
#include <components/theme/kavri_theme.h>
#include <components/theme/ops_dark.h>
#include <gtest/gtest.h>
#include <ui/bundled_fonts.h>
#include <ui/card.h>
#include <ui/screen_style_sheet.h>
#include <ui/style_class.h>
#include <ui/text_field.h>
#include <ui/ui_error.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/ui/ui_test_support.h"

namespace {

using app::KavriTheme;
using app::OpsDark;

std::string hexOf(const GdkRGBA& c) {
  char text[16];
  g_snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(c.red * 255)),
             static_cast<int>(std::lround(c.green * 255)), static_cast<int>(std::lround(c.blue * 255)));
  return text;
}

std::string colourOf(Gtk::Widget& widget, const char* property) {
  GtkStyleContext* context = widget.get_style_context()->gobj();
  GdkRGBA* rgba = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), property, &rgba, nullptr);
  std::string hex = rgba ? hexOf(*rgba) : "";
  if (rgba) gdk_rgba_free(rgba);
  return hex;
}

int intOf(Gtk::Widget& widget, const char* property) {
  GtkStyleContext* context = widget.get_style_context()->gobj();
  int value = -1;
  gtk_style_context_get(context, gtk_style_context_get_state(context), property, &value, nullptr);
  return value;
}

std::string familyOf(Gtk::Widget& widget) {
  GtkStyleContext* context = widget.get_style_context()->gobj();
  PangoFontDescription* font = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), "font", &font, nullptr);
  std::string family = font && pango_font_description_get_family(font) ? pango_font_description_get_family(font) : "";
  if (font) pango_font_description_free(font);
  return family;
}

void expectContains(const std::string& css, const std::vector<std::string>& needles, const char* theme) {
  for (const auto& needle : needles) EXPECT_NE(css.find(needle), std::string::npos) << theme << " lacks " << needle;
}

TEST(KavriTheme, StyleSheetsParseWithoutAnyError) {
  for (const auto& theme : {KavriTheme::light(), KavriTheme::dark()}) {
    auto provider = Gtk::CssProvider::create();
    std::vector<std::string> problems;
    provider->signal_parsing_error().connect([&](const Glib::RefPtr<const Gtk::CssSection>& section, const Glib::Error& error) {
      problems.push_back(std::to_string(section->get_start_line() + 1) + ": " + error.what());
    });
    EXPECT_NO_THROW(provider->load_from_data(theme.css()));
    EXPECT_TRUE(problems.empty()) << (theme.isDark() ? "dark" : "light") << " " << problems.front();
  }
}

TEST(KavriTheme, LightThemeCarriesItsPinnedSettings) {
  const auto t = KavriTheme::light();
  EXPECT_FALSE(t.isDark());
  EXPECT_EQ(t.scheme.primary.hex(), "#1E3A8A");
  EXPECT_EQ(t.scheme.secondary.hex(), "#00B8A9");
  EXPECT_EQ(t.scheme.tertiary.hex(), "#D4AF37");
  EXPECT_EQ(t.scheme.surface.hex(), "#FFFFFF");
  EXPECT_EQ(t.filledButton.label.size, 16);
  EXPECT_EQ(t.filledButton.label.weight, 700);
  EXPECT_EQ(t.outlinedButton.minHeight, 52);
  EXPECT_EQ(t.dialog.radius, 24);
  EXPECT_EQ(t.snackBar.radius, 14);
  EXPECT_EQ(t.fab.radius, 18);
  expectContains(t.css(), {"#F4F7FB", "#DDE6F1", "#C9D6E6", "#F1F5F9", "#E6EDF5", "1px solid #C9D6E6",
                           "border-radius: 20px", "border-radius: 16px", "min-height: 56px", "min-height: 52px",
                           "rgba(247,149,39,0.18)", "rgba(247,149,39,0.2)", "border-radius: 28px 28px 0 0"},
                 "light");
}

TEST(KavriTheme, DarkThemeCarriesItsPinnedSettings) {
  const auto t = KavriTheme::dark();
  EXPECT_TRUE(t.isDark());
  EXPECT_EQ(t.scheme.primary.hex(), "#60A5FA");
  EXPECT_EQ(t.scheme.surface.hex(), "#0B1730");
  EXPECT_EQ(t.filledButton.label.size, 18);
  EXPECT_EQ(t.filledButton.label.weight, 600);
  EXPECT_EQ(t.scrollbar.thickness, 5);
  expectContains(t.css(), {"#0B1730", "#142E52", "#111C33", "#1A2742", "#5EEAD4", "#BFDBFE", "#263B61",
                           "rgba(255,255,255,0.12)", "rgba(255,255,255,0.15)", "rgba(94,129,172,0.4)",
                           "rgba(247,149,39,0.55)", "caret-color: #F79527", "min-width: 5px"},
                 "dark");
}

TEST(KavriTheme, BothThemesShareTheHeadingScaleAndTheAppBar) {
  for (const auto& t : {KavriTheme::light(), KavriTheme::dark()}) {
    const std::tuple<const KavriTheme::TextStyle*, int, double> headings[] = {
        {&t.type.displayLarge, 800, -1.4}, {&t.type.displayMedium, 800, -1.1}, {&t.type.headlineLarge, 800, -0.7},
        {&t.type.headlineMedium, 800, -0.5}, {&t.type.titleLarge, 800, -0.3}, {&t.type.titleMedium, 700, 0.15},
        {&t.type.titleSmall, 700, 0.1}};
    for (const auto& [style, weight, spacing] : headings) {
      EXPECT_TRUE(style->heading);
      EXPECT_EQ(style->weight, weight);
      EXPECT_DOUBLE_EQ(style->letterSpacing, spacing);
    }
    EXPECT_FALSE(t.type.displaySmall.heading);
    EXPECT_FALSE(t.type.bodyMedium.heading);
    EXPECT_EQ(t.type.displayLarge.size, 57);
    EXPECT_EQ(t.appBar.background.hex(), "#0B1730");
    EXPECT_EQ(t.appBar.height, 68);
    expectContains(t.css(), {"font-size: 21px;\n  font-weight: 800;\n  letter-spacing: -0.35px;",
                             "font-family: \"Source Sans 3\", \"IBM Plex Sans Arabic\"", "font-family: \"Inter\"",
                             "font-family: \"lucide\""},
                   t.isDark() ? "dark" : "light");
  }
}

TEST(KavriTheme, OperationsOverlayIsScopedAndPinned) {
  const auto o = OpsDark::values();
  EXPECT_EQ(o.surface.hex(), "#0F172A");
  EXPECT_EQ(o.cardFill.hex(), "#0F172A");
  EXPECT_EQ(o.segmentFill.hex(), "#1E293B");
  EXPECT_DOUBLE_EQ(o.checkBorderWidth, 1.6);
  const std::string css = o.css(KavriTheme::dark());
  expectContains(css, {".ops-dark .card", "#0F172A", "#1E293B", "#334155", "#CBD5E1", "#64748B",
                       "rgba(247,149,39,0.28)", "rgba(255,255,255,0.22)", "rgba(255,255,255,0.14)",
                       "1.6px solid #94A3B8", "2px solid #F79527"},
                 "ops");
  // Every rule is under the overlay's class, so nothing leaks to ordinary screens.
  EXPECT_EQ(css.compare(0, 9, ".ops-dark"), 0);
  std::size_t at = 0;
  while ((at = css.find("}\n", at)) != std::string::npos && at + 2 < css.size()) {
    at += 2;
    EXPECT_EQ(css.compare(at, 9, ".ops-dark"), 0) << css.substr(at, 40);
  }
}

// The dark theme installed on the screen, as the application runs it.
class InstalledTheme : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
    } catch (const fw::ui::UiError&) {
      // framework_ui_test reports font problems; these checks read styles, not glyphs.
    }
  }

  void SetUp() override {
    KavriTheme::dark().installOn(sheet_);
    app::opsDark(opsRoot_);
    opsRoot_.pack_start(opsCard_, Gtk::PACK_SHRINK);
    opsRoot_.pack_start(opsField_, Gtk::PACK_SHRINK);
    page_.pack_start(plainCard_, Gtk::PACK_SHRINK);
    page_.pack_start(plainField_, Gtk::PACK_SHRINK);
    page_.pack_start(body_, Gtk::PACK_SHRINK);
    page_.pack_start(heading_, Gtk::PACK_SHRINK);
    page_.pack_start(accent_, Gtk::PACK_SHRINK);
    page_.pack_start(opsRoot_, Gtk::PACK_SHRINK);
    heading_.get_style_context()->add_class(fw::ui::style::titleLarge);
    accent_.get_style_context()->add_class(fw::ui::style::accent);
    window_.add(page_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  fw::ui::ScreenStyleSheet sheet_;
  Gtk::Window window_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL}, opsRoot_{Gtk::ORIENTATION_VERTICAL};
  fw::ui::Card plainCard_, opsCard_;
  fw::ui::TextField plainField_{"plain", "Plain"}, opsField_{"ops", "Ops"};
  Gtk::Label body_{"Body"}, heading_{"Heading"}, accent_{"Accent"};
};

TEST_F(InstalledTheme, OpsSubtreeShowsItsCardsWhileScreensKeepTheirs) {
  EXPECT_EQ(colourOf(plainCard_, "background-color"), "#142E52");
  EXPECT_EQ(colourOf(opsCard_, "background-color"), "#0F172A");
  EXPECT_EQ(intOf(opsCard_, "border-radius"), 20);
}

TEST_F(InstalledTheme, FocusedInputsHaveOrangeBorders) {
  const std::pair<fw::ui::TextField*, std::string> fields[] = {{&plainField_, "#FFFFFF"}, {&opsField_, "#334155"}};
  for (const auto& [field, restingBorder] : fields) {
    auto& entry = field->entry();
    EXPECT_EQ(colourOf(entry, "border-top-color"), restingBorder);
    entry.grab_focus();
    // Styles follow a state change at the next frame.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return colourOf(entry, "border-top-color") == "#F79527"; }))
        << colourOf(entry, "border-top-color");
    EXPECT_EQ(entry.get_style_context()->get_border(entry.get_style_context()->get_state()).get_top(), 2);
    body_.set_can_focus(true);
    body_.grab_focus();  // away again
  }
  EXPECT_EQ(colourOf(opsField_.entry(), "background-color"), "#1E293B");
  EXPECT_EQ(colourOf(plainField_.entry(), "background-color"), "#142E52");
}

TEST_F(InstalledTheme, FamiliesAndMeaningColours) {
  EXPECT_EQ(familyOf(body_), "Source Sans 3,IBM Plex Sans Arabic");
  EXPECT_EQ(familyOf(heading_), "Inter,IBM Plex Sans Arabic");
  EXPECT_EQ(colourOf(accent_, "color"), "#F79527");
  EXPECT_EQ(colourOf(window_, "background-color"), "#0B1730");
}

TEST_F(InstalledTheme, DarkWhateverTheDesktopPrefersAndSwitchable) {
  auto settings = Gtk::Settings::get_default();
  EXPECT_TRUE(settings->property_gtk_application_prefer_dark_theme().get_value());
  KavriTheme::light().installOn(sheet_);
  EXPECT_FALSE(settings->property_gtk_application_prefer_dark_theme().get_value());
  EXPECT_EQ(colourOf(plainCard_, "background-color"), "#FFFFFF");
  EXPECT_EQ(colourOf(window_, "background-color"), "#F4F7FB");
  EXPECT_EQ(colourOf(opsCard_, "background-color"), "#0F172A");  // the overlay follows any theme
}

}  // namespace
