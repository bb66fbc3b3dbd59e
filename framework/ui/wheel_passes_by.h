#pragma once

#include <gtkmm/widget.h>

namespace fw::ui {

// A closed choice field (a combo box) takes the mouse wheel as "choose the next entry",
// so a form scrolled with the pointer over it changes its value unseen. After this call
// the wheel over `widget` goes on to its parents (the scrolled form) and its value stays;
// an open list still scrolls as usual.
void letWheelPassBy(Gtk::Widget& widget);

}  // namespace fw::ui
