#include "features/production/lazy_rows.h"

#include <gtkmm/separator.h>
#include <ui/list_row.h>

#include <utility>

namespace app {

LazyRows::LazyRows(const std::string& key, std::size_t count, std::function<fw::ui::ListRow*(std::size_t)> row,
                   Gtk::Widget* header)
    : key_(key),
      row_(std::move(row)),
      list_(key + "-rows"),
      rows_(*this, [this](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) list_.append(*row_(i));
        list_.show_all();
      }) {
  set_name(key);
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_vexpand(true);
  if (header) column_.pack_start(*header, Gtk::PACK_SHRINK);
  column_.pack_start(list_, Gtk::PACK_SHRINK);
  add(column_);
  rows_.restart(count);
}

void LazyRows::divideRows() {
  // The list asks for a row's header whenever the row or the one before it changes, so a
  // row appended later gets its divider too; the first row has none.
  list_.set_header_func([divider = key_ + "-divider"](Gtk::ListBoxRow* row, Gtk::ListBoxRow* before) {
    if (!before) {
      row->unset_header();
      return;
    }
    if (row->get_header()) return;
    auto& line = *Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL);
    line.set_name(divider);
    line.show();
    row->set_header(line);
  });
}

void LazyRows::fillToView() { rows_.fillToView(); }

}  // namespace app
