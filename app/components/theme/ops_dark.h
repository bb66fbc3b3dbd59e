#pragma once

#include <gtkmm/widget.h>
#include <ui/color.h>

#include <string>

#include "components/theme/kavri_theme.h"

namespace app {

// The operations overlay that sheets, dialogs and many screens put around their content:
// a darker slate surface with orange actions. It is not a theme of its own: installed on
// a subtree, its rules override the listed settings of whatever theme surrounds it and
// leave everything else as that theme has it, so it follows a change of theme.
struct OpsDark {
  using Color = fw::ui::Color;

  static constexpr char styleClass[] = "ops-dark";

  Color primary, secondary, surface, onSurface, onSurfaceVariant;
  Color cardFill, cardBorder;
  int cardRadius;
  Color textButton, outlinedForeground, outlinedBorder, icon;
  Color chipSelected, chipBorder;
  Color toggleSelected, checkBorder, checkMark, radioUnselected;
  double checkBorderWidth;
  Color segmentSelected, segmentSelectedLabel, segmentFill, segmentLabel, segmentBorder;
  Color inputFill, inputLabel, inputIcons, inputBorder, inputFocusBorder;
  int inputRadius, inputBorderWidth, inputFocusBorderWidth;
  Color divider;
  Color fabBackground, fabForeground;
  Color listIcon, listTitle, listSubtitle;
  KavriTheme::TextStyle listTitleStyle, listSubtitleStyle;

  static OpsDark values();

  // The overrides as rules scoped to the overlay's subtrees, written against the fonts
  // of the ambient theme.
  std::string css(const KavriTheme& ambient) const;
};

// Installs the operations overlay on `subtree`: its root and everything inside.
void opsDark(Gtk::Widget& subtree);

}  // namespace app
