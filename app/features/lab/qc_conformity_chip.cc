/*
 * Turns one conformity string into a styled label: text and colour are looked up from the same
 * value, and the text, tint and border colours all derive from colour_.
 */
#include "features/lab/qc_conformity_chip.h"

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/lab/qc_text.h"

namespace app {

QcConformityChip::QcConformityChip(std::string_view conformity, std::string_view language)
    : Gtk::Label(tr(qcConformityLabel(conformity), language)),
      colour_(fw::ui::Color::rgb(qcConformityColor(conformity))) {
  // The raw value is used here, so the name does not change with the language.
  set_name("qc-conformity-" + std::string(conformity));
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  applyFixedStyle(*this, "* { color: " + colour_.css() + "; background-color: " + colour_.withAlpha(14).css() +
                             "; border: 1px solid " + colour_.withAlpha(50).css() +
                             "; border-radius: 999px; padding: 2px 8px; font-size: 11px; font-weight: 700; }");
}

}  // namespace app
