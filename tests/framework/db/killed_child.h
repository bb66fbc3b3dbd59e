#pragma once

#include <async/run_sync.h>
#include <async/task.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace testsupport {

// What became of a child that was to be killed at its crash point.
struct ChildCrash {
  bool reachedCrashPoint = false;  // the child called crashPoint() and was killed there
  bool killed = false;             // it died of SIGKILL
  int exitCode = -1;               // otherwise its exit status: 0 finished, 2 failed
};

// Stands for a crash in the middle of work: forks, and the child runs the task that
// `body` returns (driving its own main loop). When the child calls `crashPoint` — from
// any of its threads, typically a connection's after-statement hook on the database
// worker — it tells the parent and stops; the parent kills it with SIGKILL, so nothing
// of the child runs after that point: no rollback, no close, no destructor. The parent
// then inspects the files the child left. Every wait is bounded by `timeout`.
inline ChildCrash killChildAtCrashPoint(const std::function<fw::Task<void>(std::function<void()> crashPoint)>& body,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(pipeFds[0]);
    const int signalFd = pipeFds[1];
    auto crashPoint = [signalFd] {
      const char byte = 'x';
      if (write(signalFd, &byte, 1) != 1) _exit(3);
      for (;;) pause();
    };
    try {
      fw::runSync(body(crashPoint), timeout);
      _exit(0);
    } catch (...) {
      _exit(2);
    }
  }
  close(pipeFds[1]);
  ChildCrash crash;
  pollfd readable{pipeFds[0], POLLIN, 0};
  char byte = 0;
  if (poll(&readable, 1, static_cast<int>(timeout.count())) == 1 && read(pipeFds[0], &byte, 1) == 1)
    crash.reachedCrashPoint = true;
  close(pipeFds[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  crash.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) crash.exitCode = WEXITSTATUS(status);
  // A child that finished on its own, or failed, did not reach the crash point.
  if (!crash.killed) crash.reachedCrashPoint = false;
  return crash;
}

}  // namespace testsupport
