#pragma once

#include <log/debug_log.h>

#include <string>
#include <vector>

namespace testsupport {

// Takes the application's log lines for as long as it lives, then gives standard error
// back.
class LogCapture {
 public:
  LogCapture() {
    fw::setLogSink([this](const std::string& line) { lines_.push_back(line); });
  }
  ~LogCapture() { fw::setLogSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> startingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& line : lines_)
      if (line.starts_with(prefix)) found.push_back(line);
    return found;
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace testsupport
