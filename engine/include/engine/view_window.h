#pragma once

#include <gtk/gtk.h>

namespace engine {

// The window that a plugin's dialogs belong to: the toplevel of the engine view behind
// `view` (a weak reference, since the view may go before the plugin), or none when the
// view is gone or sits in no window.
GtkWindow* windowOfView(GWeakRef* view);

}  // namespace engine
