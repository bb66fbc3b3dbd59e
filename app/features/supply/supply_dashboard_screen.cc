/*
 * Draws one screen from two loads, the supply summary and the stock alerts. build() watches the
 * language and the summary, keeps the summary in shown_, and has countersPart() and lowStockCard()
 * make fresh widgets that body_ then displays; lowStockCard() watches the alerts itself. Tile
 * heights are worked out in pixels, so build() records its grid width in gridWidth_, and
 * onAllocated() asks for another build once the window has moved far enough from it. reload()
 * touches just the providers, and the new states come back through the watches.
 */
#include "features/supply/supply_dashboard_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/card.h>
#include <ui/color.h>
#include <ui/icon.h>

#include <algorithm>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/supply/refresh_list.h"
#include "components/supply/supply_views.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"
#include "features/supply/supply_dashboard_model.h"
#include "features/supply/supply_icons.h"
#include "features/supply/supply_tiles.h"
#include "navigation/router/route_opening.h"
#include "navigation/window/content_padding.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "supply dashboard: ";
// gridWidthIn() and build() both pass this cap to centeredContentPaddingFor(), so the width the
// tiles are sized for and the column's margins start from the same limit.
constexpr int kMaxWidth = 1240;
constexpr int kGap = 12;
// The CSS strings below spell out #FF6575, #6B7280 and #DC3545 again, so a change to those colours
// here has to be made there too.
constexpr std::uint32_t kAlarm = 0xFF6575;
constexpr std::uint32_t kPrimary = 0x3B5BD6;
constexpr std::uint32_t kGrey = 0x6B7280;
constexpr std::uint32_t kRed = 0xDC3545;

// The width the grid is given in a window `width` wide: the centred column less its sides.
int gridWidthIn(int width) {
  const ContentPadding padding = centeredContentPaddingFor(width, 0, 0, kMaxWidth);
  // The floor of 0 also keeps the result apart from -1, which gridWidth_ uses for "not built yet".
  return std::max(0, width - padding.left - padding.right);
}

}  // namespace

// ref_ is declared last in the class, so the bar, the button and body_ exist before it and are
// destroyed after it; its callback runs build(), which uses them. The texts read here serve to
// construct the bar and the button, and build() sets the title and the tooltip again in the
// watched language.
SupplyDashboardScreen::SupplyDashboardScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("supply-dashboard-bar", tr("supDashTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      refresh_(icons::refresh, tr("supDashRefresh", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("supply-dashboard");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  refresh_.set_name("supply-dashboard-refresh");
  refresh_.signal_clicked().connect([this] { reload(); });
  bar_.addAction(refresh_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  signal_size_allocate().connect([this](Gtk::Allocation& allocation) { onAllocated(allocation); }, false);
  refreshOnF5(*this, [this] { reload(); });
  show_all_children();
  ref_.rebuild();
}

// shown_ is left alone here, so the old counters stay up while the summary loads; build() replaces
// or clears it when the load ends.
void SupplyDashboardScreen::reload() {
  container_.invalidate(supplySummaryProvider);
  container_.invalidate(stockAlertsProvider);
}

// Compares with the width of the last build, not of the last allocation, so a slow drag adds up.
// With a grid built at 800, the tiles stay as they are at 824 and are rebuilt at 825, unless the
// column count or the tile aspect changes sooner. The tolerance spares a rebuild for each pixel of
// a drag.
void SupplyDashboardScreen::onAllocated(Gtk::Allocation& allocation) {
  const int gridWidth = gridWidthIn(allocation.get_width());
  // Before the first build there is no width to compare with, and build() measures for itself.
  if (gridWidth_ == -1) return;
  if (dashboardColumns(gridWidth) != dashboardColumns(gridWidth_) ||
      dashboardTileAspect(gridWidth) != dashboardTileAspect(gridWidth_) || std::abs(gridWidth - gridWidth_) > 24)
    ref_.rebuild();
}

void SupplyDashboardScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("supDashTitle", language));
  refresh_.setTooltip(tr("supDashRefresh", language));
  const auto loaded = ref_.watch(supplySummaryProvider);
  // A value replaces shown_, a load still running without one leaves the old counters, and a load
  // that ended without one clears them.
  if (loaded.hasValue())
    shown_ = loaded.requireValue();
  else if (!loaded.isLoading())
    shown_.reset();
  // GTK reports a width of 1 for a widget that has not been allocated, so an early build borrows
  // the toplevel's width. Without a parent, get_toplevel() gives the screen itself and the width
  // may still be 1; gridWidth_ is then close to 0, and the first real allocation brings a rebuild.
  const int width = get_allocated_width() > 1 ? get_allocated_width() : get_toplevel()->get_allocated_width();
  gridWidth_ = gridWidthIn(width);
  const ContentPadding padding = centeredContentPaddingFor(width, 16, 24, kMaxWidth);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  column.set_margin_start(padding.left);
  column.set_margin_end(padding.right);
  column.set_margin_top(padding.top);
  column.set_margin_bottom(padding.bottom);
  auto& banner = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_HORIZONTAL, 10);
  banner.set_name("supply-dash-banner");
  banner.pack_start(clippedLabel(tr("supDashSubtitle", language), 3, "color: #6B7280;"), Gtk::PACK_EXPAND_WIDGET);
  column.pack_start(banner, Gtk::PACK_SHRINK);
  // The tiles are drawn from shown_, not from the state just watched, which is what keeps them in
  // place during a reload.
  column.pack_start(countersPart(shown_, language, gridWidth_), Gtk::PACK_SHRINK);
  column.pack_start(lowStockCard(language), Gtk::PACK_SHRINK);
  body_.display(refreshList("supply-dashboard-list", column, [this] { reload(); }));
}

// `width` is the grid's width, not the window's: the columns, the tile width and the aspect are
// worked out from it.
Gtk::Widget& SupplyDashboardScreen::countersPart(const std::optional<SupplySummary>& summary,
                                                 const std::string& language, int width) {
  const std::vector<ShownCounter> counters =
      shownCounters(summary, [this](std::string_view route) { return canOpenRoute(ref_, route); });
  if (counters.empty()) {
    auto& card = *Gtk::make_managed<fw::ui::Card>();
    card.set_name("supply-dash-no-counters");
    card.pack_start(clippedLabel(tr("supDashNoCounters", language), 2, ""), Gtk::PACK_SHRINK);
    return card;
  }
  const int columns = dashboardColumns(width);
  // The gaps come off before the division: at a width of 1240 with 4 columns, (1240 - 3 × 12) / 4
  // = 301. A width smaller than the gaps would give a negative result, hence the floor of 1.
  const int tileWidth = std::max(1, (width - (columns - 1) * kGap) / columns);
  // The aspect is width over height: a tile 301 wide with an aspect of 1.5 is 200 high, the
  // fraction dropped.
  const int tileHeight = static_cast<int>(tileWidth / dashboardTileAspect(width));
  auto& grid = *Gtk::make_managed<Gtk::Grid>();
  grid.set_name("supply-dash-grid");
  grid.set_row_spacing(kGap);
  grid.set_column_spacing(kGap);
  grid.set_column_homogeneous(true);
  for (std::size_t i = 0; i < counters.size(); ++i) {
    const ShownCounter& counter = counters[i];
    const std::uint32_t color = counter.alarmed() ? kAlarm : kPrimary;
    auto& button = *Gtk::make_managed<Gtk::Button>();
    button.set_name(std::string("supply-kpi-") + counter.entry->summaryKey);
    button.set_relief(Gtk::RELIEF_NONE);
    applyFixedStyle(button, "button { padding: 0; }");
    auto& tile = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 6);
    // This is a minimum, so a tile with taller content can still grow; -1 leaves the width to the
    // homogeneous columns.
    tile.set_size_request(-1, tileHeight);
    if (counter.alarmed()) applyFixedStyle(tile, "box { border: 2px solid #FF6575; }");
    auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    top.pack_start(tintedIcon(counter.entry->glyph, color, 22, 40, 12), Gtk::PACK_SHRINK);
    auto& outward = *Gtk::make_managed<fw::ui::Icon>(icons::outward);
    applyFixedStyle(outward, "label { color: #6B7280; }");
    top.pack_end(outward, Gtk::PACK_SHRINK);
    tile.pack_start(top, Gtk::PACK_SHRINK);
    auto& number = *Gtk::make_managed<Gtk::Label>(std::to_string(counter.count));
    number.set_name(std::string("supply-kpi-count-") + counter.entry->summaryKey);
    number.set_xalign(0);
    number.set_direction(Gtk::TEXT_DIR_LTR);
    number.set_halign(Gtk::ALIGN_START);
    applyFixedStyle(number,
                    "label { font-size: 30px; font-weight: 800; color: " + fw::ui::Color::rgb(color).css() + "; }");
    tile.pack_start(number, Gtk::PACK_SHRINK);
    tile.pack_start(clippedLabel(tr(counter.entry->labelKey, language), 2, ""), Gtk::PACK_SHRINK);
    button.add(tile);
    // The handler holds its own copy of the route, because `counters` is gone by the time of a
    // click.
    button.signal_clicked().connect(
        [this, route = std::string(counter.entry->route)] { openRoute(container_, router_, route); });
    // Fills row by row: with 4 columns, index 5 lands in column 1 of row 1, both counted from 0.
    grid.attach(button, static_cast<int>(i) % columns, static_cast<int>(i) / columns);
  }
  grid.show_all();
  return grid;
}

// Puts one of four bodies under the heading: error, spinner, empty note or rows. The order of the
// tests matters: a failure that is being loaded again shows the spinner, and the last two branches
// call requireValue() once loading and failure are ruled out.
Gtk::Widget& SupplyDashboardScreen::lowStockCard(const std::string& language) {
  const auto alerts = ref_.watch(stockAlertsProvider);
  auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 10);
  card.set_name("supply-low-stock");
  auto& heading = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  heading.pack_start(tintedIcon(icons::stock, kRed, 18, 32, 10), Gtk::PACK_SHRINK);
  heading.pack_start(clippedLabel(tr("supDashLowStock", language), 1, "font-size: 16px; font-weight: 800;"),
                     Gtk::PACK_EXPAND_WIDGET);
  if (alerts.hasValue()) {
    // The pill depends on hasValue() alone, so a state that holds a list while it loads shows its
    // count above the spinner.
    const auto count = static_cast<std::int64_t>(alerts.requireValue().size());
    heading.pack_start(countPill("supply-low-stock-chip", count, count == 0 ? kGrey : kRed), Gtk::PACK_SHRINK);
  }
  card.pack_start(heading, Gtk::PACK_SHRINK);
  if (alerts.hasError() && !alerts.isLoading()) {
    fw::logFailure(kLogPrefix, "the low-stock list did not load", alerts.exception());
    card.pack_start(*Gtk::make_managed<SupplyErrorView>(language, alerts.exception(), [this] { reload(); }),
                    Gtk::PACK_SHRINK);
  } else if (alerts.isLoading()) {
    auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
    spinner.set_name("supply-low-stock-loading");
    spinner.set_size_request(24, 24);
    spinner.start();
    card.pack_start(spinner, Gtk::PACK_SHRINK);
  } else if (alerts.requireValue().empty()) {
    auto& none = clippedLabel(tr("supDashNoLowStock", language), 2, "color: #6B7280;");
    none.set_name("supply-low-stock-empty");
    card.pack_start(none, Gtk::PACK_SHRINK);
  } else {
    // The answer is the same for the whole list, so it is asked once and handed to the rows, where
    // alertLocation() takes it into account.
    const bool mayOpenRequests = canOpenRoute(ref_, "/supply/requests");
    auto& rows = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    rows.set_name("supply-low-stock-rows");
    const auto& list = alerts.requireValue();
    for (std::size_t i = 0; i < list.size(); ++i)
      rows.pack_start(alertRow(list[i], i, language, mayOpenRequests), Gtk::PACK_SHRINK);
    card.pack_start(rows, Gtk::PACK_SHRINK);
  }
  card.show_all();
  return card;
}

// `index` serves the widget names alone, so a name belongs to a position in the list and not to an
// item. The row is made visible by the card's show_all() in lowStockCard().
Gtk::Widget& SupplyDashboardScreen::alertRow(const StockAlert& alert, std::size_t index, const std::string& language,
                                             bool mayOpenRequests) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name("supply-alert-" + std::to_string(index));
  button.set_relief(Gtk::RELIEF_NONE);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& warning = *Gtk::make_managed<fw::ui::Icon>(icons::warning);
  applyFixedStyle(warning, "label { color: #DC3545; }");
  row.pack_start(warning, Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(clippedLabel(alert.name, 2, "font-weight: 600;"), Gtk::PACK_SHRINK);
  const std::string unit = supUnitLabel(language, alert.unit);
  // The unit follows both numbers, and an alert without a threshold is shown with a threshold of
  // 0.
  const std::string line = formatQty(alert.quantity) + " " + unit + " · " + tr("supDashThreshold", language) + " " +
                           formatQty(alert.threshold.value_or(0)) + " " + unit;
  auto& detail = clippedLabel(line, 1, "color: #6B7280;");
  detail.set_name("supply-alert-line-" + std::to_string(index));
  texts.pack_start(detail, Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  row.pack_start(forwardChevron(), Gtk::PACK_SHRINK);
  button.add(row);
  const std::string target = alertLocation(alert, mayOpenRequests);
  // With no place to open, the row stays in the list but is greyed out and takes no clicks.
  if (target.empty()) {
    button.set_sensitive(false);
  } else {
    button.signal_clicked().connect([this, target] { openRoute(container_, router_, target); });
  }
  return button;
}

}  // namespace app::supply
