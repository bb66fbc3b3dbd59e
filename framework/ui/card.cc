/*
 * A plain box that takes its look from one style class.
 */
#include "ui/card.h"

#include "ui/style_class.h"

namespace fw::ui {

Card::Card(Gtk::Orientation orientation, int spacing) : Gtk::Box(orientation, spacing) {
  get_style_context()->add_class(style::card);
}

}  // namespace fw::ui
