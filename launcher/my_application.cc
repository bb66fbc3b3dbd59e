#include "my_application.h"

#include <engine/engine_view.h>
#include <fontconfig/fontconfig.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "generated_plugin_registrant.h"

struct _MyApplication {
  GtkApplication parent_instance;
  char** entrypoint_arguments;
  GThread* font_setup;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

namespace {

constexpr const char* kWindowTitle = "TOLBRENN";
constexpr int kDefaultWidth = 1366;
constexpr int kDefaultHeight = 820;
constexpr const char* kBackground = "#000000";
constexpr const char* kHeaderBarWindowManager = "GNOME Shell";

// Wayland, or X11 under GNOME Shell, gets a header bar; X11 under any other window
// manager keeps that manager's own title bar.
bool useHeaderBar(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  if (GDK_IS_X11_SCREEN(screen)) {
    const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
    if (g_strcmp0(wm_name, kHeaderBarWindowManager) != 0) return false;
  }
#endif
  return true;
}

// fontconfig reads the system's font configuration and caches (some milliseconds) before the
// first text is laid out. On a thread of its own it does that while the engine loads the
// application library, instead of after; the application's own use of fontconfig then finds
// it ready (fontconfig is thread-safe).
gpointer setUpFonts(gpointer) {
  if (!FcInit()) g_warning("fontconfig could not read its configuration");
  return nullptr;
}

void first_frame_cb(MyApplication*, EngineView* view) { gtk_widget_show(gtk_widget_get_toplevel(GTK_WIDGET(view))); }

}  // namespace

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

  if (useHeaderBar(window)) {
    GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(header_bar));
    gtk_header_bar_set_title(header_bar, kWindowTitle);
    gtk_header_bar_set_show_close_button(header_bar, TRUE);
    gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
  } else {
    gtk_window_set_title(window, kWindowTitle);
  }

  gtk_window_set_default_size(window, kDefaultWidth, kDefaultHeight);

  if (!self->font_setup) self->font_setup = g_thread_new("font-setup", setUpFonts, nullptr);

  g_autoptr(EngineProject) project = engine_project_new();
  engine_project_set_entrypoint_arguments(project, self->entrypoint_arguments);

  EngineView* view = engine_view_new(project);
  GdkRGBA background_color;
  gdk_rgba_parse(&background_color, kBackground);
  engine_view_set_background_color(view, &background_color);
  gtk_widget_show(GTK_WIDGET(view));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  // The window is shown only once the engine has drawn its first frame.
  g_signal_connect_swapped(view, "first-frame", G_CALLBACK(first_frame_cb), self);
  gtk_widget_realize(GTK_WIDGET(view));

  register_plugins(ENGINE_PLUGIN_REGISTRY(view));

  gtk_widget_grab_focus(GTK_WIDGET(view));
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments, int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  // The entry gets the command line without the program name; an empty command line
  // (argc 0) has no name to skip.
  char** rest = (*arguments)[0] ? *arguments + 1 : *arguments;
  self->entrypoint_arguments = g_strdupv(rest);

  g_autoptr(GError) error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }

  g_application_activate(application);
  *exit_status = 0;
  return TRUE;
}

static void my_application_startup(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
}

static void my_application_shutdown(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_pointer(&self->entrypoint_arguments, g_strfreev);
  g_clear_pointer(&self->font_setup, g_thread_join);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication*) {}

MyApplication* my_application_new() {
  g_set_prgname(MY_APPLICATION_ID);
  return MY_APPLICATION(
      g_object_new(my_application_get_type(), "application-id", MY_APPLICATION_ID, "flags", G_APPLICATION_NON_UNIQUE, nullptr));
}
