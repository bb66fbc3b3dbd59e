#pragma once

#include <ui/color.h>

#include <string>
#include <vector>

namespace fw::ui {
class ScreenStyleSheet;
}

namespace app {

// One application theme as a plain value: its colour scheme, type scale and the shapes of
// the shared components. css() turns it into the style sheet that GTK applies; that sheet
// also carries the operations overlay (see OpsDark), scoped to the subtrees that install it.
//
// The fonts are named by their real family names as fontconfig reports them: the bundled
// font assets SourceSans3, IBMPlexSansArabic and LucideIcons are the families
// "Source Sans 3", "IBM Plex Sans Arabic" and "lucide"; Inter comes from the system's
// fonts-inter package as "Inter".
struct KavriTheme {
  using Color = fw::ui::Color;

  enum class Brightness { light, dark };

  struct TextStyle {
    int size = 14;  // logical pixels
    int weight = 400;
    double letterSpacing = 0;  // logical pixels
    bool heading = false;      // drawn in the heading family rather than the body family
  };

  struct Scheme {
    Color primary, onPrimary, secondary, tertiary, surface, onSurface, onSurfaceVariant, background, outline;
  };
  struct Fonts {
    std::vector<std::string> body, heading;
    std::string icons;
  };
  struct Typography {
    TextStyle displayLarge, displayMedium, displaySmall, headlineLarge, headlineMedium, headlineSmall, titleLarge,
        titleMedium, titleSmall, bodyLarge, bodyMedium, bodySmall, labelLarge, labelMedium, labelSmall;
  };
  struct AppBar {
    Color background, foreground;
    int height;
    TextStyle title;
  };
  struct Card {
    Color fill, border;
    int radius;
  };
  struct FilledButton {
    Color background, foreground;
    int minHeight, radius;
    TextStyle label;
  };
  struct FlatButtons {  // text and icon buttons
    int radius, textMinWidth, textMinHeight, iconMinSize;
    Color text, icon;
  };
  struct OutlinedButton {
    Color foreground, border;
    int minHeight, radius;
  };
  struct Chip {
    int radius, labelWeight;
    Color background, selected;
  };
  struct NavigationBar {
    Color background, indicator, selected, unselected;
    int labelSize, selectedWeight, unselectedWeight, iconSize;
  };
  struct Input {
    Color fill, border, focusBorder;
    int radius, borderWidth, focusBorderWidth;
  };
  struct Surface {  // bottom sheet, dialog, popup menu
    Color background;
    int radius;
  };
  struct SnackBar {
    Color background, foreground, action;
    int radius;
  };
  struct ListRow {
    TextStyle title, subtitle;
    Color titleColor, subtitleColor, icon;
  };
  struct Fab {
    Color background, foreground;
    int radius;
  };
  struct Progress {
    Color bar, track;
  };
  struct Scrollbar {
    int thickness;
    Color thumb;
  };
  struct Selection {
    Color caret, background;
  };

  Brightness brightness = Brightness::dark;
  Scheme scheme;
  Fonts fonts;
  Typography type;
  AppBar appBar;
  Card card;
  FilledButton filledButton;
  FlatButtons flatButtons;
  OutlinedButton outlinedButton;
  Chip chip;
  NavigationBar navigationBar;
  Input input;
  Surface sheet, dialog, menu;
  SnackBar snackBar;
  ListRow listRow;
  Fab fab;
  // The accent as text on the page (a chosen tab): the orange itself where it reads,
  // a darker one on light surfaces.
  Color accentText;
  // The other meaning colours (live, stale, alert) as text on the page and on cards: each
  // a shade of its colour that reads at 4.5:1 on this theme's surfaces.
  Color liveText, staleText, alertText;
  Color divider;
  Progress progress;
  Scrollbar scrollbar;
  Selection selection;

  // A new value on every call.
  static KavriTheme light();
  static KavriTheme dark();

  bool isDark() const { return brightness == Brightness::dark; }
  // The whole style sheet of this theme, operations overlay included.
  std::string css() const;
  // Installs this theme in `styleSheet`, replacing whatever theme it held.
  void installOn(fw::ui::ScreenStyleSheet& styleSheet) const;
};

}  // namespace app
