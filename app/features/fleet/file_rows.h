#pragma once

#include <gtkmm/widget.h>

#include <vector>

namespace app {

// The rows of a file section: a scrolling column of the row cards, 10 pixels apart, then
// the footer when given (the row that loads the next page). The rows and the footer are
// managed widgets; the result is managed too. Widget names: file-rows, file-rows-list.
Gtk::Widget& fileRows(const std::vector<Gtk::Widget*>& rows, Gtk::Widget* footer = nullptr);

}  // namespace app
