#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/action_button.h>

#include <string>

#include "data/production/stats_data.h"

namespace app {

class BarChart;
class StatsTable;
class StatsRanking;

// The statistics' production overview of one answer, one vertical scrolling list: six
// key-figure tiles ("stat-delivered" the first), the line on left-out delivery notes when
// there are any ("stat-excluded"), the series heading with its chart/table toggle
// ("stat-table-toggle"), the series as a bar chart of height 180 ("stat-series-chart") or
// as a table, the weekday chart of height 120 ("stat-weekday-chart", Monday first) and the
// embedded ranking by mix. The table choice lasts as long as the tab.
class ProductionTab : public Gtk::ScrolledWindow {
 public:
  ProductionTab(StatsData data, std::string language);

  // Flips between the series chart and the series table.
  void toggleTable();
  bool showsTable() const { return showTable_; }
  fw::ui::ActionButton& tableToggle() { return toggle_; }
  // The tiles' captions and values, in order.
  std::vector<std::pair<std::string, std::string>> tiles() const;
  // The series chart while it shows, else null; the same for the table.
  BarChart* seriesChart() { return seriesChart_; }
  StatsTable* seriesTable() { return seriesTable_; }
  BarChart* weekdayChart() { return weekdayChart_; }
  StatsRanking& mixRanking() { return *mixRanking_; }

 private:
  void addTiles();
  void showSeries();

  StatsData data_;
  std::string language_;
  bool showTable_ = false;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Box series_{Gtk::ORIENTATION_VERTICAL};
  fw::ui::ActionButton toggle_;
  std::vector<std::pair<std::string, std::string>> tiles_;
  BarChart* seriesChart_ = nullptr;
  StatsTable* seriesTable_ = nullptr;
  BarChart* weekdayChart_ = nullptr;
  StatsRanking* mixRanking_ = nullptr;
};

}  // namespace app
