/*
 * Builds one grid row of three ellipsized labels per item, in the order given, and keeps the same
 * three strings in rows_, so that what is read back matches what is drawn. An empty list leaves an
 * empty grid.
 */
#include "features/production/stats_table.h"

#include <gtkmm/label.h>

#include "base/i18n/number_format.h"
#include "data/production/production_format.h"
#include "data/production/stats_rules.h"

namespace app {

StatsTable::StatsTable(const std::vector<StatsItem>& items, std::string_view language) {
  set_name("stat-table");
  // Four equal columns, the label spanning two: widths 2 : 1 : 1.
  set_column_homogeneous(true);
  set_column_spacing(8);
  set_row_spacing(4);
  int line = 0;
  for (const StatsItem& item : items) {
    const std::vector<std::string> texts{item.label, stats::statsVolume(item.m3, language),
                                         stats::statsNotes(item.loads, language)};
    static const char* const kNames[] = {"stat-table-label", "stat-table-m3", "stat-table-loads"};
    for (int column = 0; column < 3; ++column) {
      auto& cell = *Gtk::make_managed<Gtk::Label>(texts[column]);
      cell.set_name(kNames[column]);
      cell.set_ellipsize(Pango::ELLIPSIZE_END);
      cell.set_xalign(column == 0 ? 0 : 1);
      // The label covers grid columns 0 and 1, so text column 1 goes to grid column 2 and text
      // column 2 to grid column 3.
      attach(cell, column == 0 ? 0 : column + 1, line, column == 0 ? 2 : 1, 1);
    }
    rows_.push_back(texts);
    ++line;
  }
  show_all_children();
}

}  // namespace app
