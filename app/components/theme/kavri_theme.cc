#include "components/theme/kavri_theme.h"

#include <ui/screen_style_sheet.h>

#include <optional>

#include "components/theme/kavri_colors.h"
#include "components/theme/kavri_theme_css.h"

namespace app {
namespace {

using Color = fw::ui::Color;
using TextStyle = KavriTheme::TextStyle;
using C = KavriColors;

// The 2021 material type scale (sizes, weights, letter spacing), before our overrides.
KavriTheme::Typography material2021() {
  return {
      .displayLarge = {57, 400, -0.25},
      .displayMedium = {45, 400, 0},
      .displaySmall = {36, 400, 0},
      .headlineLarge = {32, 400, 0},
      .headlineMedium = {28, 400, 0},
      .headlineSmall = {24, 400, 0},
      .titleLarge = {22, 400, 0},
      .titleMedium = {16, 500, 0.15},
      .titleSmall = {14, 500, 0.1},
      .bodyLarge = {16, 400, 0.5},
      .bodyMedium = {14, 400, 0.25},
      .bodySmall = {12, 400, 0.4},
      .labelLarge = {14, 500, 0.1},
      .labelMedium = {12, 500, 0.5},
      .labelSmall = {11, 500, 0.5},
  };
}

// Seven heading styles in Inter, heavier and tighter; sizes and every other style stay.
KavriTheme::Typography kavriTypography() {
  auto type = material2021();
  auto heading = [](TextStyle& style, int weight, std::optional<double> spacing) {
    style.weight = weight;
    if (spacing) style.letterSpacing = *spacing;
    style.heading = true;
  };
  heading(type.displayLarge, 800, -1.4);
  heading(type.displayMedium, 800, -1.1);
  heading(type.headlineLarge, 800, -0.7);
  heading(type.headlineMedium, 800, -0.5);
  heading(type.titleLarge, 800, -0.3);
  heading(type.titleMedium, 700, std::nullopt);
  heading(type.titleSmall, 700, std::nullopt);
  return type;
}

KavriTheme::Fonts kavriFonts() {
  // Arabic has no glyphs in the Latin families, so each list falls back to Plex Arabic.
  return {.body = {"Source Sans 3", "IBM Plex Sans Arabic"},
          .heading = {"Inter", "IBM Plex Sans Arabic"},
          .icons = "lucide"};
}

// What both themes share.
KavriTheme common(KavriTheme::Brightness brightness) {
  KavriTheme t;
  t.brightness = brightness;
  t.fonts = kavriFonts();
  t.type = kavriTypography();
  t.appBar = {.background = C::navy, .foreground = C::white, .height = 68, .title = {21, 800, -0.35, true}};
  t.card.radius = 20;
  t.filledButton.background = C::accentOrange;
  // White on the orange reads at 2.3:1 only; the navy reads at 7.9:1.
  t.filledButton.foreground = C::navy;
  t.filledButton.minHeight = 56;
  t.filledButton.radius = 20;
  t.flatButtons.radius = 14;
  t.flatButtons.textMinWidth = 48;
  t.flatButtons.textMinHeight = 44;
  t.flatButtons.iconMinSize = 44;
  t.chip.radius = 12;
  t.chip.labelWeight = 700;
  t.chip.selected = C::accentOrange.withAlpha(18);
  t.navigationBar.indicator = C::accentOrange.withAlpha(20);
  t.navigationBar.labelSize = 12;
  t.navigationBar.selectedWeight = 800;
  t.navigationBar.unselectedWeight = 600;
  t.navigationBar.iconSize = 22;
  t.input.focusBorder = C::accentOrange;
  t.input.radius = 16;
  t.input.borderWidth = 1;
  t.input.focusBorderWidth = 2;
  t.sheet.radius = 28;  // top corners; the bottom ones stay square
  t.selection.caret = C::accentOrange;
  return t;
}

}  // namespace

KavriTheme KavriTheme::light() {
  KavriTheme t = common(Brightness::light);
  t.scheme = {.primary = C::brandBlue,
              .onPrimary = C::white,
              .secondary = C::teal,
              .tertiary = C::gold,
              .surface = C::white,
              .onSurface = C::navy,
              // The grey a shade darker, so that secondary text reads at 4.5:1 on the page.
              .onSurfaceVariant = Color::rgb(0x687080),
              .background = Color::rgb(0xF4F7FB),
              .outline = Color::rgb(0xC9D6E6)};
  t.card.fill = C::white;
  t.card.border = Color::rgb(0xDDE6F1);
  t.filledButton.label = {16, 700, 0, true};
  t.flatButtons.text = C::brandBlue;
  t.flatButtons.icon = C::brandBlue;
  t.outlinedButton = {.foreground = C::brandBlue, .border = Color::rgb(0xC9D6E6), .minHeight = 52, .radius = 16};
  t.chip.background = Color::rgb(0xF1F5F9);
  t.navigationBar.background = C::white;
  t.navigationBar.unselected = C::grey;
  t.input.fill = C::white;
  t.input.border = Color::rgb(0xC9D6E6);
  t.sheet.background = C::white;
  t.dialog = {.background = C::white, .radius = 24};
  t.menu = {.background = C::white, .radius = 16};
  t.snackBar = {.background = C::navy, .foreground = C::white, .action = C::accentOrange, .radius = 14};
  t.listRow = {.title = {15, 700, 0, true},
               .subtitle = {13, 400, 0, false},
               .titleColor = C::navy,
               .subtitleColor = C::grey,
               .icon = C::brandBlue};
  t.fab = {.background = C::teal, .foreground = C::navy, .radius = 18};
  t.accentText = Color::rgb(0xB45309);  // the orange darkened to 4.7:1 on the page
  t.liveText = Color::rgb(0x0F766E);    // the teal darkened to 5.1:1
  t.staleText = Color::rgb(0x5F6673);   // the grey darkened to 5.4:1
  t.alertText = Color::rgb(0xC62828);   // the red darkened to 5.2:1
  t.navigationBar.selected = t.accentText;
  t.divider = Color::rgb(0xE6EDF5);
  // Not fixed for the light theme: the material defaults over this scheme.
  t.progress = {.bar = C::brandBlue, .track = Color::rgb(0xDDE6F1)};
  t.scrollbar = {.thickness = 8, .thumb = C::navy.withAlpha(35)};
  t.selection.background = C::brandBlue.withAlpha(25);
  return t;
}

KavriTheme KavriTheme::dark() {
  KavriTheme t = common(Brightness::dark);
  const Color cardFill = Color::rgb(0x142E52);
  const Color deepSurface = Color::rgb(0x111C33);
  t.scheme = {.primary = Color::rgb(0x60A5FA),
              .onPrimary = C::navy,
              .secondary = C::teal,
              .tertiary = C::gold,
              .surface = C::navy,
              .onSurface = Color::rgb(0xE6EAF2),
              .onSurfaceVariant = C::slate,
              .background = C::navy,
              .outline = C::white.withAlpha(15)};
  t.card.fill = cardFill;
  t.card.border = C::white.withAlpha(12);
  t.filledButton.label = {18, 600, 0, true};
  t.flatButtons.text = Color::rgb(0x5EEAD4);
  t.flatButtons.icon = Color::rgb(0xBFDBFE);
  t.chip.background = Color::rgb(0x1A2742);
  t.navigationBar.background = deepSurface;
  t.navigationBar.unselected = C::slate;
  t.input.fill = cardFill;
  t.input.border = C::white.withAlpha(15);
  t.sheet.background = deepSurface;
  t.progress = {.bar = C::accentOrange, .track = Color::rgb(0x263B61)};
  t.scrollbar = {.thickness = 5, .thumb = C::accentOrange.withAlpha(55)};
  t.selection.background = Color::rgb(0x5E81AC).withAlpha(40);
  // Not fixed for the dark theme: the material defaults over this scheme.
  t.outlinedButton = {
      .foreground = Color::rgb(0x60A5FA), .border = C::white.withAlpha(15), .minHeight = 48, .radius = 20};
  t.dialog = {.background = cardFill, .radius = 28};
  t.menu = {.background = cardFill, .radius = 4};
  t.snackBar = {.background = Color::rgb(0xE6EAF2), .foreground = C::navy, .action = C::brandBlue, .radius = 4};
  t.listRow = {.title = {16, 400, 0.5, false},
               .subtitle = {14, 400, 0.25, false},
               .titleColor = Color::rgb(0xE6EAF2),
               .subtitleColor = C::slate,
               .icon = C::slate};
  t.fab = {.background = Color::rgb(0x1E3A8A), .foreground = Color::rgb(0xDBE6FF), .radius = 16};
  t.accentText = C::accentOrange;
  t.liveText = C::teal;
  t.staleText = C::slate;              // the grey itself reads at 2.8:1 on a card
  t.alertText = Color::rgb(0xF87171);  // the red lightened to 4.9:1 on a card
  t.navigationBar.selected = t.accentText;
  t.divider = C::white.withAlpha(12);
  return t;
}

std::string KavriTheme::css() const { return kavriThemeCss(*this); }

void KavriTheme::installOn(fw::ui::ScreenStyleSheet& styleSheet) const { styleSheet.apply(css(), isDark()); }

}  // namespace app
