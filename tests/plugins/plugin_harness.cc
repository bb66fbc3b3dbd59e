/*
 * The harness builds a view, puts it in a window and registers one plugin with it, then turns
 * asynchronous channel calls into results that a test can wait for. Each call gets a shared slot
 * that the reply callback fills; the waiting functions run the default main loop until the slot is
 * full or time runs out. The value and error variants build on the same wait and record a test
 * failure when the other kind of answer, or none, arrives.
 */
#include "plugins/plugin_harness.h"

#include <engine/engine_plugin_registry.h>
#include <engine/engine_project.h>
#include <gtest/gtest.h>

std::string makeTemporaryFolder(const char* pattern) {
  gchar* made = g_dir_make_tmp(pattern, nullptr);
  // A null result is turned into an empty string, since a std::string cannot be built from null.
  std::string out = made ? made : "";
  g_free(made);
  return out;
}

PluginHarness::PluginHarness(const char* pluginName, RegisterFunction registerPlugin) {
  // The shared test main initialises GTK when there is a display; a second call is harmless.
  EXPECT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display: run the test under Xvfb";
  EngineProject* project = engine_project_new();
  view_ = engine_view_new(project);
  g_object_unref(project);
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // The container takes the view's floating reference, so destroying the window later also
  // disposes of the view.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  EnginePluginRegistrar* registrar =
      engine_plugin_registry_get_registrar_for_plugin(ENGINE_PLUGIN_REGISTRY(view_), pluginName);
  registerPlugin(registrar);
  g_object_unref(registrar);
}

PluginHarness::~PluginHarness() {
  // Destroyed before the loop is drained, because the destruction itself may queue work.
  gtk_widget_destroy(window_);
  // Lets the releases that the plugin queued on the loop run before the next test.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

PluginHarness::Answer PluginHarness::start(const std::string& channel, const std::string& method,
                                           nlohmann::json arguments) {
  // The callback holds its own share of the slot, so a reply that comes after the caller gave up
  // still writes to live memory.
  auto answer = std::make_shared<std::optional<engine::MethodResult>>();
  engine_view_get_messenger(view_).invokeMethod(channel, method, std::move(arguments),
                                                [answer](engine::MethodResult result) { *answer = std::move(result); });
  return answer;
}

std::optional<engine::MethodResult> PluginHarness::call(const std::string& channel, const std::string& method,
                                                        nlohmann::json arguments) {
  auto answer = start(channel, method, std::move(arguments));
  // The outcome can be ignored: after a timeout the slot is still empty, which is what gets
  // returned.
  spinUntil([&] { return answered(answer); });
  return *answer;
}

nlohmann::json PluginHarness::callForValue(const std::string& channel, const std::string& method,
                                           nlohmann::json arguments) {
  auto result = call(channel, method, std::move(arguments));
  if (result && std::holds_alternative<nlohmann::json>(*result)) return std::get<nlohmann::json>(*result);
  ADD_FAILURE() << method << " answered " << describe(result) << " instead of a value";
  return nlohmann::json(nlohmann::json::value_t::discarded);
}

engine::ChannelError PluginHarness::callForError(const std::string& channel, const std::string& method,
                                                 nlohmann::json arguments) {
  auto result = call(channel, method, std::move(arguments));
  if (result && std::holds_alternative<engine::ChannelError>(*result)) return std::get<engine::ChannelError>(*result);
  ADD_FAILURE() << method << " answered " << describe(result) << " instead of an error";
  return engine::ChannelError("<no error>", describe(result));
}

bool PluginHarness::spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // GLib's monotonic clock counts microseconds, so the default limit of 10000 ms adds 10000000.
  const gint64 deadline = g_get_monotonic_time() + std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
  // A periodic wake-up, so that a loop with nothing to do still comes back to check the limit.
  const guint wake = g_timeout_add(
      20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  // The timer repeats until removed and would otherwise keep waking later loops.
  g_source_remove(wake);
  // Asked once more, so that a condition met in the last turn counts even past the deadline;
  // `done` must therefore bear repeated calls.
  return done();
}

std::string PluginHarness::describe(const std::optional<engine::MethodResult>& result) {
  if (!result) return "nothing within the time limit";
  if (auto* error = std::get_if<engine::ChannelError>(&*result))
    return "error " + error->code() + " (" + error->message() + ")";
  return "value " + std::get<nlohmann::json>(*result).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
