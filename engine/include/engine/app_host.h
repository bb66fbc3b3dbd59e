#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace engine {

class Messenger;

// What the application library sees of the engine. The engine hands one to the library's
// entry; tests hand their own.
class AppHost {
 public:
  virtual ~AppHost() = default;
  virtual Messenger& messenger() = 0;
  virtual std::string defaultRouteName() const = 0;
  virtual std::vector<std::string> entrypointArguments() const = 0;
  // The widget tree to show; the host keeps a reference. The first frame follows.
  virtual void setRootWidget(GtkWidget* root) = 0;
  // The view in which the tree is shown (nullptr in tests without one).
  virtual GtkWidget* viewWidget() = 0;
};

}  // namespace engine

// The one function that the application library exports; the engine calls it once.
#define ENGINE_APP_ENTRY_SYMBOL "engine_app_entry"
extern "C" {
typedef void (*EngineAppEntry)(engine::AppHost* host);
}

// The library's second entry, for a platform that starts it without any window to answer
// the application's tools over the given messenger; it returns at once and the handler
// serves for as long as the process lives. The desktop engine never starts it.
#define ENGINE_APP_FUNCTION_ENTRY_SYMBOL "engine_app_function_entry"
extern "C" {
typedef void (*EngineAppFunctionEntry)(engine::Messenger* messenger);
}

// Optional: a 64-bit integer that the library sets, from its first static initialiser, to
// the monotonic clock in microseconds, so that a timed start tells loading the library
// from running its initialisers.
#define ENGINE_APP_LOADED_AT_SYMBOL "engine_app_loaded_at"
