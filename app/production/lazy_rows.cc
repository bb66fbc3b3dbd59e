#include "production/lazy_rows.h"

#include <ui/list_row.h>

#include <algorithm>
#include <utility>

namespace app {

LazyRows::LazyRows(const std::string& key, std::size_t count, std::function<fw::ui::ListRow*(std::size_t)> row,
                   Gtk::Widget* header)
    : count_(count), row_(std::move(row)), rows_(key + "-rows") {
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

void LazyRows::fillToView() {
  const auto adjustment = get_vadjustment();
  // Before the first allocation there is no page to fill.
  if (built_ < count_ && adjustment->get_page_size() > 0 &&
      adjustment->get_value() + 2 * adjustment->get_page_size() >= adjustment->get_upper())
    buildMore();
}

void LazyRows::buildMore() {
  const std::size_t end = std::min(count_, built_ + kBatch);
  for (; built_ < end; ++built_) rows_.append(*row_(built_));
  rows_.show_all();
}

}  // namespace app
