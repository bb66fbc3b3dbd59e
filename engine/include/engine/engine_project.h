#pragma once

#include <glib-object.h>

G_BEGIN_DECLS

// What the engine runs: the application library and the arguments handed to its entry.
G_DECLARE_FINAL_TYPE(EngineProject, engine_project, ENGINE, PROJECT, GObject)

// A project whose application library is lib/libappcode.so beside the running executable.
EngineProject* engine_project_new(void);

// Copies the NULL-terminated vector; NULL means no arguments.
void engine_project_set_entrypoint_arguments(EngineProject* self, char** arguments);
// The arguments as set, never NULL (an empty vector when none were set).
char** engine_project_get_entrypoint_arguments(EngineProject* self);

const char* engine_project_get_app_library_path(EngineProject* self);
void engine_project_set_app_library_path(EngineProject* self, const char* path);

// The route that the platform opens first; "/" on the desktop.
const char* engine_project_get_initial_route(EngineProject* self);
void engine_project_set_initial_route(EngineProject* self, const char* route);

// The default path of the application library for an executable at `executable_path`.
char* engine_default_app_library_path_for(const char* executable_path);

G_END_DECLS
