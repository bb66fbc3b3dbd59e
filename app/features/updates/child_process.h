#pragma once

#include <async/task.h>

#include <string>
#include <vector>

namespace app {

// How a child process ended.
struct ChildExit {
  int status = 0;            // the exit status; -1 when it did not exit on its own
  std::string errorOutput;   // what it wrote to its standard error
};

// Runs `argv` (no shell) to its end. Fails with Glib::Error when it cannot be started.
fw::Task<ChildExit> runChild(std::vector<std::string> argv);

// Starts `argv` (no shell) detached from this process, so that it lives on after it.
// Fails with Glib::Error when it cannot be started.
void startDetached(const std::vector<std::string>& argv);

}  // namespace app
