/*
 * Checks two themes and an overlay at two levels: the values and CSS text they produce, and the
 * styles GTK computes for real widgets once a theme is installed. The plain tests need no window
 * and pin fields and fragments of the sheet. InstalledTheme shows a window with one subtree inside
 * the operations overlay and one outside, so both can be compared under one sheet. ThemeContrast
 * builds on it: for each table row it puts a widget on the page, flattens the backgrounds behind
 * its text, measures the contrast and takes the widget away. Styles are read after the window is
 * shown, and state changes are waited for.
 */
#include <components/floating_add_button.h>
#include <components/theme/kavri_colors.h>
#include <components/theme/kavri_theme.h>
#include <components/theme/ops_dark.h>
#include <gtest/gtest.h>
#include <ui/action_button.h>
#include <ui/bundled_fonts.h>
#include <ui/card.h>
#include <ui/screen_style_sheet.h>
#include <ui/segmented_choice.h>
#include <ui/style_class.h>
#include <ui/text_field.h>
#include <ui/ui_error.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/ui/ui_test_support.h"

namespace {

using app::KavriTheme;
using app::OpsDark;

// Rounds instead of truncating, so a component stored as 30/255 comes back as 1E even if the
// product lands just under 30. Alpha is left out: a fully transparent black also reads "#000000".
std::string hexOf(const GdkRGBA& c) {
  char text[16];
  g_snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(c.red * 255)),
             static_cast<int>(std::lround(c.green * 255)), static_cast<int>(std::lround(c.blue * 255)));
  return text;
}

// Works for properties that GTK hands out as a boxed colour. GTK allocates the copy and the caller
// frees it, after the text is taken. A null colour gives an empty string, which equals none of the
// expected hex values.
std::string colourOf(Gtk::Widget& widget, const char* property) {
  GtkStyleContext* context = widget.get_style_context()->gobj();
  GdkRGBA* rgba = nullptr;
  // Asking in the context's current state lets focus, hover and checked rules count. The last
  // nullptr ends the variable argument list.
  gtk_style_context_get(context, gtk_style_context_get_state(context), property, &rgba, nullptr);
  std::string hex = rgba ? hexOf(*rgba) : "";
  if (rgba) gdk_rgba_free(rgba);
  return hex;
}

// The property must be one that GTK returns as an int, since the compiler can't check the type
// behind a variable argument. If nothing is written, the -1 stays and no expected size matches it.
int intOf(Gtk::Widget& widget, const char* property) {
  GtkStyleContext* context = widget.get_style_context()->gobj();
  int value = -1;
  gtk_style_context_get(context, gtk_style_context_get_state(context), property, &value, nullptr);
  return value;
}

// Returns the family list the style asks for, not the font Pango finally picks, so the answer
// doesn't depend on which fonts are installed.
std::string familyOf(Gtk::Widget& widget) {
  GtkStyleContext* context = widget.get_style_context()->gobj();
  PangoFontDescription* font = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), "font", &font, nullptr);
  // The name belongs to the description, so it is copied into a string before the description is
  // freed.
  std::string family = font && pango_font_description_get_family(font) ? pango_font_description_get_family(font) : "";
  if (font) pango_font_description_free(font);
  return family;
}

void expectContains(const std::string& css, const std::vector<std::string>& needles, const char* theme) {
  // A non-fatal expectation lets one run report every missing fragment.
  for (const auto& needle : needles) EXPECT_NE(css.find(needle), std::string::npos) << theme << " lacks " << needle;
}

TEST(KavriTheme, StyleSheetsParseWithoutAnyError) {
  for (const auto& theme : {KavriTheme::light(), KavriTheme::dark()}) {
    // Problems can arrive in two ways, through the parsing signal and as an exception from
    // load_from_data, and both are watched. The handler is connected before loading, or it would
    // miss the errors.
    auto provider = Gtk::CssProvider::create();
    std::vector<std::string> problems;
    provider->signal_parsing_error().connect(
        [&](const Glib::RefPtr<const Gtk::CssSection>& section, const Glib::Error& error) {
          // GTK counts lines from zero, so one is added to match an editor.
          problems.push_back(std::to_string(section->get_start_line() + 1) + ": " + error.what());
        });
    EXPECT_NO_THROW(provider->load_from_data(theme.css()));
    // The streamed part runs only when the expectation fails, and then the list has an entry, so
    // front() is never called on an empty list.
    EXPECT_TRUE(problems.empty()) << (theme.isDark() ? "dark" : "light") << " " << problems.front();
  }
}

TEST(KavriTheme, LightThemeCarriesItsPinnedSettings) {
  // Fields and CSS are both pinned because a field can hold the right value while css() fails to
  // write it out.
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
  // The search proves that each fragment occurs somewhere in the sheet, not in which rule. Which
  // widget gets a colour is for the installed-theme tests below.
  expectContains(t.css(),
                 {"#F4F7FB", "#DDE6F1", "#C9D6E6", "#F1F5F9", "#E6EDF5", "1px solid #C9D6E6", "border-radius: 20px",
                  "border-radius: 16px", "min-height: 56px", "min-height: 52px", "rgba(247,149,39,0.18)",
                  "rgba(247,149,39,0.2)", "border-radius: 28px 28px 0 0"},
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
  // These are compared as text, so spacing counts: "rgba(255, 255, 255, 0.12)" would not match the
  // form without spaces.
  expectContains(t.css(),
                 {"#0B1730", "#142E52", "#111C33", "#1A2742", "#5EEAD4", "#BFDBFE", "#263B61", "rgba(255,255,255,0.12)",
                  "rgba(255,255,255,0.15)", "rgba(94,129,172,0.4)", "rgba(247,149,39,0.55)", "caret-color: #F79527",
                  "min-width: 5px"},
                 "dark");
}

TEST(KavriTheme, BothThemesShareTheHeadingScaleAndTheAppBar) {
  for (const auto& t : {KavriTheme::light(), KavriTheme::dark()}) {
    // The table points into t, which lives in the loop's initializer list for the whole loop, so
    // the pointers stay valid while the rows are read.
    const std::tuple<const KavriTheme::TextStyle*, int, double> headings[] = {
        {&t.type.displayLarge, 800, -1.4},   {&t.type.displayMedium, 800, -1.1}, {&t.type.headlineLarge, 800, -0.7},
        {&t.type.headlineMedium, 800, -0.5}, {&t.type.titleLarge, 800, -0.3},    {&t.type.titleMedium, 700, 0.15},
        {&t.type.titleSmall, 700, 0.1}};
    for (const auto& [style, weight, spacing] : headings) {
      EXPECT_TRUE(style->heading);
      EXPECT_EQ(style->weight, weight);
      EXPECT_DOUBLE_EQ(style->letterSpacing, spacing);
    }
    // Being a display style doesn't make a style a heading: displaySmall is outside the group
    // although displayLarge and displayMedium are in it.
    EXPECT_FALSE(t.type.displaySmall.heading);
    EXPECT_FALSE(t.type.bodyMedium.heading);
    EXPECT_EQ(t.type.displayLarge.size, 57);
    EXPECT_EQ(t.appBar.background.hex(), "#0B1730");
    EXPECT_EQ(t.appBar.height, 68);
    // The first fragment spans three lines, so it also fixes the order of size, weight and spacing
    // and the two-space indent. Changing how css() lays out declarations breaks it even when the
    // values stay.
    expectContains(t.css(),
                   {"font-size: 21px;\n  font-weight: 800;\n  letter-spacing: -0.35px;",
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
  // The overlay's sheet is generated against a base theme, here the dark one.
  const std::string css = o.css(KavriTheme::dark());
  expectContains(css,
                 {".ops-dark .card", "#0F172A", "#1E293B", "#334155", "#CBD5E1", "#64748B", "rgba(247,149,39,0.28)",
                  "rgba(255,255,255,0.22)", "rgba(255,255,255,0.14)", "1.6px solid #94A3B8", "2px solid #F79527"},
                 "ops");
  // Every rule is under the overlay's class, so nothing leaks to ordinary screens.
  EXPECT_EQ(css.compare(0, 9, ".ops-dark"), 0);
  // Walks from rule to rule: each "}\n" ends one, and the next must begin two characters later
  // with the 9 characters of ".ops-dark". In a sheet of 100 characters ending in "}\n", the last
  // match is at 98, and 98 + 2 is not below 100, so the loop stops. A blank line between rules, or
  // a nested block, would fail the comparison.
  std::size_t at = 0;
  while ((at = css.find("}\n", at)) != std::string::npos && at + 2 < css.size()) {
    at += 2;
    EXPECT_EQ(css.compare(at, 9, ".ops-dark"), 0) << css.substr(at, 40);
  }
}

// The dark theme installed on the screen, as the application runs it.
class InstalledTheme : public ::testing::Test {
 protected:
  // Runs once for each suite built on this fixture, before its first window. A font failure is
  // tolerated because the family checks read the requested names.
  static void SetUpTestSuite() {
    try {
      fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
    } catch (const fw::ui::UiError&) {
      // framework_ui_test reports font problems; these checks read styles, not glyphs.
    }
  }

  // The theme goes in before the window is shown, so the first styles computed are already the
  // dark ones. Only opsRoot_ is handed to opsDark, which leaves the plain card and field as the
  // samples for ordinary screens. If the window doesn't appear, the fatal assertion keeps the test
  // body from running.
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

  // Declared first and so destroyed last, after the window and the widgets that it styles.
  fw::ui::ScreenStyleSheet sheet_;
  Gtk::Window window_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL}, opsRoot_{Gtk::ORIENTATION_VERTICAL};
  fw::ui::Card plainCard_, opsCard_;
  fw::ui::TextField plainField_{"plain", "Plain"}, opsField_{"ops", "Ops"};
  Gtk::Label body_{"Body"}, heading_{"Heading"}, accent_{"Accent"};
};

TEST_F(InstalledTheme, OpsSubtreeShowsItsCardsWhileScreensKeepTheirs) {
  // Both cards are the same kind of widget under the same sheet, so the difference in fill comes
  // from the ancestor that carries the overlay.
  EXPECT_EQ(colourOf(plainCard_, "background-color"), "#142E52");
  EXPECT_EQ(colourOf(opsCard_, "background-color"), "#0F172A");
  EXPECT_EQ(intOf(opsCard_, "border-radius"), 20);
}

TEST_F(InstalledTheme, FocusedInputsHaveOrangeBorders) {
  // Each field is paired with its border colour at rest, which differs between page and overlay,
  // while the focused colour is the same for both.
  const std::pair<fw::ui::TextField*, std::string> fields[] = {{&plainField_, "#FFFFFF"}, {&opsField_, "#334155"}};
  for (const auto& [field, restingBorder] : fields) {
    auto& entry = field->entry();
    EXPECT_EQ(colourOf(entry, "border-top-color"), restingBorder);
    entry.grab_focus();
    // Styles follow a state change at the next frame.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return colourOf(entry, "border-top-color") == "#F79527"; }))
        << colourOf(entry, "border-top-color");
    // Read after the wait above, when the focused style is in effect, so the width belongs to the
    // same state as the orange colour.
    EXPECT_EQ(entry.get_style_context()->get_border(entry.get_style_context()->get_state()).get_top(), 2);
    // A label can't take the focus by default, so it has to be allowed before grab_focus() can
    // move the focus off the entry.
    body_.set_can_focus(true);
    body_.grab_focus();  // away again
  }
  EXPECT_EQ(colourOf(opsField_.entry(), "background-color"), "#1E293B");
  EXPECT_EQ(colourOf(plainField_.entry(), "background-color"), "#142E52");
}

TEST_F(InstalledTheme, FamiliesAndMeaningColours) {
  // Pango joins the families with bare commas, without the quotes and spaces of the CSS. The
  // heading gets Inter through its titleLarge class, and both keep the same Arabic fallback.
  EXPECT_EQ(familyOf(body_), "Source Sans 3,IBM Plex Sans Arabic");
  EXPECT_EQ(familyOf(heading_), "Inter,IBM Plex Sans Arabic");
  EXPECT_EQ(colourOf(accent_, "color"), "#F79527");
  EXPECT_EQ(colourOf(window_, "background-color"), "#0B1730");
}

TEST_F(InstalledTheme, DarkWhateverTheDesktopPrefersAndSwitchable) {
  // The settings object is shared by the whole screen and outlives this fixture, so the preference
  // stays as the last installOn() left it. SetUp installs the dark theme again for the next test.
  auto settings = Gtk::Settings::get_default();
  EXPECT_TRUE(settings->property_gtk_application_prefer_dark_theme().get_value());
  // Installs into the same sheet object, so light has to replace dark and not pile up on it. The
  // colours are read without pumping events first.
  KavriTheme::light().installOn(sheet_);
  EXPECT_FALSE(settings->property_gtk_application_prefer_dark_theme().get_value());
  EXPECT_EQ(colourOf(plainCard_, "background-color"), "#FFFFFF");
  EXPECT_EQ(colourOf(window_, "background-color"), "#F4F7FB");
  EXPECT_EQ(colourOf(opsCard_, "background-color"), "#0F172A");  // the overlay follows any theme
}

}  // namespace

namespace {

// WCAG 2 relative luminance and contrast, over colours read from the installed style.
double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// Alpha plays no part here, so a translucent background must first be flattened with over(). The
// weights add up to 1, which puts black at 0 and white at 1.
double luminance(const GdkRGBA& c) {
  return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}
// The order of the arguments doesn't matter, as the lighter one goes on top of the fraction. Equal
// colours give 1, and white against black gives 1.05 / 0.05 = 21, the largest value.
double contrast(const GdkRGBA& a, const GdkRGBA& b) {
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
// `below` must be opaque, because its own alpha is ignored and the result is given alpha 1. White
// at alpha 0.12 over black gives 0.12 in each channel.
GdkRGBA over(const GdkRGBA& top, const GdkRGBA& below) {
  return {top.red * top.alpha + below.red * (1 - top.alpha), top.green * top.alpha + below.green * (1 - top.alpha),
          top.blue * top.alpha + below.blue * (1 - top.alpha), 1};
}
// Unlike colourOf, this keeps the alpha, which the blending needs. A missing colour becomes fully
// transparent, so over() leaves the backdrop as it was.
GdkRGBA rgbaOf(Gtk::Widget& widget, const char* property) {
  GtkStyleContext* context = widget.get_style_context()->gobj();
  GdkRGBA* rgba = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), property, &rgba, nullptr);
  GdkRGBA value = rgba ? *rgba : GdkRGBA{0, 0, 0, 0};
  if (rgba) gdk_rgba_free(rgba);
  return value;
}
// What the text of `widget` is drawn on: every background from the window down to it.
GdkRGBA backdropOf(Gtk::Widget& widget) {
  // Collected from the widget up to the window and then walked backwards, because the window is
  // painted first and each child over it. The widget's own background is included.
  std::vector<Gtk::Widget*> chain;
  for (Gtk::Widget* w = &widget; w; w = w->get_parent()) chain.push_back(w);
  // White only shows through where nothing in the chain is opaque. Only background-color enters
  // the blend, so a fill made with a background image would not be seen here.
  GdkRGBA backdrop{1, 1, 1, 1};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) backdrop = over(rgbaOf(**it, "background-color"), backdrop);
  return backdrop;
}
// Large text, which needs 3:1 only: 24 px, or 18.66 px when bold.
bool largeText(Gtk::Widget& widget) {
  GtkStyleContext* context = widget.get_style_context()->gobj();
  PangoFontDescription* font = nullptr;
  gtk_style_context_get(context, gtk_style_context_get_state(context), "font", &font, nullptr);
  // Without a font the text counts as normal and has to meet the stricter limit.
  if (!font) return false;
  // Pango stores sizes multiplied by PANGO_SCALE, either in pixels (absolute) or in points. Points
  // are converted at 96 per inch: 18 pt becomes 24 px, and 14 pt becomes 18.67 px, just over the
  // bold limit.
  const double size = pango_font_description_get_size(font) / static_cast<double>(PANGO_SCALE);
  const double px = pango_font_description_get_size_is_absolute(font) ? size : size * 96.0 / 72.0;
  const bool bold = pango_font_description_get_weight(font) >= PANGO_WEIGHT_BOLD;
  pango_font_description_free(font);
  return px >= 24 || (bold && px >= 18.66);
}

// One text over its background, as a screen shows it: the widget's classes inside a
// surface with its own classes (the page when none).
struct TextOnSurface {
  // Many rows of the table fill these fields by position, so a new field belongs at the end: one
  // put among the flags would silently shift the values after it. The designated rows must also
  // keep the declaration order. The name is printed when a row fails.
  const char* name;
  std::vector<const char*> surface;
  // The first class also decides what is built: a badge class goes on a bare label, while others
  // get a button around the text unless plainText or toggle says otherwise. Rows for the list's
  // add button or the segmented choice don't use these classes.
  std::vector<const char*> classes;
  bool toggle = false;
  // Has an effect only together with toggle.
  bool checked = false;
  // The widget must then also change its background colour, or the row fails.
  bool hovered = false;
  bool placedAsListAdd = false;  // styled by placeFloatingAddButton, as the lists' add buttons are
  const char* group = nullptr;   // the class of a box between the surface and the widget
  bool plainText = false;        // the classes on the text itself, no button around it
  bool segmentedChoice = false;  // the first of a segmented choice's two segments, chosen
};

// Measures one row at a time on the fixture's page. measure() builds the widget that the row
// describes, and measureShown() places it, waits, reads the result and removes it.
class ThemeContrast : public InstalledTheme {
 protected:
  // The contrast of `c`'s text and whether it is large text.
  std::pair<double, bool> measure(const TextOnSurface& c) {
    // A managed box belongs to its container, so it and all inside it go when measureShown()
    // removes it from the page.
    auto& surface = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    for (const char* name : c.surface) surface.get_style_context()->add_class(name);
    // The framework's buttons hold their label in a child, as these do: a button made
    // with a label would also take GTK's own text-button class.
    if (c.placedAsListAdd) {
      auto* add = Gtk::make_managed<fw::ui::ActionButton>("Text", fw::ui::ActionButton::Kind::fab);
      app::placeFloatingAddButton(*add);
      // The button is passed as both widget and text, so colour, font and backdrop are read from
      // the button itself.
      return measureShown(*add, *add, surface, c);
    }
    if (c.segmentedChoice) {
      auto* choice = Gtk::make_managed<fw::ui::SegmentedChoice>("choice");
      choice->addOption("first", "Text");
      choice->addOption("second", "Text");
      // The whole choice is placed on the page, but the text measured is the child of the chosen
      // segment, so that segment's own fill is part of the backdrop.
      choice->select(0);
      return measureShown(*choice, *choice->choice(0).get_child(), surface, c);
    }
    auto& text = *Gtk::make_managed<Gtk::Label>("Text");
    // Starts as the bare label and is replaced when a toggle or a button wraps it. "message" has
    // no classes and stays a label, "badge" puts its class on the label, and "filled button" gets
    // a button that carries the class while the label inside is measured. The empty check must
    // come before front().
    Gtk::Widget* widget = &text;
    if (c.toggle) {
      auto* toggle = Gtk::make_managed<Gtk::ToggleButton>();
      toggle->add(text);
      toggle->set_active(c.checked);
      widget = toggle;
    } else if (!c.plainText && !c.classes.empty() && std::string(c.classes.front()) != fw::ui::style::badge) {
      auto* button = Gtk::make_managed<Gtk::Button>();
      button->add(text);
      widget = button;
    }
    for (const char* name : c.classes) widget->get_style_context()->add_class(name);
    return measureShown(*widget, text, surface, c);
  }

  // `widget` shown in `surface` on the page; the contrast of the text that `text` draws.
  std::pair<double, bool> measureShown(Gtk::Widget& widget, Gtk::Widget& text, Gtk::Box& surface,
                                       const TextOnSurface& c) {
    // The holder is the surface itself unless the row names a group. Then a box with that class
    // goes between, for styles that depend on the parent.
    Gtk::Box* holder = &surface;
    if (c.group) {
      holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
      holder->get_style_context()->add_class(c.group);
      surface.pack_start(*holder, Gtk::PACK_SHRINK);
    }
    holder->pack_start(widget, Gtk::PACK_SHRINK);
    page_.pack_start(surface, Gtk::PACK_SHRINK);
    surface.show_all();
    // Lets pending events run, so that the new widgets are styled before any colour is read.
    ui_test::pumpPending();
    if (c.hovered) {
      // Styles follow a state change at the next frame.
      const std::string resting = hexOf(rgbaOf(widget, "background-color"));
      // false adds the hover flag without clearing others, so a checked or focused state is kept.
      widget.set_state_flags(Gtk::STATE_FLAG_PRELIGHT, false);
      // Both a wait and a check. hexOf leaves alpha out, so the fill must change in red, green or
      // blue, not just in opacity.
      EXPECT_TRUE(ui_test::pumpUntil([&] { return hexOf(rgbaOf(widget, "background-color")) != resting; }))
          << c.name << " has no look of its own under the pointer";
    }
    // Computed while the text is still in the window, since backdropOf() follows the parents. The
    // pair holds plain values, so it stays good after the removal on the next line destroys the
    // surface.
    const std::pair<double, bool> result{contrast(rgbaOf(text, "color"), backdropOf(text)), largeText(text)};
    page_.remove(surface);
    return result;
  }
};

// Every text the themes colour on a fill of their own or over the page: buttons at rest
// and under the pointer, chips and tabs chosen or not, the navigation, badges and
// messages, the meaning colours as text on the page and on cards, in both themes and
// inside the operations overlay. Normal text needs 4.5:1.
TEST_F(ThemeContrast, EveryTextReadsOnItsBackgroundInBothThemes) {
  namespace s = fw::ui::style;
  const char* ops = OpsDark::styleClass;
  const std::vector<TextOnSurface> cases = {
      {"filled button", {}, {s::filled}},
      {"filled button, hovered", {}, {s::filled}, false, false, true},
      {"floating button", {}, {s::fab}},
      {"outlined button", {}, {s::outlined}},
      {"outlined button, hovered", {}, {s::outlined}, false, false, true},
      {"text button", {}, {s::textButton}},
      {"text button, hovered", {}, {s::textButton}, false, false, true},
      {"text button on a card", {s::card}, {s::textButton}},
      {"icon button", {}, {s::iconButton}},
      {"chip", {}, {s::chip}, true},
      {"chip, chosen", {}, {s::chip}, true, true},
      {"chip on a card, chosen", {s::card}, {s::chip}, true, true},
      {"tab", {}, {s::tab}, true},
      {"tab, chosen", {}, {s::tab}, true, true},
      {"segment, chosen", {}, {s::segment}, true, true, false, false, s::segmented},
      {"navigation item", {s::navBar}, {s::navItem}, true},
      {"navigation item, chosen", {s::navBar}, {s::navItem}, true, true},
      {"badge", {}, {s::badge}},
      {"app bar action", {s::appBar}, {s::textButton}},
      {"message", {s::snackBar}, {}},
      {"message action", {s::snackBar}, {s::textButton}},
      {"error message", {s::snackBar, s::snackBarError}, {}},
      {"overlay filled button", {ops, s::bottomSheet}, {s::filled}},
      {"overlay floating button", {ops, s::bottomSheet}, {s::fab}},
      {"overlay text button", {ops, s::bottomSheet}, {s::textButton}},
      {"overlay outlined button", {ops, s::bottomSheet}, {s::outlined}},
      {"overlay chip, chosen", {ops, s::bottomSheet}, {s::chip}, true, true},
      {"overlay segment, chosen", {ops, s::bottomSheet}, {s::segment}, true, true, false, false, s::segmented},
      {.name = "segmented choice, chosen", .segmentedChoice = true},
      {.name = "overlay page's segmented choice, chosen", .surface = {ops}, .segmentedChoice = true},
      {"list's floating add button", {}, {}, false, false, false, true},
      {"overlay list's floating add button", {ops, s::bottomSheet}, {}, false, false, false, true},
      {.name = "accent text", .classes = {s::accent}, .plainText = true},
      {.name = "live text", .classes = {s::live}, .plainText = true},
      {.name = "stale text", .classes = {s::stale}, .plainText = true},
      {.name = "alert text", .classes = {s::alert}, .plainText = true},
      {.name = "accent text on a card", .surface = {s::card}, .classes = {s::accent}, .plainText = true},
      {.name = "live text on a card", .surface = {s::card}, .classes = {s::live}, .plainText = true},
      {.name = "stale text on a card", .surface = {s::card}, .classes = {s::stale}, .plainText = true},
      {.name = "alert text on a card", .surface = {s::card}, .classes = {s::alert}, .plainText = true},
  };
  // Each theme is installed once and then serves all rows; light replaces the dark theme from
  // SetUp.
  for (const KavriTheme& theme : {KavriTheme::light(), KavriTheme::dark()}) {
    theme.installOn(sheet_);
    for (const TextOnSurface& c : cases) {
      const auto [ratio, large] = measure(c);
      // The limit follows the measured font, not the row: a bold 16 px label still needs 4.5,
      // while a bold 20 px one needs 3. The expectation isn't fatal, so one run lists all failing
      // rows.
      EXPECT_GE(ratio, large ? 3.0 : 4.5) << (theme.isDark() ? "dark: " : "light: ") << c.name;
    }
  }
}

}  // namespace
