#pragma once

// Follows the sound server's routing with "pactl": which source the capture stream reads
// from, and whether that source is removed during a take.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <async/task.h>

#include "features/recorder/child_programs.h"

namespace recorder {

struct PactlEvent {
  std::string kind;      // "new", "change", "remove"
  std::string facility;  // "source", "source-output", ...
  int index = 0;
};

std::optional<PactlEvent> parsePactlEvent(const std::string& line);
// The source index of the first "list source-outputs" block whose process id is `pid`.
std::optional<int> parseStreamSource(const std::vector<std::string>& lines, int pid);
std::set<int> parseShortIndexes(const std::vector<std::string>& lines);
// Input source names of "list short sources"; the monitors of outputs are left out.
std::set<std::string> parseShortSourceNames(const std::vector<std::string>& lines);

// Runs pactl (with LC_ALL=C) and yields its output lines. A non-zero exit or any error
// output throws ProcessError; a program that cannot start throws ProcessStartError.
fw::Task<std::vector<std::string>> runPactl(std::vector<std::string> args, std::string program = "pactl");
fw::Task<std::set<std::string>> listPactlSourceNames(std::string program = "pactl");

using PactlRunner = std::function<fw::Task<std::vector<std::string>>(std::vector<std::string> args)>;

class RouteMonitor : public std::enable_shared_from_this<RouteMonitor> {
 public:
  static std::shared_ptr<RouteMonitor> create(std::string program = "pactl", PactlRunner runner = {});
  RouteMonitor(std::string program, PactlRunner runner);
  ~RouteMonitor();

  // Watches the capture stream of `pid`; `onLost` is called once when its source goes.
  // Throws ProcessStartError when pactl cannot be started.
  fw::Task<void> start(int pid, std::function<void()> onLost);
  void watch(int pid, std::function<void()> onLost);
  void stop();
  bool isActive() const { return static_cast<bool>(onLost_); }
  std::optional<int> trackedSource() const { return tracked_; }

  fw::Task<void> handleEvent(std::string line);
  void enqueue(std::string line);

 private:
  fw::Task<void> refreshSource();
  void routeLost();
  fw::Task<void> readEvents(Process process, int generation);
  fw::Task<void> runQueue();

  std::string program_;
  PactlRunner runner_;
  Process subscription_;
  std::optional<int> pid_;
  std::optional<int> tracked_;
  int generation_ = 0;
  std::function<void()> onLost_;
  std::deque<std::string> queue_;
  bool queueRunning_ = false;
};

}  // namespace recorder
