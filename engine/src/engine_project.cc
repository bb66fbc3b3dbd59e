#include <engine/engine_project.h>

#include <gio/gio.h>

struct _EngineProject {
  GObject parent_instance;
  char** arguments;
  char* app_library_path;
  char* initial_route;
};

G_DEFINE_TYPE(EngineProject, engine_project, G_TYPE_OBJECT)

namespace {

// The running executable's own path, from the kernel's link.
char* executablePath() { return g_file_read_link("/proc/self/exe", nullptr); }

}  // namespace

char* engine_default_app_library_path_for(const char* executable_path) {
  g_autofree char* dir = g_path_get_dirname(executable_path);
  return g_build_filename(dir, "lib", "libappcode.so", nullptr);
}

static void engine_project_finalize(GObject* object) {
  EngineProject* self = ENGINE_PROJECT(object);
  g_strfreev(self->arguments);
  g_free(self->app_library_path);
  g_free(self->initial_route);
  G_OBJECT_CLASS(engine_project_parent_class)->finalize(object);
}

static void engine_project_class_init(EngineProjectClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = engine_project_finalize;
}

static void engine_project_init(EngineProject* self) {
  static char* none[] = {nullptr};
  self->arguments = g_strdupv(none);
  g_autofree char* exe = executablePath();
  self->app_library_path = engine_default_app_library_path_for(exe ? exe : ".");
  self->initial_route = g_strdup("/");
}

EngineProject* engine_project_new(void) { return ENGINE_PROJECT(g_object_new(engine_project_get_type(), nullptr)); }

void engine_project_set_entrypoint_arguments(EngineProject* self, char** arguments) {
  g_return_if_fail(ENGINE_IS_PROJECT(self));
  static char* none[] = {nullptr};
  g_strfreev(self->arguments);
  self->arguments = g_strdupv(arguments ? arguments : none);
}

char** engine_project_get_entrypoint_arguments(EngineProject* self) {
  g_return_val_if_fail(ENGINE_IS_PROJECT(self), nullptr);
  return self->arguments;
}

const char* engine_project_get_app_library_path(EngineProject* self) {
  g_return_val_if_fail(ENGINE_IS_PROJECT(self), nullptr);
  return self->app_library_path;
}

void engine_project_set_app_library_path(EngineProject* self, const char* path) {
  g_return_if_fail(ENGINE_IS_PROJECT(self));
  g_free(self->app_library_path);
  self->app_library_path = g_strdup(path);
}

const char* engine_project_get_initial_route(EngineProject* self) {
  g_return_val_if_fail(ENGINE_IS_PROJECT(self), nullptr);
  return self->initial_route;
}

void engine_project_set_initial_route(EngineProject* self, const char* route) {
  g_return_if_fail(ENGINE_IS_PROJECT(self));
  g_free(self->initial_route);
  self->initial_route = g_strdup(route && *route ? route : "/");
}
