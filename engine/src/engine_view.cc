#include <dlfcn.h>
#include <engine/app_host.h>
#include <engine/engine_plugin_registry.h>
#include <engine/engine_view.h>
#include <engine/messenger.h>

#include <memory>
#include <string>

#include "engine_plugin_registrar_private.h"
#include "startup_marks.h"

namespace {

class ViewHost;

}  // namespace

struct _EngineView {
  GtkEventBox parent_instance;
  EngineProject* project;
  GdkRGBA background;
  std::shared_ptr<engine::Messenger>* messenger;
  ViewHost* host;
  guint start_source;
  guint first_frame_source;
  gboolean started;
  gboolean awaiting_paint;  // on screen: the first frame is the next paint of the view
  gboolean first_frame_drawn;
};

static void engine_view_registry_iface_init(EnginePluginRegistryInterface* iface);

G_DEFINE_TYPE_WITH_CODE(EngineView, engine_view, GTK_TYPE_EVENT_BOX,
                        G_IMPLEMENT_INTERFACE(engine_plugin_registry_get_type(), engine_view_registry_iface_init))

enum { SIGNAL_FIRST_FRAME, N_SIGNALS };
static guint view_signals[N_SIGNALS];

namespace {

void scheduleFirstFrame(EngineView* self);

void setRoot(EngineView* self, GtkWidget* root) {
  engine::markStartup(engine::StartupMark::rootSet);
  if (GtkWidget* old = gtk_bin_get_child(GTK_BIN(self))) gtk_container_remove(GTK_CONTAINER(self), old);
  gtk_widget_show(root);
  gtk_container_add(GTK_CONTAINER(self), root);
  scheduleFirstFrame(self);
}

class ViewHost final : public engine::AppHost {
 public:
  explicit ViewHost(EngineView* view) : view_(view) {}
  engine::Messenger& messenger() override { return **view_->messenger; }
  std::string defaultRouteName() const override { return engine_project_get_initial_route(view_->project); }
  std::vector<std::string> entrypointArguments() const override {
    std::vector<std::string> out;
    for (char** a = engine_project_get_entrypoint_arguments(view_->project); a && *a; ++a) out.emplace_back(*a);
    return out;
  }
  void setRootWidget(GtkWidget* root) override { setRoot(view_, root); }
  GtkWidget* viewWidget() override { return GTK_WIDGET(view_); }

 private:
  EngineView* view_;
};

// A load failure still reaches the user: the view shows why instead of staying black.
void showStartFailure(EngineView* self, const std::string& why) {
  g_warning("%s", why.c_str());
  GtkWidget* label = gtk_label_new(why.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  setRoot(self, label);
}

// Loads the application library and calls its entry, once, on the loop turn after the
// view was realized, so that every plugin registered during activation is reachable.
gboolean startApplication(gpointer data) {
  auto* self = ENGINE_VIEW(data);
  self->start_source = 0;
  const char* path = engine_project_get_app_library_path(self->project);
  // The library stays loaded for the life of the process: its code may still be on the
  // stack of pending callbacks at exit.
  engine::markStartup(engine::StartupMark::loadBegins);
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  engine::markStartup(engine::StartupMark::loaded);
  if (!handle) {
    const char* err = dlerror();
    showStartFailure(self, std::string("The application library could not be loaded: ") + (err ? err : path));
    return G_SOURCE_REMOVE;
  }
  auto entry = reinterpret_cast<EngineAppEntry>(dlsym(handle, ENGINE_APP_ENTRY_SYMBOL));
  if (!entry) {
    showStartFailure(self, std::string("The application library has no entry: ") + path);
    return G_SOURCE_REMOVE;
  }
  if (auto* loadedAt = static_cast<const gint64*>(dlsym(handle, ENGINE_APP_LOADED_AT_SYMBOL)))
    engine::markStartup(engine::StartupMark::appInitBegins, *loadedAt);
  // The entry is foreign code called from a GLib source: nothing it throws may unwind here.
  try {
    entry(self->host);
    engine::markStartup(engine::StartupMark::entered);
  } catch (const std::exception& e) {
    showStartFailure(self, std::string("The application entry failed: ") + e.what());
  } catch (...) {
    showStartFailure(self, "The application entry failed.");
  }
  return G_SOURCE_REMOVE;
}

// The size that the first frame is laid out at: the allocation once there is one, else the
// top-level window's default size.
void firstFrameSize(EngineView* self, int* width, int* height) {
  GtkAllocation a;
  gtk_widget_get_allocation(GTK_WIDGET(self), &a);
  *width = a.width;
  *height = a.height;
  if (*width > 1 && *height > 1) return;
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(self));
  if (GTK_IS_WINDOW(top)) gtk_window_get_default_size(GTK_WINDOW(top), width, height);
  GtkRequisition min;
  gtk_widget_get_preferred_size(GTK_WIDGET(self), &min, nullptr);
  *width = MAX(*width, min.width);
  *height = MAX(*height, min.height);
}

gboolean reportFirstFrame(gpointer data) {
  auto* self = ENGINE_VIEW(data);
  self->first_frame_source = 0;
  if (self->first_frame_drawn) return G_SOURCE_REMOVE;
  self->first_frame_drawn = TRUE;
  engine::markStartup(engine::StartupMark::laidOut);
  engine::reportStartupMarks();
  g_signal_emit(self, view_signals[SIGNAL_FIRST_FRAME], 0);
  return G_SOURCE_REMOVE;
}

// The first frame of a new root. GTK paints only mapped widgets (gtk_widget_draw of a
// hidden tree draws nothing), so:
// - on screen, GTK paints the tree in its next frame and the view reports after that paint;
// - hidden, as in the launcher, which shows its window only after this signal, the tree is
//   laid out at the size that the window opens at, so that the first paint after showing
//   has nothing left to compute, and the view reports at once.
gboolean prepareFirstFrame(gpointer data) {
  auto* self = ENGINE_VIEW(data);
  self->first_frame_source = 0;
  if (self->first_frame_drawn) return G_SOURCE_REMOVE;
  GtkWidget* widget = GTK_WIDGET(self);
  if (gtk_widget_get_mapped(widget)) {
    self->awaiting_paint = TRUE;
    gtk_widget_queue_draw(widget);
    return G_SOURCE_REMOVE;
  }
  int width = 0;
  int height = 0;
  firstFrameSize(self, &width, &height);
  GtkAllocation allocation = {0, 0, MAX(width, 1), MAX(height, 1)};
  gtk_widget_size_allocate(widget, &allocation);
  return reportFirstFrame(self);
}

void scheduleFirstFrame(EngineView* self) {
  if (self->first_frame_drawn || self->first_frame_source) return;
  self->first_frame_source = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, prepareFirstFrame, self, nullptr);
}

}  // namespace

static EnginePluginRegistrar* engine_view_get_registrar_for_plugin(EnginePluginRegistry* registry, const char* name) {
  EngineView* self = ENGINE_VIEW(registry);
  return engine_plugin_registrar_new(name, GTK_WIDGET(self), *self->messenger);
}

static void engine_view_registry_iface_init(EnginePluginRegistryInterface* iface) {
  iface->get_registrar_for_plugin = engine_view_get_registrar_for_plugin;
}

static gboolean engine_view_draw(GtkWidget* widget, cairo_t* cr) {
  EngineView* self = ENGINE_VIEW(widget);
  gdk_cairo_set_source_rgba(cr, &self->background);
  cairo_paint(cr);
  const gboolean handled = GTK_WIDGET_CLASS(engine_view_parent_class)->draw(widget, cr);
  // Reported from the loop, not from inside the paint.
  if (self->awaiting_paint && gtk_widget_get_mapped(widget) && !self->first_frame_source) {
    self->awaiting_paint = FALSE;
    self->first_frame_source = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, reportFirstFrame, self, nullptr);
  }
  return handled;
}

static void engine_view_realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(engine_view_parent_class)->realize(widget);
  EngineView* self = ENGINE_VIEW(widget);
  if (!self->started) {
    self->started = TRUE;
    self->start_source = g_idle_add(startApplication, self);
  }
}

static void engine_view_dispose(GObject* object) {
  EngineView* self = ENGINE_VIEW(object);
  if (self->start_source) g_source_remove(self->start_source);
  if (self->first_frame_source) g_source_remove(self->first_frame_source);
  self->start_source = 0;
  self->first_frame_source = 0;
  g_clear_object(&self->project);
  G_OBJECT_CLASS(engine_view_parent_class)->dispose(object);
}

static void engine_view_finalize(GObject* object) {
  EngineView* self = ENGINE_VIEW(object);
  delete self->host;
  delete self->messenger;
  G_OBJECT_CLASS(engine_view_parent_class)->finalize(object);
}

static void engine_view_class_init(EngineViewClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = engine_view_dispose;
  G_OBJECT_CLASS(klass)->finalize = engine_view_finalize;
  GTK_WIDGET_CLASS(klass)->draw = engine_view_draw;
  GTK_WIDGET_CLASS(klass)->realize = engine_view_realize;
  view_signals[SIGNAL_FIRST_FRAME] = g_signal_new("first-frame", engine_view_get_type(), G_SIGNAL_RUN_LAST, 0, nullptr,
                                                  nullptr, nullptr, G_TYPE_NONE, 0);
}

static void engine_view_init(EngineView* self) {
  self->background = GdkRGBA{0, 0, 0, 1};
  self->messenger = new std::shared_ptr<engine::Messenger>(std::make_shared<engine::Messenger>());
  self->host = new ViewHost(self);
  gtk_widget_set_can_focus(GTK_WIDGET(self), TRUE);
  gtk_widget_set_app_paintable(GTK_WIDGET(self), TRUE);
}

EngineView* engine_view_new(EngineProject* project) {
  auto* self = ENGINE_VIEW(g_object_new(engine_view_get_type(), nullptr));
  self->project = ENGINE_PROJECT(g_object_ref(project));
  return self;
}

void engine_view_set_background_color(EngineView* self, const GdkRGBA* color) {
  g_return_if_fail(ENGINE_IS_VIEW(self));
  self->background = *color;
  gtk_widget_queue_draw(GTK_WIDGET(self));
}

EngineProject* engine_view_get_project(EngineView* self) { return self->project; }

gboolean engine_view_has_drawn_first_frame(EngineView* self) { return self->first_frame_drawn; }

engine::Messenger& engine_view_get_messenger(EngineView* self) { return **self->messenger; }
