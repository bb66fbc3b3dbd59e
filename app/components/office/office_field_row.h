#pragma once

#include <gtkmm/box.h>
#include <gtkmm/grid.h>

#include <vector>

#include "components/office/office_width.h"

namespace app::office {

// Form fields that share a line: on a compact window stacked, `vertical` apart; otherwise
// side by side in equal widths, `horizontal` apart and aligned at the top. The children
// are managed widgets. Widget name: office-field-row.
class OfficeFieldRow : public Gtk::Box {
 public:
  explicit OfficeFieldRow(std::vector<Gtk::Widget*> children, int horizontal = 10, int vertical = 10);

  bool stacked() const { return compact_ == 1; }

 private:
  void layOut(int width);

  std::vector<Gtk::Widget*> children_;
  int horizontal_;
  int vertical_;
  Gtk::Grid grid_;
  int compact_ = -1;
  OfficeWidthWatch width_;
};

}  // namespace app::office
