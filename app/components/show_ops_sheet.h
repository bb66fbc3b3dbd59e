#pragma once

#include <async/task.h>
#include <gtkmm/widget.h>

#include <any>

namespace app {

// Opens `content` (a managed widget, which goes with the sheet) at once in a modal bottom
// sheet of the window that `context` is in, and gives a task that completes when the
// sheet has closed, with the value it was closed with (empty when it was dismissed or
// went with its window). The sheet is as tall as its content, at most the window; it is
// slate blue and its content wears the operations overlay. A desktop has no on-screen
// keyboard to make room for, so the content needs no padding for one.
// Throws std::logic_error, and drops `content`, when `context` is in no window host.
fw::Task<std::any> showOpsSheet(Gtk::Widget& context, Gtk::Widget& content);

}  // namespace app
