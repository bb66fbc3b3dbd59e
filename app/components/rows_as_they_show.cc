#include "components/rows_as_they_show.h"

#include <glibmm/main.h>

#include <algorithm>
#include <utility>

#include "components/scroll_nears_end.h"

namespace app {

RowsAsTheyShow::RowsAsTheyShow(Gtk::ScrolledWindow& scroller, AddRows add) : scroller_(scroller), add_(std::move(add)) {
  moved_ = scroller_.get_vadjustment()->signal_value_changed().connect([this] { fillToView(); });
  resized_ = scroller_.get_vadjustment()->signal_changed().connect([this] { fillToView(); });
}

RowsAsTheyShow::~RowsAsTheyShow() {
  making_.disconnect();
  moved_.disconnect();
  resized_.disconnect();
}

void RowsAsTheyShow::restart(std::size_t count) {
  making_.disconnect();
  count_ = count;
  built_ = std::min(count_, kBatch);
  target_ = built_;
  // Counted first: rows that resize the view call back here, and find them made.
  if (built_ > 0) add_(0, built_);
}

void RowsAsTheyShow::fillToView() {
  if (making_.connected() || built_ >= count_ || !scrollNearsEnd(scroller_.get_vadjustment())) return;
  target_ = std::min(count_, built_ + kBatch);
  // Below the redraws' priority: a frame that is due is drawn first.
  making_ = Glib::signal_idle().connect([this] { return makeSome(); }, Glib::PRIORITY_DEFAULT_IDLE);
}

bool RowsAsTheyShow::makeSome() {
  const auto until = std::chrono::steady_clock::now() + kSlice;
  do {
    const std::size_t index = built_++;
    add_(index, index + 1);
  } while (built_ < target_ && std::chrono::steady_clock::now() < until);
  if (built_ < target_) return true;
  making_.disconnect();
  // The batch may leave the view as near its end as before.
  fillToView();
  return false;
}

}  // namespace app
