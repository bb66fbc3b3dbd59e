#pragma once

#include <gtkmm/widget.h>

namespace fw::ui {
class ActionButton;
}

namespace app {

// A screen's floating add button: orange, in the bottom end corner over what it floats on.
void placeFloatingAddButton(fw::ui::ActionButton& button);

// Keeps room at the end of `content`, the scrolled column that `button` floats over: its
// bottom margin is at least the button's height, its bottom margin and a gap, whatever
// the button's label makes of its size, so that once the column is scrolled to its end
// nothing of it lies under the button, in either direction of text.
void leaveRoomForFloatingButton(Gtk::Widget& content, Gtk::Widget& button);

}  // namespace app
