/*
 * Builds a list without selection and forwards each row's activation to the row itself.
 */
#include "ui/row_list.h"

#include "ui/list_row.h"
#include "ui/style_class.h"

namespace fw::ui {

RowList::RowList(const std::string& key) {
  set_name(key);
  get_style_context()->add_class(style::rowList);
  set_selection_mode(Gtk::SELECTION_NONE);
  set_activate_on_single_click(true);
}

void RowList::append(ListRow& row) {
  // The qualified name matters: a plain append(row) would call this method again without end.
  Gtk::ListBox::append(row);
  row.show();
}

void RowList::on_row_activated(Gtk::ListBoxRow* row) {
  Gtk::ListBox::on_row_activated(row);
  // Rows of other types are skipped.
  if (auto* listRow = dynamic_cast<ListRow*>(row)) listRow->signalActivated_.emit();
}

}  // namespace fw::ui
