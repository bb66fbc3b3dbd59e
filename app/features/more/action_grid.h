#pragma once

#include <gtkmm/flowbox.h>

#include <functional>
#include <string>
#include <vector>

#include "features/more/more_menu.h"

namespace app::more {

// The tiles of one section in rows: as many columns as keep each tile at most kMaxTileWidth
// wide with kSpacing between them, each tile 96 + 28 × the text scale high. A tile shows
// its glyph on a square tinted with its colour, its label on at most two lines, and, when
// its badge is above 0, a red pill with the count.
// Widget names: "more-tile-" + route, the pill "more-badge-" + route.
class ActionGrid : public Gtk::FlowBox {
 public:
  static constexpr int kMaxTileWidth = 220;
  static constexpr int kSpacing = 12;
  static constexpr int kBaseHeight = 96;
  static constexpr int kTextHeight = 28;

  // `onTap` gets the tapped tile's route.
  ActionGrid(const std::vector<Action>& actions, double textScale, std::function<void(const std::string&)> onTap);

  // The number of columns for a width.
  static int columnsFor(int width);

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  std::function<void(const std::string&)> onTap_;
  int columns_ = 0;
};

}  // namespace app::more
