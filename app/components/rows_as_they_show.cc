#include "components/rows_as_they_show.h"

#include <algorithm>
#include <utility>

#include "components/scroll_nears_end.h"

namespace app {

RowsAsTheyShow::RowsAsTheyShow(Gtk::ScrolledWindow& scroller, AddRows add) : scroller_(scroller), add_(std::move(add)) {
  moved_ = scroller_.get_vadjustment()->signal_value_changed().connect([this] { fillToView(); });
  resized_ = scroller_.get_vadjustment()->signal_changed().connect([this] { fillToView(); });
}

RowsAsTheyShow::~RowsAsTheyShow() {
  moved_.disconnect();
  resized_.disconnect();
}

void RowsAsTheyShow::restart(std::size_t count) {
  count_ = count;
  built_ = 0;
  addBatch();
}

void RowsAsTheyShow::fillToView() {
  if (built_ < count_ && scrollNearsEnd(scroller_.get_vadjustment())) addBatch();
}

void RowsAsTheyShow::addBatch() {
  const std::size_t begin = built_;
  const std::size_t end = std::min(count_, built_ + kBatch);
  if (begin == end) return;
  // Counted first: rows that resize the view call back here, and find them made.
  built_ = end;
  add_(begin, end);
}

}  // namespace app
