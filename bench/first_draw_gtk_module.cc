#include <gtk/gtk.h>
#include <unistd.h>

// A GTK module that the start-up benchmark loads into every program it measures (through
// GTK_MODULES), so that the launcher and the bare window report the same moment in the
// same way without either being changed: the first time a top-level window has been drawn
// on screen, it writes one line on standard output and asks the application to quit.
namespace {

constexpr char kLine[] = "first-draw\n";
bool reported = false;

gboolean quitApplication(gpointer) {
  if (GApplication* app = g_application_get_default()) g_application_quit(app);
  return G_SOURCE_REMOVE;
}

gboolean onWindowDrawn(GtkWidget*, cairo_t*, gpointer) {
  if (reported) return FALSE;
  reported = true;
  // write(2) straight away: stdio buffering would hold the line until exit.
  if (write(STDOUT_FILENO, kLine, sizeof kLine - 1) < 0) g_warning("first-draw module: cannot write the report");
  g_idle_add(quitApplication, nullptr);
  return FALSE;
}

// GTK emits "draw" only to widgets that have a handler, so an emission hook on it would
// never run: a handler goes on each top-level window as it is mapped.
gboolean onMap(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (reported) return FALSE;  // the hook has done its job
  if (count == 0) return TRUE;
  auto* instance = static_cast<GObject*>(g_value_get_object(&values[0]));
  if (GTK_IS_WINDOW(instance) && gtk_widget_is_toplevel(GTK_WIDGET(instance)))
    g_signal_connect_after(instance, "draw", G_CALLBACK(onWindowDrawn), nullptr);
  return TRUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
  // Modules load before any widget exists; the class must be there for its signals.
  g_type_class_ref(GTK_TYPE_WIDGET);
  g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, onMap, nullptr, nullptr);
}
