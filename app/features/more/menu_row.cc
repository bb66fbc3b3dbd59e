/*
 * Builds one menu button from an entry, with a label that takes the spare width between glyph and
 * chevron. It connects no click handler and does not look at the entry's visible flag; both are
 * left to whoever creates the row.
 */
#include "features/more/menu_row.h"

#include <ui/lucide.h>

#include "components/fixed_style.h"
#include "components/theme/kavri_colors.h"

namespace app::more {

MenuRow::MenuRow(const MenuEntry& entry, const std::string& label)
    : route_(entry.route), icon_(entry.glyph), label_(label), chevron_(fw::ui::lucide::chevronRight) {
  set_name("more-row-" + route_);
  set_relief(Gtk::RELIEF_NONE);
  label_.set_name("more-text-" + route_);
  label_.set_xalign(0);
  label_.set_line_wrap(true);
  // Glyph and label share this colour, while the chevron stays grey in highlighted rows too.
  const std::string colour = entry.highlighted ? KavriColors::accentOrange.css() : std::string("#E2E8F0");
  applyFixedStyle(icon_, "* { color: " + colour + "; font-size: 20px; }");
  applyFixedStyle(label_, "* { color: " + colour + "; font-weight: " + (entry.highlighted ? "700" : "500") + "; }");
  applyFixedStyle(chevron_, "* { color: #64748B; }");
  row_.set_margin_top(6);
  row_.set_margin_bottom(6);
  row_.pack_start(icon_, Gtk::PACK_SHRINK);
  row_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  row_.pack_end(chevron_, Gtk::PACK_SHRINK);
  add(row_);
  row_.show_all();
}

}  // namespace app::more
