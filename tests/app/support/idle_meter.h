#pragma once

// The processor, the wakes of the main loop and the resident memory of the whole process
// while a screen sits idle, for the walks that measure each screen they open. The main
// loop runs as the application's does: asleep until a source is due.
#include <glib.h>
#include <glibmm/main.h>
#include <support/resident_memory.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

namespace demo {

// Runs the main loop, asleep until a source is due, for `span`.
inline void idleFor(std::chrono::milliseconds span) {
  auto loop = Glib::MainLoop::create();
  auto stop = Glib::signal_timeout().connect(
      [&] {
        loop->quit();
        return false;
      },
      static_cast<unsigned>(span.count()));
  loop->run();
  stop.disconnect();
}

struct IdleReading {
  double cpuPercent = 0;  // of one core
  double wakeupsPerSecond = 0;
  double residentMegabytes = 0;

  // "<cpu %> <wakeups/s> <resident MB>", aligned for a column of screens.
  std::string columns() const {
    char line[48];
    std::snprintf(line, sizeof line, "%5.2f %6.1f %6.1f", cpuPercent, wakeupsPerSecond, residentMegabytes);
    return line;
  }
};

// Counts the polls of the default main context (each one wake of the main loop) from its
// construction on; one meter per process.
class IdleMeter {
 public:
  IdleMeter() {
    defaultPoll_ = g_main_context_get_poll_func(nullptr);
    g_main_context_set_poll_func(nullptr, &IdleMeter::countingPoll);
  }
  ~IdleMeter() { g_main_context_set_poll_func(nullptr, defaultPoll_); }
  IdleMeter(const IdleMeter&) = delete;
  IdleMeter& operator=(const IdleMeter&) = delete;

  // Idles for `span` and gives what the process took meanwhile.
  IdleReading measure(std::chrono::milliseconds span) {
    const long pollsBefore = polls_;
    const double before = processSeconds();
    const auto started = std::chrono::steady_clock::now();
    idleFor(span);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return {100.0 * (processSeconds() - before) / wall, (polls_ - pollsBefore) / wall,
            testsupport::residentMegabytes()};
  }

 private:
  static gint countingPoll(GPollFD* fds, guint count, gint timeout) {
    ++polls_;
    return defaultPoll_(fds, count, timeout);
  }
  static double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }

  static inline std::atomic<long> polls_{0};
  static inline GPollFunc defaultPoll_ = nullptr;
};

}  // namespace demo
