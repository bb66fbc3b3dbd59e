#pragma once

#include <gtkmm/grid.h>

#include <vector>

#include "data/production/stats_data.h"

namespace app {

// The statistics as a plain table: per item its label, its m³ and its delivery-note
// count, in columns of widths 2 : 1 : 1, the figures aligned to the end. Widget names:
// stat-table, and per row stat-table-label, stat-table-m3, stat-table-loads.
class StatsTable : public Gtk::Grid {
 public:
  StatsTable(const std::vector<StatsItem>& items, std::string_view language);

  // Each row's three texts, in order.
  std::vector<std::vector<std::string>> rows() const { return rows_; }

 private:
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace app
