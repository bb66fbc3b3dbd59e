#pragma once

#include <gtkmm/scrolledwindow.h>

namespace app {

// Where a vertical list was scrolled to, put back on the list that replaces it: `value`
// is set on the new list's adjustment as soon as its content is laid out that tall, so a
// screen that rebuilds after an update stays where the user was reading.
void keepScrolledTo(Gtk::ScrolledWindow& list, double value);

}  // namespace app
