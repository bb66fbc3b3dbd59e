#pragma once

#include <gtkmm/scrolledwindow.h>

#include <memory>

namespace app {

// Where a vertical list was scrolled to, put back on the list that replaces it: `value`
// is set on the new list's adjustment as soon as its content is laid out that tall, so a
// screen that rebuilds after an update stays where the user was reading.
void keepScrolledTo(Gtk::ScrolledWindow& list, double value);

// A list that grows from the bottom, such as a conversation, keeps the reader's distance
// from its bottom: rows added above (an older page) or a rebuild leave the rows in view
// where they were, and a reader at the bottom stays at the newest. `fromBottom` follows
// the reader's scrolling and is shared by the lists that replace one another; 0 opens
// the list at its bottom.
void keepPlaceFromBottom(Gtk::ScrolledWindow& list, std::shared_ptr<double> fromBottom);

}  // namespace app
