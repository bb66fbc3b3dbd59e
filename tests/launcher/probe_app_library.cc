/*
 * The exported entry fills one global JSON report in two stages: once before it hands the root
 * widget to the host, and again from an idle callback that the view's first "first-frame" signal
 * queues. The second stage adds its own block, writes the report to the path named in the
 * environment, and ends the application at once or after the requested delay. The report and the
 * frame counter are shared without a lock, so the entry and the callbacks have to run on the same
 * thread as the GTK main loop.
 */
#include <engine/app_host.h>
#include <engine/engine_view.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "probe_report.h"

// Stands in for the application library inside a copy of the real bundle: it reports what
// the launcher handed to the entry and how the launcher's window looks once the first frame
// is out, then quits the launcher (or stays open a while when asked).
namespace {

using json = nlohmann::ordered_json;

json report;
int firstFrames = 0;

GtkWidget* toplevelOf(GtkWidget* view) { return gtk_widget_get_toplevel(view); }

// The keys depend on what is found: a view not yet placed in a window has some other widget as its
// toplevel, and then the three flags are the whole result.
json windowState(GtkWidget* view) {
  GtkWidget* top = toplevelOf(view);
  json state = {{"isWindow", GTK_IS_WINDOW(top) != FALSE},
                {"visible", gtk_widget_get_visible(top) != FALSE},
                {"mapped", gtk_widget_get_mapped(top) != FALSE}};
  if (!GTK_IS_WINDOW(top)) return state;
  GtkWindow* window = GTK_WINDOW(top);
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  state["width"] = width;
  state["height"] = height;
  const char* title = gtk_window_get_title(window);
  // A missing title becomes JSON null, because a string cannot be built from a null pointer.
  state["title"] = title ? json(title) : json(nullptr);
  GtkWidget* titlebar = gtk_window_get_titlebar(window);
  state["customTitlebar"] = titlebar != nullptr;
  if (GTK_IS_HEADER_BAR(titlebar)) {
    const char* barTitle = gtk_header_bar_get_title(GTK_HEADER_BAR(titlebar));
    state["headerBarTitle"] = barTitle ? json(barTitle) : json(nullptr);
    state["headerBarCloseButton"] = gtk_header_bar_get_show_close_button(GTK_HEADER_BAR(titlebar)) != FALSE;
  }
  return state;
}

// The top-left pixel of the view drawn off screen: the background, since the probe's root
// is a centred label.
std::uint32_t cornerPixel(GtkWidget* view) {
  // One pixel is enough: cairo clips the full widget drawing to the surface, leaving only the
  // origin.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(view, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // ARGB32 is one native-endian word with alpha on top, so opaque red reads 0xFFFF0000, reported
  // as 4294901760. It is copied out before the surface that owns the memory goes.
  const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  cairo_surface_destroy(surface);
  return pixel;
}

void writeReport() {
  const char* path = g_getenv(kProbeReportVariable);
  if (!path) return;
  const std::string text = report.dump(2);
  g_autoptr(GError) error = nullptr;
  if (!g_file_set_contents(path, text.c_str(), static_cast<gssize>(text.size()), &error))
    g_warning("probe: cannot write %s: %s", path, error->message);
}

gboolean quitApplication(gpointer) {
  if (GApplication* app = g_application_get_default()) g_application_quit(app);
  return G_SOURCE_REMOVE;
}

gboolean afterFirstFrame(gpointer data) {
  auto* view = static_cast<GtkWidget*>(data);
  // This assignment replaces the whole block, so the additions below have to come after it.
  report["afterFirstFrame"] = windowState(view);
  report["afterFirstFrame"]["firstFrames"] = firstFrames;
  GtkWidget* top = toplevelOf(view);
  report["afterFirstFrame"]["viewIsFocusWidget"] = GTK_IS_WINDOW(top) && gtk_window_get_focus(GTK_WINDOW(top)) == view;
  report["afterFirstFrame"]["cornerPixel"] = cornerPixel(view);
  writeReport();
  const char* stay = g_getenv(kProbeStayVariable);
  // Text that is not a number parses as 0 and quits at once, like an unset variable.
  const guint stayMs = stay ? static_cast<guint>(std::strtoul(stay, nullptr, 10)) : 0;
  if (stayMs > 0)
    g_timeout_add(stayMs, quitApplication, nullptr);
  else
    quitApplication(nullptr);
  return G_SOURCE_REMOVE;
}

void onFirstFrame(GtkWidget* view, gpointer) {
  // Later frames only raise the count, so the report is queued once.
  if (++firstFrames == 1) g_idle_add(afterFirstFrame, view);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void engine_app_entry(engine::AppHost* host) {
  GtkWidget* view = host->viewWidget();
  report["pid"] = static_cast<long>(getpid());
  report["arguments"] = host->entrypointArguments();
  report["routeName"] = host->defaultRouteName();
  report["viewIsEngineView"] = ENGINE_IS_VIEW(view) != FALSE;
  const char* configDirs = g_getenv("XDG_CONFIG_DIRS");
  report["configDirsVariable"] = configDirs ? json(configDirs) : json(nullptr);
  report["atEntry"] = windowState(view);
  gboolean prefersDark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefersDark, nullptr);
  report["atEntry"]["gtkPrefersDarkVariant"] = prefersDark != FALSE;
  // Connected before the root widget is set, so that a frame it brings about finds the handler in
  // place.
  g_signal_connect(view, "first-frame", G_CALLBACK(onFirstFrame), nullptr);
  GtkWidget* root = gtk_label_new("probe");
  gtk_widget_set_name(root, "probe-root");
  host->setRootWidget(root);
}
