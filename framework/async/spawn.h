#pragma once

#include <string>

#include "async/task.h"

namespace fw {

// Starts `task` now and forgets it. Every failure is caught and logged as one line,
// `prefix` followed by the error's text, so detached work never ends the process.
// A cancellation is not a failure and is not logged.
void spawn(Task<void> task, std::string prefix);

// How many tasks handed to spawn have not finished yet: the test programs check after
// every test that none of its work outlives it.
int detachedTasksRunning();
// Their prefixes, each with its count, for that check's message.
std::string detachedTaskNames();

}  // namespace fw
