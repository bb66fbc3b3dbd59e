#include "engine/view_window.h"

namespace engine {

GtkWindow* windowOfView(GWeakRef* view) {
  auto* widget = static_cast<GtkWidget*>(g_weak_ref_get(view));
  if (!widget) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  GtkWindow* window = gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
  g_object_unref(widget);
  return window;
}

}  // namespace engine
