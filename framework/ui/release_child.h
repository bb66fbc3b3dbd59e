#pragma once

#include <gtkmm/container.h>

namespace fw::ui {

// Takes a managed child out of `parent` for good. gtkmm keeps a managed child that is
// removed from its container alive, as the caller might put it elsewhere; this one is
// deleted, on the next turn of the loop, since the handler running now may be its own.
void releaseChild(Gtk::Container& parent, Gtk::Widget& child);

// Every child of `parent`, released.
void releaseChildren(Gtk::Container& parent);

}  // namespace fw::ui
