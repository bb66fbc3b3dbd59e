/*
 * Builds the chip's whole look as one style at construction, from a single colour at three
 * opacities.
 */
#include "components/ops_chip.h"

#include "components/fixed_style.h"

namespace app {

namespace {
// Independent of fillPercent: a chip filled at 12 has the same edge as one filled at 16.
constexpr int kEdgePercent = 45;
}  // namespace

OpsChip::OpsChip(const Glib::ustring& text, fw::ui::Color colour, int fillPercent)
    : Gtk::Label(text), colour_(colour) {
  set_name(kKey);
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  applyFixedStyle(*this, "* { color: " + colour.css() + "; background-color: " + colour.withAlpha(fillPercent).css() +
                             "; border: 1px solid " + colour.withAlpha(kEdgePercent).css() +
                             "; border-radius: 999px; padding: 3px 8px; font-size: 11px; font-weight: 700; }");
}

}  // namespace app
