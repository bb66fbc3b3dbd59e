#include <gtk/gtk.h>

// The floor of the start-up benchmark: a GtkApplication that opens one window of the
// launcher's size and title, started and measured exactly like the launcher.
namespace {

void activate(GtkApplication* app, gpointer) {
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), "TOLBRENN");
  gtk_window_set_default_size(GTK_WINDOW(window), 1366, 820);
  gtk_widget_show_all(window);
}

}  // namespace

int main(int argc, char** argv) {
  g_autoptr(GtkApplication) app = gtk_application_new("com.tolbrenn.bench.bare", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(activate), nullptr);
  return g_application_run(G_APPLICATION(app), argc, argv);
}
