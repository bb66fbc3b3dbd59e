#pragma once

#include <async/task.h>

#include <any>

namespace Gtk {
class Widget;
}

namespace fw::ui {
class ModalLayer;
}

namespace app {

// Completes with the value that `layer` was closed with, or empty when it was dismissed
// or went with its window without closing. Await it at once: `layer` must still be open
// when the task first runs.
fw::Task<std::any> modalClosed(fw::ui::ModalLayer& layer);

// The modal layer (sheet or dialog) that `widget` sits in, if any.
fw::ui::ModalLayer* enclosingModal(Gtk::Widget& widget);

}  // namespace app
