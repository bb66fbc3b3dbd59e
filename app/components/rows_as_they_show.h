#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/connection.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

// Makes the rows of a long list as the list scrolls towards them: the first screenful at
// once (kFirst), the rest of the first batch from the next frame on, the next batch each
// time the view comes within a page of its end (scrollNearsEnd), so
// that a list of thousands opens, and scrolls, with about a screenful of rows made. A
// later batch is made a few rows a frame, at the start of the frame that lays them out
// and draws them (a tick of the scroller's frame clock), for at most kSlice a frame: the
// frame's own layout of the new rows takes about as long again, and the whole stays
// within the frame's 16 ms. The caller adds the rows, in order, to its own column. Its
// handlers on the scroller and the frame clock go with it.
class RowsAsTheyShow {
 public:
  static constexpr std::size_t kBatch = 30;
  // How many rows a new list makes at once, before its first frame: about a screenful.
  static constexpr std::size_t kFirst = 8;
  // How long one frame makes rows for (at least one row a frame).
  static constexpr std::chrono::microseconds kSlice{1500};

  // `add(begin, end)` makes and shows the rows of indexes begin to end - 1.
  using AddRows = std::function<void(std::size_t begin, std::size_t end)>;

  RowsAsTheyShow(Gtk::ScrolledWindow& scroller, AddRows add);
  ~RowsAsTheyShow();
  RowsAsTheyShow(const RowsAsTheyShow&) = delete;
  RowsAsTheyShow& operator=(const RowsAsTheyShow&) = delete;

  // Starts again with `count` rows, none of them made (the caller has emptied its
  // column), and makes the first kFirst; a batch still being made is dropped.
  void restart(std::size_t count);
  // Goes on with `count` rows of which the first `built` are in the caller's column (kept
  // from before or made anew by the caller); a batch still being made is dropped, and the
  // next is made as the view nears the end.
  void carryOn(std::size_t count, std::size_t built);
  std::size_t built() const { return built_; }
  std::size_t count() const { return count_; }
  // Starts making the next batch when the view is within a page of the end.
  void fillToView();

 private:
  bool makeSome();
  // Makes the rows up to target_ a slice a frame, from the next frame on, or the one after.
  void makeLater(bool afterNextFrame);
  void stopMaking();

  Gtk::ScrolledWindow& scroller_;
  AddRows add_;
  std::size_t count_ = 0;
  std::size_t built_ = 0;
  std::size_t target_ = 0;  // where the batch being made ends
  // Whether the frame clock's tick that makes the batch still counts: cleared to drop
  // it, which then leaves at its next tick (the scroller may be gone before this).
  std::shared_ptr<bool> making_;
  sigc::connection moved_;
  sigc::connection resized_;
};

// The column that a long list made as it scrolls adds its rows to, one after the other.
// The toolkit restyles every earlier child of a box, and all they hold, when one is added
// at its end (their place counted from the end changed): a plain box of hundreds of rows
// restyles them all at each new row. Here the rows go into groups of kGroup, and every
// group the list will need is in the column, empty, ahead of its rows: a new row restyles
// the rows of its own group only, however long the list has grown. The groups beyond those
// that hold rows are made kGroupsAFrame a frame, at the start of the frames that follow,
// while the first rows are few, so that a new list of thousands does not make hundreds of
// them before its first frame.
//
// Rows taken out of the column (by reset or arrange) are deleted kGroup a turn of the loop,
// after the frames that are due: a screenful of rows deleted at once would hold one turn
// longer than a frame.
class RowColumn : public Gtk::Box {
 public:
  static constexpr std::size_t kGroup = 25;
  static constexpr std::size_t kGroupsAFrame = 50;

  // `spacing` stands between every two rows, across groups too.
  explicit RowColumn(int spacing);
  ~RowColumn() override;
  RowColumn(const RowColumn&) = delete;
  RowColumn& operator=(const RowColumn&) = delete;

  // Releases every row and makes room for `count` (more may still be added).
  void reset(std::size_t count);
  // Adds a managed row after the others; the caller shows it.
  void append(Gtk::Widget& row);
  // Puts `rows` in the column in this order, with room for `count` in all: a row already in
  // the column moves (the same widget) and those left out are released; a group given the
  // rows it holds is left untouched, so that the list keeps its length and the view its
  // place. New rows are managed; the caller shows them.
  void arrange(const std::vector<Gtk::Widget*>& rows, std::size_t count);
  std::size_t size() const { return rows_; }
  // The groups in the column, made so far.
  std::size_t groups() const { return groups_.size(); }

 private:
  Gtk::Box& addGroup();
  // Makes the groups up to `wanted_` on the coming frames.
  void growLater();
  // Takes a managed row out of its group, to be deleted on a later turn.
  void letGo(Gtk::Box& group, Gtk::Widget& row);
  bool deleteSome();
  static std::optional<std::vector<std::size_t>> placesToChange(const std::vector<Gtk::Widget*>& held,
                                                                const std::vector<Gtk::Widget*>& slice);

  int spacing_;
  std::vector<Gtk::Box*> groups_;
  std::size_t rows_ = 0;
  std::size_t wanted_ = 0;
  bool growing_ = false;
  std::vector<Gtk::Widget*> leaving_;  // rows taken out, not deleted yet
  sigc::connection deleting_;
};

}  // namespace app
