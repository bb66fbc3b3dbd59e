/*
 * Runs inserted text through the filter before Gtk::Entry stores it.
 */
#include "ui/filtered_entry.h"

namespace fw::ui {

void FilteredEntry::on_insert_text(const Glib::ustring& text, int* position) {
  if (!filter_) {
    Gtk::Entry::on_insert_text(text, position);
    return;
  }
  const Glib::ustring kept = filter_(get_text(), position ? *position : 0, text);
  if (kept.empty()) {
    // An insertion that was empty to begin with stays silent.
    if (!text.empty()) error_bell();
    return;
  }
  Gtk::Entry::on_insert_text(kept, position);
}

}  // namespace fw::ui
