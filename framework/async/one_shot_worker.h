#pragma once

#include <string>

#include "async/task.h"

namespace fw {

// The work a one-shot worker runs: bytes in, bytes out, with nothing captured, so that
// no state of the interface thread can reach the other thread.
using ByteWork = std::string (*)(std::string input);

// Runs `work(input)` on a thread of its own that ends with it, and resumes the awaiting
// coroutine on the main loop with the bytes it returned or the exception it threw (the
// same hand-back as the database worker's). A thread that cannot start fails the task
// with std::system_error. When the awaiting frame is gone first, the late result is
// dropped on the main loop; the thread still runs to its end.
Task<std::string> runOneShot(ByteWork work, std::string input);

}  // namespace fw
