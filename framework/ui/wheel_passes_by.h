#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

namespace fw::ui {

// A closed choice field (a combo box) takes the mouse wheel as "choose the next entry",
// so a form scrolled with the pointer over it changes its value unseen. After this call
// the wheel over `widget` goes on to its parents (the scrolled form) and its value stays;
// an open list still scrolls as usual.
void letWheelPassBy(Gtk::Widget& widget);

// A strip that scrolls sideways only (a line of chips) gets no vertical wheel from GTK:
// the wheel scrolls the page around it and what lies past the strip's edge stays out of
// reach of a mouse. After this call a vertical wheel step over `strip` moves it towards
// the end of its line (down) or its start (up), in either writing direction, as a nested
// scroller keeps the wheel once at its end; a strip that fits hands the step on to its
// parents.
void letWheelScrollSideways(Gtk::ScrolledWindow& strip);

}  // namespace fw::ui
