#pragma once

#include <gtkmm/scrolledwindow.h>
#include <sigc++/connection.h>

#include <chrono>
#include <cstddef>
#include <functional>

namespace app {

// Makes the rows of a long list as the list scrolls towards them: the first batch at
// once, the next each time the view comes within a page of its end (scrollNearsEnd), so
// that a list of thousands opens, and scrolls, with about a screenful of rows made. A
// later batch is made while the loop is idle, a few rows at a time (kSlice), so that no
// frame waits for a whole batch. The caller adds the rows, in order, to its own column.
// Its handlers on the scroller and the loop go with it.
class RowsAsTheyShow {
 public:
  static constexpr std::size_t kBatch = 30;
  // How long one turn of the loop makes rows for (at least one row a turn).
  static constexpr std::chrono::milliseconds kSlice{4};

  // `add(begin, end)` makes and shows the rows of indexes begin to end - 1.
  using AddRows = std::function<void(std::size_t begin, std::size_t end)>;

  RowsAsTheyShow(Gtk::ScrolledWindow& scroller, AddRows add);
  ~RowsAsTheyShow();
  RowsAsTheyShow(const RowsAsTheyShow&) = delete;
  RowsAsTheyShow& operator=(const RowsAsTheyShow&) = delete;

  // Starts again with `count` rows, none of them made (the caller has emptied its
  // column), and makes the first batch.
  void restart(std::size_t count);
  std::size_t built() const { return built_; }
  std::size_t count() const { return count_; }
  // Starts making the next batch when the view is within a page of the end.
  void fillToView();

 private:
  bool makeSome();

  Gtk::ScrolledWindow& scroller_;
  AddRows add_;
  std::size_t count_ = 0;
  std::size_t built_ = 0;
  std::size_t target_ = 0;  // where the batch being made ends
  sigc::connection making_;
  sigc::connection moved_;
  sigc::connection resized_;
};

}  // namespace app
