/*
 * Turns the tiles from hubTiles() into buttons that open their routes. build() watches the
 * language and the summary, picks the layout from the width and gives body_ one of three views: an
 * empty note, a grid or a single column. layout_ is shared with onAllocated(), which asks for a
 * new build when a resize would give another layout. The tiles depend on a fixed table and the
 * route check, so a missing summary takes away counts, not tiles.
 */
#include "features/supply/supply_hub_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <router/router.h>
#include <ui/card.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/supply/refresh_list.h"
#include "components/supply/supply_views.h"
#include "data/supply/supply_providers.h"
#include "features/supply/supply_tiles.h"
#include "navigation/router/route_opening.h"
#include "navigation/window/content_padding.h"

namespace app::supply {

namespace {

constexpr int kWide = 900;
// Has to agree with the gap of 12 that hubColumns() reckons with, or its limit on the column width
// no longer holds.
constexpr int kGap = 12;
constexpr int kTileHeight = 148;

}  // namespace

// The callback given to ref_ uses the bar and body_, so ref_ stays the last member: built after
// them and destroyed before them.
SupplyHubScreen::SupplyHubScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("supply-hub-bar", tr("supTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("supply-hub");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  // The tiles' layout follows the width: a grid from 900, a column below.
  signal_size_allocate().connect([this](Gtk::Allocation& allocation) { onAllocated(allocation); }, false);
  refreshOnF5(*this, [this] { container_.invalidate(supplySummaryProvider); });
  show_all_children();
  ref_.rebuild();
}

void SupplyHubScreen::onAllocated(Gtk::Allocation& allocation) {
  const int width = allocation.get_width();
  // Widths with the same layout need no rebuild, as the grid stretches its columns itself. Going
  // from 899 to 900 changes the layout from 0 to 2, and from 1084 to 1085 from 2 to 3.
  const int layout = width >= kWide ? hubColumns(width) : 0;
  if (layout_ != -1 && layout != layout_) ref_.rebuild();
}

void SupplyHubScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("supTitle", language));
  const auto loaded = ref_.watch(supplySummaryProvider);
  // Loading, or never loaded: no counters yet.
  const std::optional<SupplySummary> summary = loaded.hasValue() ? loaded.requireValue() : std::nullopt;
  const std::vector<HubTile> tiles =
      hubTiles(summary, [this](std::string_view route) { return canOpenRoute(ref_, route); });
  // A GTK widget without an allocation reports a width of 1, so the toplevel's width stands in for
  // it.
  const int width = get_allocated_width() > 1 ? get_allocated_width() : get_toplevel()->get_allocated_width();
  // Must be the same formula as in onAllocated(); otherwise an unchanged width could look like a
  // new layout and ask for builds again and again.
  layout_ = width >= kWide ? hubColumns(width) : 0;
  const auto reload = [this] { container_.invalidate(supplySummaryProvider); };
  if (tiles.empty()) {
    // This view does not go through refreshList(), so F5 and the pull are connected here by hand.
    auto& empty = *Gtk::make_managed<SupplyEmpty>(language, "supNothingHere");
    refreshOnF5(empty, reload);
    empty.signal_edge_overshot().connect([reload](Gtk::PositionType position) {
      // The signal is sent for the other edges too; a pull past the bottom must not reload.
      if (position == Gtk::POS_TOP) reload();
    });
    return body_.display(empty);
  }
  if (layout_ > 0) {
    auto& grid = *Gtk::make_managed<Gtk::Grid>();
    grid.set_name("supply-hub-grid");
    grid.set_row_spacing(kGap);
    grid.set_column_spacing(kGap);
    grid.set_column_homogeneous(true);
    // hubColumns() takes these 16 at either side off the width before it divides.
    grid.set_margin_start(16);
    grid.set_margin_end(16);
    grid.set_margin_top(16);
    grid.set_margin_bottom(16);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      Gtk::Widget& card = tileCard(tiles[i], language, true);
      // With 2 columns, index 3 lands in column 1 of row 1, both counted from 0.
      grid.attach(card, static_cast<int>(i) % layout_, static_cast<int>(i) / layout_);
    }
    return body_.display(refreshList("supply-hub-list", grid, reload));
  }
  const ContentPadding padding = centeredContentPaddingFor(width, 16, 24, 1240);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kGap);
  column.set_name("supply-hub-column");
  column.set_margin_start(padding.left);
  column.set_margin_end(padding.right);
  column.set_margin_top(padding.top);
  column.set_margin_bottom(padding.bottom);
  for (const HubTile& tile : tiles) column.pack_start(tileCard(tile, language, false), Gtk::PACK_SHRINK);
  body_.display(refreshList("supply-hub-list", column, reload));
}

Gtk::Widget& SupplyHubScreen::tileCard(const HubTile& tile, const std::string& language, bool wide) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name("supply-tile-" + tile.route);
  button.set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(button, "button { padding: 0; }");
  auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_HORIZONTAL, 14);
  // Gives the grid's tiles a common minimum height; in the single column a tile is as high as its
  // content.
  if (wide) card.set_size_request(-1, kTileHeight);
  card.set_margin_start(2);
  card.set_margin_end(2);
  card.pack_start(tintedIcon(tile.glyph, tile.color, 30, 56, 16), Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  texts.set_valign(Gtk::ALIGN_CENTER);
  texts.pack_start(clippedLabel(tr(tile.titleKey, language), 2, "font-size: 17px; font-weight: 800;"),
                   Gtk::PACK_SHRINK);
  texts.pack_start(clippedLabel(tr(tile.subtitleKey, language), 3, "color: #6B7280; font-size: 13.5px;"),
                   Gtk::PACK_SHRINK);
  card.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  // showsBadge() is true just when the count is present and at least 1, so `*tile.count` has a
  // value here.
  if (tile.showsBadge())
    card.pack_start(countPill("supply-tile-badge-" + tile.route, *tile.count, tile.badge()), Gtk::PACK_SHRINK);
  card.pack_start(forwardChevron(), Gtk::PACK_SHRINK);
  button.add(card);
  // The route is copied, because `tile` refers into a vector that is gone once build() returns.
  button.signal_clicked().connect([this, route = tile.route] { openRoute(container_, router_, route); });
  button.show_all();
  return button;
}

}  // namespace app::supply
