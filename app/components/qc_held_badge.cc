/*
 * Puts the badge together once, in the constructor: the text is looked up there for the given
 * language and does not follow a later change.
 */
#include "components/qc_held_badge.h"

#include <ui/color.h>
#include <ui/lucide.h>

#include "components/fixed_style.h"
#include "base/i18n/tr.h"
#include "data/lab/time_limit_state.h"

namespace app {

QcHeldBadge::QcHeldBadge(std::string_view language)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4), icon_(fw::ui::lucide::hand), label_(tr("qcHeld", language)) {
  set_name(kKey);
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  // The mask leaves the 24 bits of red, green and blue and drops any bits above them.
  const std::string red = fw::ui::Color::rgb(kTimeLimitRed & 0xFFFFFF).css();
  applyFixedStyle(*this, "* { background-color: " + red + "; border-radius: 6px; padding: 2px 6px; }");
  applyFixedStyle(label_, "* { color: #FFFFFF; font-weight: 800; font-size: 11px; }");
  applyFixedStyle(icon_, "* { color: #FFFFFF; font-size: 12px; }");
  pack_start(icon_, Gtk::PACK_SHRINK);
  pack_start(label_, Gtk::PACK_SHRINK);
  show_all_children();
}

}  // namespace app
