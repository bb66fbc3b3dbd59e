#pragma once

#include <gtkmm/listbox.h>

#include <string>

namespace fw::ui {

class ListRow;

// A vertical list of rows without a selection: arrow keys move between rows, Tab leaves
// the list, and activating a ListRow (click, Enter, Space) emits that row's own signal.
class RowList : public Gtk::ListBox {
 public:
  explicit RowList(const std::string& key);

  void append(ListRow& row);

 protected:
  void on_row_activated(Gtk::ListBoxRow* row) override;
};

}  // namespace fw::ui
