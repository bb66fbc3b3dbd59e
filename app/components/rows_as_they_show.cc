#include "components/rows_as_they_show.h"

#include <async/main_loop.h>
#include <gdkmm/frameclock.h>
#include <glibmm/main.h>
#include <ui/release_child.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "components/row_group.h"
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
  built_ = std::min(count_, kFirst);
  target_ = built_;
  // Counted first: rows that resize the view call back here, and find them made.
  if (built_ > 0) add_(0, built_);
  // The rest of the batch, if the view wants it, from the frame after the first on: the
  // first lays out and draws the list as it is.
  if (built_ < count_ && scrollNearsEnd(scroller_.get_vadjustment())) {
    target_ = std::min(count_, kBatch);
    makeLater(true);
  }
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
  makeLater(false);
}

void RowsAsTheyShow::makeLater(bool afterNextFrame) {
  auto making = std::make_shared<bool>(true);
  making_ = making;
  // Made at the start of a frame, before its layout: the rows of one tick are laid out and
  // drawn in the same frame, and no turn of the loop between two frames makes rows.
  scroller_.add_tick_callback([this, making, wait = afterNextFrame](const Glib::RefPtr<Gdk::FrameClock>&) mutable {
    if (!*making) return false;
    return std::exchange(wait, false) || makeSome();
  });
}

bool RowsAsTheyShow::makeSome() {
  if (built_ < target_) {
    const auto until = std::chrono::steady_clock::now() + kSlice;
    do {
      const std::size_t index = built_++;
      add_(index, index + 1);
    } while (built_ < target_ && std::chrono::steady_clock::now() < until);
    // The next frame makes more, or looks at the view once this one has laid the rows out.
    return true;
  }
  // The batch may leave the view as near its end as before. Looked at in the frame that
  // made the last rows, the view would still measure the list without them.
  making_.reset();
  fillToView();
  return false;
}

RowColumn::RowColumn(int spacing) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), spacing_(spacing) {}

RowColumn::~RowColumn() {
  deleting_.disconnect();
  // The handler running now may be a row's own: the rows left go on the next turn.
  for (Gtk::Widget* row : leaving_)
    fw::postToMain([row] {
      if (!row->get_parent()) delete row;
    });
}

void RowColumn::letGo(Gtk::Box& group, Gtk::Widget& row) {
  // gtkmm keeps the managed row alive, off the column, until it is deleted.
  group.remove(row);
  leaving_.push_back(&row);
  if (!deleting_.connected())
    deleting_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &RowColumn::deleteSome), Glib::PRIORITY_DEFAULT_IDLE);
}

bool RowColumn::deleteSome() {
  const std::size_t from = leaving_.size() - std::min(leaving_.size(), kGroup);
  for (std::size_t i = from; i < leaving_.size(); ++i)
    if (!leaving_[i]->get_parent()) delete leaving_[i];
  leaving_.resize(from);
  return !leaving_.empty();
}

void RowColumn::growLater() {
  if (growing_ || groups_.size() >= wanted_) return;
  growing_ = true;
  // Ticks go with the column: the callback cannot outlive it. The frame to come lays out
  // the rows as they are; the groups start with the one after.
  add_tick_callback([this, wait = true](const Glib::RefPtr<Gdk::FrameClock>&) mutable {
    if (std::exchange(wait, false)) return true;
    for (std::size_t i = 0; i < kGroupsAFrame && groups_.size() < wanted_; ++i) addGroup();
    growing_ = groups_.size() < wanted_;
    return growing_;
  });
}

Gtk::Box& RowColumn::addGroup() {
  auto* group = Gtk::make_managed<RowGroup>(spacing_);
  pack_start(*group, Gtk::PACK_SHRINK);
  group->show();
  groups_.push_back(group);
  return *group;
}

void RowColumn::reset(std::size_t count) {
  // The groups stay from one list to the next, only emptied: a new search or filter does
  // not make hundreds of them again.
  for (std::size_t i = 0; i * kGroup < rows_ && i < groups_.size(); ++i) {
    for (Gtk::Widget* row : groups_[i]->get_children()) letGo(*groups_[i], *row);
    groups_[i]->set_margin_top(0);
  }
  rows_ = 0;
  wanted_ = (count + kGroup - 1) / kGroup;
  while (groups_.size() > wanted_) {
    fw::ui::releaseChild(*this, *groups_.back());
    groups_.pop_back();
  }
  groups_.reserve(wanted_);
  // The first group at once, for the first rows; the others on the coming frames.
  if (groups_.empty() && wanted_ > 0) addGroup();
  growLater();
}

void RowColumn::append(Gtk::Widget& row) {
  const std::size_t at = rows_ / kGroup;
  Gtk::Box& group = at < groups_.size() ? *groups_[at] : addGroup();
  // An empty group takes no room: the space before a group comes with its first row.
  if (rows_ % kGroup == 0 && at > 0) group.set_margin_top(spacing_);
  group.pack_start(row, Gtk::PACK_SHRINK);
  ++rows_;
}

// The places of a group whose row changes, when the group keeps its length; none when it
// is to be emptied and filled again (its length changes).
std::optional<std::vector<std::size_t>> RowColumn::placesToChange(const std::vector<Gtk::Widget*>& held,
                                                                  const std::vector<Gtk::Widget*>& slice) {
  if (held.size() != slice.size()) return std::nullopt;
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < held.size(); ++i)
    if (held[i] != slice[i]) places.push_back(i);
  return places;
}

void RowColumn::arrange(const std::vector<Gtk::Widget*>& rows, std::size_t count) {
  const std::size_t needed = (std::max(count, rows.size()) + kGroup - 1) / kGroup;
  // The groups that hold rows are made now, the others on the coming frames.
  const std::size_t holding = (rows.size() + kGroup - 1) / kGroup;
  auto sliceOf = [&](std::size_t group) {
    const std::size_t begin = std::min(rows.size(), group * kGroup);
    return std::vector<Gtk::Widget*>(rows.begin() + begin, rows.begin() + std::min(rows.size(), begin + kGroup));
  };
  const std::set<Gtk::Widget*> wanted(rows.begin(), rows.end());
  auto takeOut = [&](Gtk::Box& group, Gtk::Widget& child) {
    if (wanted.count(&child))
      group.remove(child);  // kept alive by gtkmm until it goes in again below
    else
      letGo(group, child);
  };
  // First every row that leaves its place is taken out, then the places are filled: a row
  // may move to a group before or after its own. A group of the same length changes only
  // the places whose row changed, so that the rows staying (one truck's card remade among
  // twenty-five, say) are not taken out and styled again; another length empties it.
  std::vector<std::optional<std::vector<std::size_t>>> changes(groups_.size());
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const std::vector<Gtk::Widget*> held = groups_[g]->get_children();
    const std::vector<Gtk::Widget*> slice = g < needed ? sliceOf(g) : std::vector<Gtk::Widget*>{};
    changes[g] = placesToChange(held, slice);
    if (changes[g]) {
      for (std::size_t i : *changes[g]) takeOut(*groups_[g], *held[i]);
    } else {
      for (Gtk::Widget* child : held) takeOut(*groups_[g], *child);
    }
  }
  while (groups_.size() > needed) {
    fw::ui::releaseChild(*this, *groups_.back());
    groups_.pop_back();
  }
  changes.resize(groups_.size());
  while (groups_.size() < holding) {
    addGroup();
    changes.push_back(std::nullopt);
  }
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const std::vector<Gtk::Widget*> slice = sliceOf(g);
    if (changes[g]) {
      // Each place in turn: those before it hold their rows already.
      for (std::size_t i : *changes[g]) {
        groups_[g]->pack_start(*slice[i], Gtk::PACK_SHRINK);
        groups_[g]->reorder_child(*slice[i], static_cast<int>(i));
      }
      continue;
    }
    groups_[g]->set_margin_top(g > 0 && !slice.empty() ? spacing_ : 0);
    for (Gtk::Widget* row : slice) groups_[g]->pack_start(*row, Gtk::PACK_SHRINK);
  }
  rows_ = rows.size();
  wanted_ = needed;
  growLater();
}

}  // namespace app
