/*
 * Draws a state label as a coloured pill. The constructor looks up a text and background pair for
 * the state and puts both into one style, so the colours stay those of the state given at
 * construction.
 */
#include "features/home/dashboard_status_chip.h"

#include <ui/color.h>

#include "components/fixed_style.h"

namespace app {

namespace {

struct ChipColours {
  fw::ui::Color text;
  fw::ui::Color background;
};

ChipColours coloursOf(DashboardChip kind) {
  using fw::ui::Color;
  switch (kind) {
    case DashboardChip::moving:
      return {Color::rgb(0x5EEAD4), Color::rgb(0x00B8A9).withAlpha(15)};
    case DashboardChip::stopped:
      return {Color::rgb(0x16A34A), Color::rgb(0x16A34A).withAlpha(12)};
    case DashboardChip::offline:
      break;
  }
  // Reached by offline through its break, and by a value outside the cases, so the function
  // returns a pair for any input.
  return {Color::rgb(0x6B7280), Color::rgb(0x6B7280).withAlpha(12)};
}

}  // namespace

DashboardStatusChip::DashboardStatusChip(const Glib::ustring& label, DashboardChip kind)
    : Gtk::Label(label), kind_(kind) {
  const ChipColours colours = coloursOf(kind);
  set_valign(Gtk::ALIGN_CENTER);
  applyFixedStyle(*this, "* { color: " + colours.text.css() + "; background-color: " + colours.background.css() +
                             "; border-radius: 12px; padding: 3px 10px; font-size: 10pt; font-weight: 700; }");
}

}  // namespace app
