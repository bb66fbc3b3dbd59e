#include "features/production/lazy_rows.h"

#include <gtkmm/separator.h>
#include <ui/list_row.h>

#include <algorithm>
#include <utility>

#include "components/scroll_nears_end.h"

namespace app {

LazyRows::LazyRows(const std::string& key, std::size_t count, std::function<fw::ui::ListRow*(std::size_t)> row,
                   Gtk::Widget* header)
    : key_(key), count_(count), row_(std::move(row)), rows_(key + "-rows") {
  set_name(key);
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_vexpand(true);
  if (header) column_.pack_start(*header, Gtk::PACK_SHRINK);
  column_.pack_start(rows_, Gtk::PACK_SHRINK);
  add(column_);
  buildMore();
  get_vadjustment()->signal_value_changed().connect([this] { fillToView(); });
  get_vadjustment()->signal_changed().connect([this] { fillToView(); });
}

void LazyRows::divideRows() {
  // The list asks for a row's header whenever the row or the one before it changes, so a
  // row appended later gets its divider too; the first row has none.
  rows_.set_header_func([divider = key_ + "-divider"](Gtk::ListBoxRow* row, Gtk::ListBoxRow* before) {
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

void LazyRows::fillToView() {
  if (built_ < count_ && scrollNearsEnd(get_vadjustment())) buildMore();
}

void LazyRows::buildMore() {
  const std::size_t end = std::min(count_, built_ + kBatch);
  for (; built_ < end; ++built_) rows_.append(*row_(built_));
  rows_.show_all();
}

}  // namespace app
