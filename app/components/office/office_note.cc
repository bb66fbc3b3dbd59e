/*
 * Builds a grey row of an icon and a wrapping text, complete once constructed.
 */
#include "components/office/office_note.h"

#include <gtkmm/label.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "components/fixed_style.h"

namespace app::office {

OfficeNote::OfficeNote(const std::string& text, char32_t glyph) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6) {
  set_name("office-note");
  set_margin_top(8);
  // A zero glyph, the default, stands for the information sign.
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(glyph ? glyph : fw::ui::lucide::info);
  applyFixedStyle(icon, "label { color: #6B7280; font-size: 16px; }");
  // Holds the icon at the top, beside the first line, when the text wraps over several.
  icon.set_valign(Gtk::ALIGN_START);
  auto& note = *Gtk::make_managed<Gtk::Label>(text);
  note.set_name("office-note-text");
  note.set_xalign(0);
  note.set_line_wrap(true);
  applyFixedStyle(note, "label { color: #6B7280; font-size: 13px; }");
  pack_start(icon, Gtk::PACK_SHRINK);
  pack_start(note, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
}

}  // namespace app::office
