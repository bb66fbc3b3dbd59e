/*
 * Expands the icon table into a list built on the first all() call, and turns code points into
 * text.
 */
#include "ui/lucide.h"

namespace fw::ui::lucide {

const std::vector<Entry>& all() {
#define FW_UI_LUCIDE_ENTRY(id, name, glyph, code) Entry{name, glyph, code},
  static const std::vector<Entry> entries{FW_UI_LUCIDE_ICONS(FW_UI_LUCIDE_ENTRY)};
#undef FW_UI_LUCIDE_ENTRY
  return entries;
}

Glib::ustring text(char32_t code) { return Glib::ustring(1, static_cast<gunichar>(code)); }

}  // namespace fw::ui::lucide
