/*
 * Places one fixed set of child widgets in a grid, as a single column on a compact width and a
 * single row otherwise; the constructor does the first layout and the width watch's callback goes
 * through the same layOut.
 */
#include "components/office/office_field_row.h"

namespace app::office {

OfficeFieldRow::OfficeFieldRow(std::vector<Gtk::Widget*> children, int horizontal, int vertical)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      children_(std::move(children)),
      horizontal_(horizontal),
      vertical_(vertical),
      width_(*this, [this](int width) { layOut(width); }) {
  set_name("office-field-row");
  pack_start(grid_, Gtk::PACK_SHRINK);
  for (Gtk::Widget* child : children_) {
    child->set_hexpand(true);
    child->set_valign(Gtk::ALIGN_START);
  }
  layOut(width_.width());
  grid_.show();
}

void OfficeFieldRow::layOut(int width) {
  const int compact = isOfficeCompactWidth(width) ? 1 : 0;
  // The initial -1 matches neither 0 nor 1, so the first call does the layout; a later width of
  // the same class returns before the children are detached.
  if (compact == compact_) return;
  compact_ = compact;
  // The same children move to their new cells; gtkmm keeps them alive in between.
  for (Gtk::Widget* child : children_)
    if (child->get_parent()) grid_.remove(*child);
  grid_.set_column_homogeneous(!compact);
  grid_.set_column_spacing(compact ? 0 : horizontal_);
  grid_.set_row_spacing(compact ? vertical_ : 0);
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const int index = static_cast<int>(i);
    if (compact)
      grid_.attach(*children_[i], 0, index, 1, 1);
    else
      grid_.attach(*children_[i], index, 0, 1, 1);
    children_[i]->show_all();
  }
}

}  // namespace app::office
