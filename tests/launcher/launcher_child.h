#pragma once

#include <gio/gio.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One run of the probe bundle's launcher as a child process, with its own report file and
// its standard error kept in a file for the failure messages.
class LauncherChild {
 public:
  // Variables set for the child on top of this process's environment; none to unset one.
  using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

  LauncherChild(const std::string& executable, const std::vector<std::string>& arguments, const std::string& workDir,
                std::optional<int> stayMs = std::nullopt, const Environment& environment = {});
  ~LauncherChild();
  LauncherChild(const LauncherChild&) = delete;
  LauncherChild& operator=(const LauncherChild&) = delete;

  bool started() const { return process_ != nullptr; }
  const std::string& spawnError() const { return spawnError_; }

  // Runs the main loop until the probe's report is complete, or the child ended, or `limit`.
  std::optional<nlohmann::json> waitForReport(std::chrono::milliseconds limit);
  // Runs the main loop until the child ended or `limit`; true when it ended.
  bool waitForExit(std::chrono::milliseconds limit);
  bool exited() const { return *exited_; }
  // The exit status of a child that exited normally; -1 otherwise.
  int exitStatus() const;
  // Ends a child that is still running and waits (bounded) for it.
  void kill();
  // What the child wrote on its standard error, for failure messages.
  std::string stderrText() const;

 private:
  static void onExited(GObject* source, GAsyncResult* result, gpointer data);
  std::optional<nlohmann::json> readReport() const;

  std::string reportPath_;
  std::string stderrPath_;
  std::string spawnError_;
  GSubprocess* process_ = nullptr;
  GCancellable* waitCancel_ = nullptr;
  // Shared with the pending wait, which may report after this object is gone.
  std::shared_ptr<bool> exited_ = std::make_shared<bool>(false);
};
