#pragma once

#include <gtkmm/entry.h>

namespace app {

// Puts one glyph of the icon font at an end of `entry` (the start for GTK_ENTRY_ICON_PRIMARY),
// drawn in the entry's own text colour at the size of its text.
void setEntryGlyph(Gtk::Entry& entry, Gtk::EntryIconPosition position, char32_t glyph);

}  // namespace app
