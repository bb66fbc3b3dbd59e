#pragma once

#include <engine/engine_plugin_registrar.h>
#include <engine/engine_view.h>
#include <engine/messenger.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// A new folder for a test, from a g_dir_make_tmp pattern; empty when none could be made.
std::string makeTemporaryFolder(const char* pattern);

// One plugin registered with a real engine view (the plugin registry), the view inside a
// window that is never shown. Calls go through the view's messenger and are answered on
// the main loop, which the harness runs until the answer is in, for a bounded time.
class PluginHarness {
 public:
  using RegisterFunction = void (*)(EnginePluginRegistrar*);
  using Answer = std::shared_ptr<std::optional<engine::MethodResult>>;
  static constexpr std::chrono::milliseconds kLimit{10000};

  PluginHarness(const char* pluginName, RegisterFunction registerPlugin);
  ~PluginHarness();
  PluginHarness(const PluginHarness&) = delete;
  PluginHarness& operator=(const PluginHarness&) = delete;

  // Sends a call; its answer lands in the returned slot once the loop has run.
  Answer start(const std::string& channel, const std::string& method, nlohmann::json arguments);
  // Sends a call and waits for its answer; none when it did not come within the limit.
  std::optional<engine::MethodResult> call(const std::string& channel, const std::string& method,
                                           nlohmann::json arguments);

  // The answer's value; a test failure (and a discarded value) when it is anything else.
  nlohmann::json callForValue(const std::string& channel, const std::string& method, nlohmann::json arguments);
  // The answer's error; a test failure (and the code "<no error>") when it is anything else.
  engine::ChannelError callForError(const std::string& channel, const std::string& method, nlohmann::json arguments);

  // Runs the main loop until `done` holds or the limit is reached; whether it held.
  static bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kLimit);
  static bool answered(const Answer& answer) { return answer->has_value(); }
  static std::string describe(const std::optional<engine::MethodResult>& result);

  GtkWindow* window() const { return GTK_WINDOW(window_); }

 private:
  GtkWidget* window_;
  EngineView* view_;
};
