#pragma once

#include <gtkmm/listbox.h>
#include <gtkmm/listboxrow.h>
#include <ui/find_widget.h>

#include <string>

namespace production_test {

// How many built rows of the lazy list `key` under `root` show a divider above them; -1
// when the list is missing, the first row has a header, or a header is no divider.
inline int shownDividers(Gtk::Widget& root, const std::string& key) {
  auto* list = fw::ui::findWidgetAs<Gtk::ListBox>(root, key + "-rows");
  if (!list) return -1;
  int dividers = 0;
  bool first = true;
  for (Gtk::Widget* child : list->get_children()) {
    auto* row = dynamic_cast<Gtk::ListBoxRow*>(child);
    if (!row) continue;
    Gtk::Widget* header = row->get_header();
    if (header && (first || header->get_name() != key + "-divider")) return -1;
    if (header && header->get_visible()) ++dividers;
    first = false;
  }
  return dividers;
}

}  // namespace production_test
