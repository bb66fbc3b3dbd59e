#include <benchmark/benchmark.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Start-up of the launcher against the floor of a bare GTK window.
//
// Each iteration spawns one program (argument vector, no shell) and measures the wall time
// from just before the spawn until its first top-level window is first drawn on screen.
// The moment is reported by the same GTK module (GTK_MODULES) in every program: it writes
// a line on standard output at that first draw and quits the application, so each child
// is "start, first frame on screen, quit" and nothing in the launcher is changed. The time
// to the child's exit is shown beside it as the "to_exit" counter.
//
// Needs an X display: run under `xvfb-run -a` (scripts/bench.sh does).
namespace {

using Clock = std::chrono::steady_clock;
using Env = std::vector<std::pair<std::string, std::string>>;

constexpr auto kLaunchLimit = std::chrono::seconds(20);
constexpr const char kReportLine[] = "first-draw\n";

struct Launch {
  double toFirstDraw = 0;  // seconds
  double toExit = 0;       // seconds
  std::string error;
};

// Reads the child's standard output until the report line, EOF or the deadline.
bool readReportLine(int fd, Clock::time_point deadline) {
  std::string seen;
  char buffer[256];
  while (seen.find(kReportLine) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// Waits for the child's end until the deadline; kills it past the deadline.
bool reap(GPid pid, Clock::time_point deadline) {
  int status = 0;
  while (Clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    usleep(500);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

Launch launchOnce(const std::string& executable, const Env& env) {
  Launch result;
  gchar** envp = g_get_environ();
  envp = g_environ_setenv(envp, "GTK_MODULES", FIRST_DRAW_MODULE, TRUE);
  envp = g_environ_setenv(envp, "GDK_BACKEND", "x11", TRUE);
  envp = g_environ_setenv(envp, "NO_AT_BRIDGE", "1", TRUE);
  for (const auto& [name, value] : env) envp = g_environ_setenv(envp, name.c_str(), value.c_str(), TRUE);
  const char* argv[] = {executable.c_str(), nullptr};

  GPid pid = 0;
  int out = -1;
  GError* error = nullptr;
  const auto start = Clock::now();
  const bool spawned = g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), envp,
                                                static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD |
                                                                         G_SPAWN_STDERR_TO_DEV_NULL),
                                                nullptr, nullptr, &pid, nullptr, &out, nullptr, &error);
  g_strfreev(envp);
  if (!spawned) {
    result.error = std::string("cannot start ") + executable + ": " + error->message;
    g_error_free(error);
    return result;
  }
  const auto deadline = start + kLaunchLimit;
  const bool drawn = readReportLine(out, deadline);
  const auto drawnAt = Clock::now();
  close(out);
  const bool cleanExit = reap(pid, deadline);
  const auto exitedAt = Clock::now();
  if (!drawn) result.error = executable + " never drew its window (is GTK_MODULES honoured, is there a display?)";
  else if (!cleanExit) result.error = executable + " did not quit cleanly after its first frame";
  result.toFirstDraw = std::chrono::duration<double>(drawnAt - start).count();
  result.toExit = std::chrono::duration<double>(exitedAt - start).count();
  return result;
}

void measureStartup(benchmark::State& state, std::string executable, Env env) {
  // One untimed start first, so that every figure starts from warm file caches.
  if (Launch warm = launchOnce(executable, env); !warm.error.empty()) {
    state.SkipWithError(warm.error.c_str());
    return;
  }
  double toExit = 0;
  for (auto _ : state) {
    const Launch launch = launchOnce(executable, env);
    if (!launch.error.empty()) {
      state.SkipWithError(launch.error.c_str());
      break;
    }
    state.SetIterationTime(launch.toFirstDraw);
    toExit += launch.toExit * 1000.0;
  }
  state.counters["to_exit_ms"] = benchmark::Counter(toExit, benchmark::Counter::kAvgIterations);
}

constexpr int kIterations = 20;

BENCHMARK_CAPTURE(measureStartup, bare_window, std::string(BARE_GTK_WINDOW), Env{})
    ->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureStartup, real_bundle, std::string(BUNDLE_LAUNCHER), Env{})
    ->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
#ifdef PROBE_BUNDLE_LAUNCHER
// The same launcher with the test probe as its application library, which keeps the window
// open so that the module's quit is the one that ends it: launcher and engine alone.
BENCHMARK_CAPTURE(measureStartup, probe_bundle, std::string(PROBE_BUNDLE_LAUNCHER),
                  Env{{"TOLBRENN_PROBE_STAY_MS", "10000"}})
    ->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
#endif

// The console output, then the figures side by side with their ratio to the floor.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (!run.error_occurred) millis_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  void printSummary() const {
    const double floor = find("bare_window");
    std::printf("\nStart-up: spawn until the first on-screen draw of the top-level window (mean of %d starts)\n",
                kIterations);
    print("bare GTK 3 window (floor)", floor, floor);
    print("bundle launcher, real application library", find("real_bundle"), floor);
    print("bundle launcher, probe application library", find("probe_bundle"), floor);
  }

 private:
  double find(const std::string& key) const {
    for (const auto& [name, value] : millis_)
      if (name.find("/" + key + "/") != std::string::npos) return value;
    return -1;
  }

  static void print(const char* what, double value, double floor) {
    if (value < 0) {
      std::printf("  %-46s not measured\n", what);
      return;
    }
    if (floor > 0)
      std::printf("  %-46s %8.1f ms   x%.2f of the floor\n", what, value, value / floor);
    else
      std::printf("  %-46s %8.1f ms\n", what, value);
  }

  std::map<std::string, double> millis_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!g_getenv("DISPLAY")) {
    std::fprintf(stderr, "startup_bench needs an X display: run it under xvfb-run -a (scripts/bench.sh)\n");
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();
  return 0;
}
