#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>
#include <vector>

#include "data/production/stats_data.h"

namespace app {

// A statistics ranking: one row per item in the answer's order, keyed "stat-row-" + id,
// with the rank, the label (and " · detail") cut with an ellipsis, the figures and under
// them a bar in the chart colour whose length is the row's share of the largest m³ times
// the width, never under 2 px. The bars grow in over 600 ms and move to new lengths the
// same way when setItems brings new figures (a row keeps its bar by id). Rows are buttons
// only when `onTap` is given. Not embedded, the rows scroll by themselves. With no items
// only the `empty` text shows (widget name stat-ranking-empty).
class StatsRanking : public Gtk::Box {
 public:
  StatsRanking(std::vector<StatsItem> items, std::string empty, std::function<void(const StatsItem&)> onTap,
               bool embedded, std::string language);
  ~StatsRanking() override;

  void setItems(std::vector<StatsItem> items);

  // Each row's share of the largest m³ (0 when the largest is 0), as the bars end.
  std::vector<double> shares() const;
  // Each row's share as the motion stands.
  std::vector<double> shownShares() const;
  // Each bar's length in pixels as last drawn: share × width as the motion stands, at
  // least 2.
  std::vector<double> barLengths() const;
  // Where the motion stands, from 0 to 1.
  double progress() const { return progress_; }

 private:
  struct Row {
    StatsItem item;
    double from = 0;  // the share the bar starts from
    double to = 0;    // the share it moves to
    Gtk::Widget* bar = nullptr;
  };

  void build();
  double shownShare(const Row& row) const;
  bool drawBar(const Cairo::RefPtr<Cairo::Context>& cr, std::size_t index);
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);

  std::string empty_;
  std::string language_;
  std::function<void(const StatsItem&)> onTap_;
  bool embedded_;
  std::vector<Row> rows_;
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Widget* content_ = nullptr;
  guint tick_ = 0;
  gint64 startUs_ = -1;
  double progress_ = 0;
};

}  // namespace app
