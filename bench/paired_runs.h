#pragma once

// What the store and sync benchmarks share to turn runs into a figure: a subject and its
// floor run in turn in one process (so a busy machine slows both alike), the median of
// each, and the ratio of the medians, printed in one line that says what was measured.

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Wall-clock milliseconds of every run of a subject and of its floor.
struct PairedTimes {
  std::vector<double> subjectMs;
  std::vector<double> floorMs;
};

inline double millisecondsOf(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// `rounds` rounds of one floor run and one subject run, each after an untimed `prepare`;
// the floor goes first in even rounds and the subject in odd ones, so that neither always
// runs on the warmer caches.
inline PairedTimes runPaired(int rounds, const std::function<void()>& prepare, const std::function<void()>& floor,
                             const std::function<void()>& subject) {
  PairedTimes times;
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool floorTurn = (turn == 0) == (round % 2 == 0);
      prepare();
      const double ms = millisecondsOf(floorTurn ? floor : subject);
      (floorTurn ? times.floorMs : times.subjectMs).push_back(ms);
    }
  }
  return times;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One line: what was measured, both medians, the ratio and its goal (none when 0).
inline void printFigure(const char* figure, const char* subject, const char* floor, const PairedTimes& times,
                        double goal) {
  const double s = median(times.subjectMs);
  const double f = median(times.floorMs);
  char target[32] = "";
  if (goal > 0) std::snprintf(target, sizeof target, " (goal <= %g)", goal);
  std::printf("%s: %s / %s: medians %.1f ms / %.1f ms of %zu interleaved runs each, ratio %.2f%s\n", figure, subject,
              floor, s, f, times.subjectMs.size(), f > 0 ? s / f : 0.0, target);
  std::fflush(stdout);
}

// "--repetitions N" (at least 5), else `fallback`; "--only NAME" picks the figures whose
// name holds NAME.
struct BenchArguments {
  int repetitions = 7;
  std::string only;

  static BenchArguments parse(int argc, char** argv, int fallback) {
    BenchArguments arguments;
    arguments.repetitions = fallback;
    for (int i = 1; i + 1 < argc; i += 2) {
      if (std::strcmp(argv[i], "--repetitions") == 0) arguments.repetitions = std::max(5, std::atoi(argv[i + 1]));
      if (std::strcmp(argv[i], "--only") == 0) arguments.only = argv[i + 1];
    }
    return arguments;
  }
  bool wants(const std::string& figure) const { return only.empty() || figure.find(only) != std::string::npos; }
};

// The longest time the default main context went without running its sources while it
// was driven: a timer ticks every millisecond, and the widest gap between two ticks is
// the longest stretch that one piece of work held the main thread (plus the tick itself).
class MainLoopStallProbe {
 public:
  MainLoopStallProbe() {
    last_ = g_get_monotonic_time();
    source_ = g_timeout_add(1, &MainLoopStallProbe::tick, this);
  }
  ~MainLoopStallProbe() { g_source_remove(source_); }
  MainLoopStallProbe(const MainLoopStallProbe&) = delete;
  MainLoopStallProbe& operator=(const MainLoopStallProbe&) = delete;

  // Counts the gap up to now, for work that ended the loop before the next tick.
  double longestMs() {
    note();
    return static_cast<double>(longest_) / 1000.0;
  }

 private:
  static gboolean tick(gpointer self) {
    static_cast<MainLoopStallProbe*>(self)->note();
    return G_SOURCE_CONTINUE;
  }
  void note() {
    const gint64 now = g_get_monotonic_time();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }

  guint source_ = 0;
  gint64 last_ = 0;
  gint64 longest_ = 0;
};

}  // namespace bench
