#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/row_list.h>

#include <cstddef>
#include <functional>
#include <string>

#include "components/rows_as_they_show.h"

namespace fw::ui {
class ListRow;
}

namespace app {

// A scrolling list whose rows are built as they come into view: the first batch at once,
// the next one each time the view comes within a page of the end. `header`, when given,
// scrolls above the rows. Widget names: <key> (the scroller), <key>-rows (the list),
// <key>-divider (each divider, when asked for).
class LazyRows : public Gtk::ScrolledWindow {
 public:
  static constexpr std::size_t kBatch = RowsAsTheyShow::kBatch;

  // `row` builds the row of an index as a managed widget.
  LazyRows(const std::string& key, std::size_t count, std::function<fw::ui::ListRow*(std::size_t index)> row,
           Gtk::Widget* header = nullptr);

  std::size_t built() const { return rows_.built(); }
  // Puts a thin divider (<key>-divider) between every two rows, the rows of later batches
  // too; a list that is not asked keeps its rows undivided.
  void divideRows();
  // Builds the next batch when the view is within a page of the end.
  void fillToView();

 private:
  std::string key_;
  std::function<fw::ui::ListRow*(std::size_t)> row_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 8};
  fw::ui::RowList list_;
  RowsAsTheyShow rows_;
};

}  // namespace app
