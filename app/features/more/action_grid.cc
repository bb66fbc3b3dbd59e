/*
 * Turns a list of actions into a grid of buttons whose column count follows the width. The
 * constructor builds the tiles once, at one shared height, and starts with a single column. Each
 * allocation then works out the count with columnsFor and applies a changed one from an idle
 * callback, and columns_ keeps the last count so that an unchanged one asks for nothing.
 */
#include "features/more/action_grid.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <ui/badge.h>
#include <ui/icon.h>

#include <algorithm>
#include <cmath>

#include "components/fixed_style.h"

namespace app::more {

namespace {

constexpr fw::ui::Color kBadgeColour = fw::ui::Color::rgb(0xDC3545);
constexpr int kGlyphSquare = 44;

// Returns a managed button that the caller must put in a container. The badge lies in an overlay
// above the column, so it takes no width from the label.
Gtk::Widget& tileButton(const Action& action, int height, const std::function<void(const std::string&)>& onTap) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name("more-tile-" + action.route);
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_size_request(-1, height);
  applyFixedStyle(button, "* { background-color: rgba(255, 255, 255, 0.05); border-radius: 14px; padding: 10px; }");
  auto& overlay = *Gtk::make_managed<Gtk::Overlay>();
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_valign(Gtk::ALIGN_CENTER);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(action.icon);
  icon.set_size_request(kGlyphSquare, kGlyphSquare);
  icon.set_halign(Gtk::ALIGN_START);
  applyFixedStyle(icon, "* { color: " + action.accent.css() + "; background-color: " +
                            action.accent.withAlpha(18).css() + "; border-radius: 10px; font-size: 22px; }");
  auto& label = *Gtk::make_managed<Gtk::Label>(action.label);
  label.set_name("more-text-" + action.route);
  label.set_xalign(0);
  label.set_line_wrap(true);
  label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // The line limit works only on a label that both wraps and ellipsizes, so these settings belong
  // together.
  label.set_lines(2);
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  label.set_max_width_chars(1);  // wrap to the tile's width, not the text's
  applyFixedStyle(label, "* { color: #FFFFFF; font-weight: 600; }");
  column.pack_start(icon, Gtk::PACK_SHRINK);
  column.pack_start(label, Gtk::PACK_SHRINK);
  overlay.add(column);
  if (action.badge > 0) {
    auto& badge = *Gtk::make_managed<fw::ui::Badge>();
    badge.set_name("more-badge-" + action.route);
    badge.setCount(action.badge);
    badge.set_halign(Gtk::ALIGN_END);
    badge.set_valign(Gtk::ALIGN_START);
    applyFixedStyle(badge, "* { background-color: " + kBadgeColour.css() + "; color: #FFFFFF; }");
    overlay.add_overlay(badge);
  }
  button.add(overlay);
  // The button holds an overlay instead of a plain label, so assistive tools are given the name
  // explicitly.
  button.get_accessible()->set_name(action.label);
  // Callback and route are copied, because the handler outlives both references.
  button.signal_clicked().connect([onTap, route = action.route] { onTap(route); });
  button.show_all();
  return button;
}

}  // namespace

ActionGrid::ActionGrid(const std::vector<Action>& actions, double textScale,
                       std::function<void(const std::string&)> onTap)
    : onTap_(std::move(onTap)) {
  set_name("more-grid");
  set_selection_mode(Gtk::SELECTION_NONE);
  set_homogeneous(true);
  set_column_spacing(kSpacing);
  set_row_spacing(kSpacing);
  set_activate_on_single_click(false);
  // At a text scale of 1.5 this is 96 + 42 = 138 pixels; at 1.3 the 36.4 rounds to 36 and gives
  // 132.
  const int height = kBaseHeight + static_cast<int>(std::lround(kTextHeight * textScale));
  for (const auto& action : actions) {
    if (!action.visible) continue;
    Gtk::Widget& tile = tileButton(action, height, onTap_);
    insert(tile, -1);
    // FlowBox wraps each tile in a child that can take the focus itself. Turning that off leaves
    // one keyboard stop a tile, the button.
    if (auto* child = tile.get_parent()) child->set_can_focus(false);
  }
  // The real count comes with the first allocation: columns_ starts at 0 and columnsFor gives at
  // least 1, so that allocation always differs.
  set_min_children_per_line(1);
  set_max_children_per_line(1);
  show_all();
}

int ActionGrid::columnsFor(int width) {
  // Adding one spacing to the width lets each column count as tile plus spacing. A width of 684
  // gives 696 / 232 = 3 columns of exactly 220; 685 gives just over 3, rounded up to 4 narrower
  // ones.
  return std::max(1, static_cast<int>(std::ceil(static_cast<double>(width + kSpacing) / (kMaxTileWidth + kSpacing))));
}

// The column count follows the width given; a change asks for another layout, which
// gives the same width and so settles.
void ActionGrid::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::FlowBox::on_size_allocate(allocation);
  const int columns = columnsFor(allocation.get_width());
  if (columns == columns_) return;
  // Stored before the idle callback runs, so a further allocation at the same count does not
  // schedule a second one.
  columns_ = columns;
  // Changing the count here would ask for a new layout in the middle of this one. track_obj drops
  // the callback if the grid is destroyed first.
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this, columns] {
        set_min_children_per_line(static_cast<guint>(columns));
        set_max_children_per_line(static_cast<guint>(columns));
      },
      *this));
}

}  // namespace app::more
