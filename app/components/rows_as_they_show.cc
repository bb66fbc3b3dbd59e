#include "components/rows_as_they_show.h"

#include <gdkmm/frameclock.h>
#include <ui/release_child.h>

#include <algorithm>
#include <set>
#include <utility>

#include "components/scroll_nears_end.h"

namespace app {

RowsAsTheyShow::RowsAsTheyShow(Gtk::ScrolledWindow& scroller, AddRows add) : scroller_(scroller), add_(std::move(add)) {
  moved_ = scroller_.get_vadjustment()->signal_value_changed().connect([this] { fillToView(); });
  resized_ = scroller_.get_vadjustment()->signal_changed().connect([this] { fillToView(); });
}

RowsAsTheyShow::~RowsAsTheyShow() {
  stopMaking();
  moved_.disconnect();
  resized_.disconnect();
}

void RowsAsTheyShow::stopMaking() {
  if (making_) *making_ = false;
  making_.reset();
}

void RowsAsTheyShow::restart(std::size_t count) {
  stopMaking();
  count_ = count;
  built_ = std::min(count_, kBatch);
  target_ = built_;
  // Counted first: rows that resize the view call back here, and find them made.
  if (built_ > 0) add_(0, built_);
}

void RowsAsTheyShow::carryOn(std::size_t count, std::size_t built) {
  stopMaking();
  count_ = count;
  built_ = std::min(count_, built);
  target_ = built_;
  fillToView();
}

void RowsAsTheyShow::fillToView() {
  if (making_ || built_ >= count_ || !scrollNearsEnd(scroller_.get_vadjustment())) return;
  target_ = std::min(count_, built_ + kBatch);
  auto making = std::make_shared<bool>(true);
  making_ = making;
  // Made at the start of a frame, before its layout: the rows of one tick are laid out and
  // drawn in the same frame, and no turn of the loop between two frames makes rows.
  scroller_.add_tick_callback([this, making](const Glib::RefPtr<Gdk::FrameClock>&) {
    return *making && makeSome();
  });
}

bool RowsAsTheyShow::makeSome() {
  const auto until = std::chrono::steady_clock::now() + kSlice;
  do {
    const std::size_t index = built_++;
    add_(index, index + 1);
  } while (built_ < target_ && std::chrono::steady_clock::now() < until);
  if (built_ < target_) return true;
  making_.reset();
  // The batch may leave the view as near its end as before.
  fillToView();
  return false;
}

RowColumn::RowColumn(int spacing) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), spacing_(spacing) {}

Gtk::Box& RowColumn::addGroup() {
  auto* group = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, spacing_);
  pack_start(*group, Gtk::PACK_SHRINK);
  group->show();
  groups_.push_back(group);
  return *group;
}

void RowColumn::reset(std::size_t count) {
  // The groups stay from one list to the next, only emptied: a new search or filter does
  // not make hundreds of them again.
  for (std::size_t i = 0; i * kGroup < rows_ && i < groups_.size(); ++i) {
    fw::ui::releaseChildren(*groups_[i]);
    groups_[i]->set_margin_top(0);
  }
  rows_ = 0;
  const std::size_t needed = (count + kGroup - 1) / kGroup;
  while (groups_.size() > needed) {
    fw::ui::releaseChild(*this, *groups_.back());
    groups_.pop_back();
  }
  groups_.reserve(needed);
  while (groups_.size() < needed) addGroup();
}

void RowColumn::append(Gtk::Widget& row) {
  const std::size_t at = rows_ / kGroup;
  Gtk::Box& group = at < groups_.size() ? *groups_[at] : addGroup();
  // An empty group takes no room: the space before a group comes with its first row.
  if (rows_ % kGroup == 0 && at > 0) group.set_margin_top(spacing_);
  group.pack_start(row, Gtk::PACK_SHRINK);
  ++rows_;
}

void RowColumn::arrange(const std::vector<Gtk::Widget*>& rows, std::size_t count) {
  const std::size_t needed = (std::max(count, rows.size()) + kGroup - 1) / kGroup;
  auto sliceOf = [&](std::size_t group) {
    const std::size_t begin = std::min(rows.size(), group * kGroup);
    return std::vector<Gtk::Widget*>(rows.begin() + begin, rows.begin() + std::min(rows.size(), begin + kGroup));
  };
  // First every group that changes is emptied, then filled: a row may move to a group
  // before or after its own.
  const std::set<Gtk::Widget*> wanted(rows.begin(), rows.end());
  std::vector<bool> changed(groups_.size(), false);
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const std::vector<Gtk::Widget*> held = groups_[g]->get_children();
    if (g < needed && held == sliceOf(g)) continue;
    changed[g] = true;
    for (Gtk::Widget* child : held) {
      if (wanted.count(child))
        groups_[g]->remove(*child);  // kept alive by gtkmm until it goes in again below
      else
        fw::ui::releaseChild(*groups_[g], *child);
    }
  }
  while (groups_.size() > needed) {
    fw::ui::releaseChild(*this, *groups_.back());
    groups_.pop_back();
  }
  changed.resize(groups_.size());
  while (groups_.size() < needed) {
    addGroup();
    changed.push_back(true);
  }
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    if (!changed[g]) continue;
    const std::vector<Gtk::Widget*> slice = sliceOf(g);
    groups_[g]->set_margin_top(g > 0 && !slice.empty() ? spacing_ : 0);
    for (Gtk::Widget* row : slice) groups_[g]->pack_start(*row, Gtk::PACK_SHRINK);
  }
  rows_ = rows.size();
}

}  // namespace app
