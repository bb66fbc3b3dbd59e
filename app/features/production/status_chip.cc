/*
 * Draws the label inside a rounded border tinted from its own text colour; start alignment on both
 * axes keeps a parent from stretching it.
 */
#include "features/production/status_chip.h"

#include "components/fixed_style.h"

namespace app {

StatusChip::StatusChip(const Glib::ustring& label) : Gtk::Label(label) {
  set_name("status-chip");
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_START);
  set_margin_top(6);
  applyFixedStyle(*this,
                  "* { border: 1px solid alpha(currentColor, 0.4); border-radius: 8px; padding: 1px 6px; "
                  "font-size: 11px; }");
}

}  // namespace app
