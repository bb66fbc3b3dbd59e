/*
 * Builds the statistics page once, top to bottom into column_, from an answer the tab owns, and
 * afterwards changes only the series area. The constructor packs the empty series_ box at its
 * place and has showSeries fill it. From then on toggleTable flips showTable_ and calls showSeries
 * again, which rebuilds the content from data_.series. So data_ and language_ must stay as they
 * were given for as long as the tab lives.
 */
#include "features/production/production_tab.h"

#include <gtkmm/flowbox.h>
#include <ui/lucide.h>
#include <ui/style_class.h>

#include <utility>

#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/i18n/unit_pair.h"
#include "data/production/production_format.h"
#include "data/production/stats_rules.h"
#include "features/production/bar_chart.h"
#include "features/production/stats_ranking.h"
#include "features/production/stats_table.h"

namespace app {

namespace {

// The label is managed, so the caller has to pack it into a container, which then owns it.
// Wrapping lets long translations break instead of widening a page that cannot scroll sideways.
Gtk::Label& tabText(const std::string& text, const char* styleClass) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.get_style_context()->add_class(styleClass);
  label.set_xalign(0);
  label.set_line_wrap(true);
  return label;
}

}  // namespace

// The toggle's caption reads the member language_, because the parameter has already been moved
// from. This relies on language_ being declared before toggle_ in the class.
ProductionTab::ProductionTab(StatsData data, std::string language)
    : data_(std::move(data)),
      language_(std::move(language)),
      toggle_(tr("statShowTable", language_), fw::ui::ActionButton::Kind::text, fw::ui::lucide::list) {
  set_name("stat-production");
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  column_.set_border_width(16);
  addTiles();
  if (data_.excludedSuspiciousLoads >= 1) {
    auto& excluded =
        tabText(filledText("statExcluded", language_, {{"n", std::to_string(data_.excludedSuspiciousLoads)}}),
                fw::ui::style::bodySmall);
    excluded.set_name("stat-excluded");
    column_.pack_start(excluded, Gtk::PACK_SHRINK);
  }
  auto& heading = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // The translation key is put together from groupBy, so a groupBy of "x" looks up
  // "statOverTime_x", and a new grouping needs its own text.
  auto& overTime = tabText(tr("statOverTime_" + data_.groupBy, language_), fw::ui::style::titleSmall);
  overTime.set_name("stat-over-time");
  heading.pack_start(overTime, Gtk::PACK_EXPAND_WIDGET);
  toggle_.set_name("stat-table-toggle");
  toggle_.signal_clicked().connect(sigc::mem_fun(*this, &ProductionTab::toggleTable));
  heading.pack_end(toggle_, Gtk::PACK_SHRINK);
  column_.pack_start(heading, Gtk::PACK_SHRINK);
  column_.pack_start(series_, Gtk::PACK_SHRINK);
  showSeries();
  column_.pack_start(tabText(tr("statByWeekday", language_), fw::ui::style::titleSmall), Gtk::PACK_SHRINK);
  // Without weekday rows the heading still stands, but weekdayChart_ stays null, so callers of
  // weekdayChart() must check it.
  if (!data_.byWeekday.empty()) {
    weekdayChart_ = Gtk::make_managed<BarChart>(stats::weekdayBars(data_.byWeekday, language_), 120, language_);
    weekdayChart_->set_name("stat-weekday-chart");
    column_.pack_start(*weekdayChart_, Gtk::PACK_SHRINK);
  }
  column_.pack_start(tabText(tr("statByMix", language_), fw::ui::style::titleSmall), Gtk::PACK_SHRINK);
  // Created even when byMix is empty, which is what lets mixRanking() return a reference.
  mixRanking_ = Gtk::make_managed<StatsRanking>(data_.byMix, tr("statNothing", language_), nullptr, true, language_);
  column_.pack_start(*mixRanking_, Gtk::PACK_SHRINK);
  add(column_);
  show_all_children();
}

void ProductionTab::addTiles() {
  auto count = [this](std::int64_t n) {
    return isolateLeftToRight(stats::statsNumber(static_cast<double>(n), language_));
  };
  // A missing fulfilment shows a dash, which keeps it apart from a real 0 %. The texts are kept in
  // tiles_ so that tiles() returns exactly what the labels show.
  tiles_ = {
      {tr("statDelivered", language_), stats::statsVolume(data_.deliveredM3, language_)},
      {tr("statLoads", language_), count(data_.loads)},
      {tr("statAvgLoad", language_), stats::statsVolume(data_.avgLoadM3, language_)},
      {tr("statOrders", language_), stats::statsNumber(static_cast<double>(data_.orders), language_)},
      {tr("statCustomers", language_), stats::statsNumber(static_cast<double>(data_.customers), language_)},
      {tr("statFulfilment", language_),
       data_.fulfilmentPct ? withUnit(stats::statsNumber(*data_.fulfilmentPct, language_), "%", language_)
                           : std::string("\u2014")},
  };
  auto& flow = *Gtk::make_managed<Gtk::FlowBox>();
  flow.set_name("stat-tiles");
  flow.set_homogeneous(true);
  flow.set_selection_mode(Gtk::SELECTION_NONE);
  flow.set_min_children_per_line(1);
  // Six matches the number of tiles: a wide page shows them in one row, a narrow one wraps down to
  // a single column.
  flow.set_max_children_per_line(6);
  flow.set_column_spacing(8);
  flow.set_row_spacing(8);
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    auto& tile = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    tile.get_style_context()->add_class(fw::ui::style::card);
    tile.set_border_width(10);
    if (i == 0) tile.set_name("stat-delivered");
    auto& caption = tabText(tiles_[i].first, fw::ui::style::labelSmall);
    caption.set_name("stat-tile-caption");
    auto& value = tabText(tiles_[i].second, fw::ui::style::headlineSmall);
    value.set_name("stat-tile-value");
    tile.pack_start(caption, Gtk::PACK_SHRINK);
    tile.pack_start(value, Gtk::PACK_SHRINK);
    flow.add(tile);
  }
  column_.pack_start(flow, Gtk::PACK_SHRINK);
}

std::vector<std::pair<std::string, std::string>> ProductionTab::tiles() const { return tiles_; }

// The button names the view that a click leads to, not the current one: after the first click the
// table shows and the label is "statShowChart". The flag must flip before showSeries, which reads
// it.
void ProductionTab::toggleTable() {
  showTable_ = !showTable_;
  toggle_.setLabel(tr(showTable_ ? "statShowChart" : "statShowTable", language_));
  toggle_.setGlyph(showTable_ ? fw::ui::lucide::chartNoAxesColumn : fw::ui::lucide::list);
  showSeries();
}

void ProductionTab::showSeries() {
  // get_children returns a separate list, so removing does not disturb the loop. Removal destroys
  // the managed child, hence the pointers are cleared next, and a chart or table pointer fetched
  // earlier must not be used after a toggle.
  for (Gtk::Widget* child : series_.get_children()) series_.remove(*child);
  seriesChart_ = nullptr;
  seriesTable_ = nullptr;
  Gtk::Widget* shown = nullptr;
  // Tested before showTable_, so with an empty series both pointers stay null in either view.
  if (data_.series.empty()) {
    auto& nothing = tabText(tr("statNothing", language_), fw::ui::style::bodySmall);
    nothing.set_name("stat-series-empty");
    shown = &nothing;
  } else if (showTable_) {
    seriesTable_ = Gtk::make_managed<StatsTable>(data_.series, language_);
    shown = seriesTable_;
  } else {
    std::vector<stats::Bar> bars;
    for (const StatsItem& row : data_.series)
      bars.push_back({stats::seriesLabel(row.id, data_.groupBy), row.m3, row.loads});
    seriesChart_ = Gtk::make_managed<BarChart>(std::move(bars), 180, language_);
    seriesChart_->set_name("stat-series-chart");
    shown = seriesChart_;
  }
  series_.pack_start(*shown, Gtk::PACK_SHRINK);
  // The constructor's show_all_children runs only once, and a widget made by a later toggle would
  // otherwise stay hidden.
  shown->show_all();
}

}  // namespace app
