#include <benchmark/benchmark.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Start-up of the launcher against the floor of a bare GTK window.
//
// Each start spawns one program (argument vector, no shell) and measures the wall time
// from just before the spawn until its first top-level window is first drawn on screen.
// The moment is reported by the same GTK module (GTK_MODULES) in every program: it writes
// a line on standard output at that first draw and quits the application, so each child
// is "start, first frame on screen, quit" and nothing in the launcher is changed. The
// launcher shows its window only once the login screen is laid out, so its first frame is
// the finished login screen. Every repetition starts the floor and each subject in turn;
// the figure is the ratio of their medians. The medians of the times to each child's exit
// are shown beside them as the "_exit_ms" counters.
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
  const bool spawned =
      g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), envp,
                               static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL),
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
  if (!drawn)
    result.error = executable + " never drew its window (is GTK_MODULES honoured, is there a display?)";
  else if (!cleanExit)
    result.error = executable + " did not quit cleanly after its first frame";
  result.toFirstDraw = std::chrono::duration<double>(drawnAt - start).count();
  result.toExit = std::chrono::duration<double>(exitedAt - start).count();
  return result;
}

// One program that the benchmark starts: its times to the first frame and to its exit.
struct Subject {
  std::string key;    // its counter, "<key>_ms"
  std::string label;  // what it is, in the summary
  std::string executable;
  Env env;
  std::vector<double> firstDrawMs;
  std::vector<double> exitMs;
};

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// An odd count, so that the median is one start's time.
constexpr int kRepetitions = 21;

// One repetition: each subject started once, in turn. False, with the error on `state`,
// when one of them did not start, draw and quit.
bool startEachOnce(benchmark::State& state, std::vector<Subject>& subjects) {
  double realBundle = 0;
  for (auto& subject : subjects) {
    const Launch launch = launchOnce(subject.executable, subject.env);
    if (!launch.error.empty()) {
      state.SkipWithError(launch.error.c_str());
      return false;
    }
    subject.firstDrawMs.push_back(launch.toFirstDraw * 1000.0);
    subject.exitMs.push_back(launch.toExit * 1000.0);
    if (subject.key == "real_bundle") realBundle = launch.toFirstDraw;
  }
  state.SetIterationTime(realBundle);
  return true;
}

// Every repetition starts each subject once, in turn, so that a change in the machine's
// load falls on the floor and the subjects alike. The manual time of an iteration is the
// real bundle's start; the medians are the counters.
void interleavedStarts(benchmark::State& state, std::vector<Subject>& subjects) {
  // One untimed start of each first, so that every figure starts from warm file caches.
  for (auto& subject : subjects) {
    subject.firstDrawMs.clear();
    subject.exitMs.clear();
    if (Launch warm = launchOnce(subject.executable, subject.env); !warm.error.empty()) {
      state.SkipWithError(warm.error.c_str());
      return;
    }
  }
  for (auto _ : state)
    if (!startEachOnce(state, subjects)) break;
  for (const auto& subject : subjects) {
    state.counters[subject.key + "_ms"] = median(subject.firstDrawMs);
    state.counters[subject.key + "_exit_ms"] = median(subject.exitMs);
  }
}

// The figure, in one line, from the medians; then the probe's share, when it was measured.
void printSummary(const std::vector<Subject>& subjects) {
  auto find = [&](const std::string& key) -> const Subject* {
    for (const auto& subject : subjects)
      if (subject.key == key && subject.firstDrawMs.size() == static_cast<size_t>(kRepetitions)) return &subject;
    return nullptr;
  };
  const Subject* floor = find("bare_window");
  const Subject* real = find("real_bundle");
  if (!floor || !real) {
    std::printf("\nStart-up: not measured (see the error above)\n");
    return;
  }
  const double floorMs = median(floor->firstDrawMs);
  const double realMs = median(real->firstDrawMs);
  std::printf(
      "\nStart-up, spawn to the first on-screen frame, median of %d interleaved starts each: %s %.1f ms / %s %.1f ms "
      "= x%.2f (goal x1.30 or less)\n",
      kRepetitions, real->label.c_str(), realMs, floor->label.c_str(), floorMs, realMs / floorMs);
  if (const Subject* probe = find("probe_bundle"))
    std::printf("  of which %s: %.1f ms = x%.2f of the floor\n", probe->label.c_str(), median(probe->firstDrawMs),
                median(probe->firstDrawMs) / floorMs);
}

// "--bundle_launcher=PATH" measures another bundle's launcher in place of this build's (a
// build of another revision, for a before and after); taken out of the arguments.
std::string takeLauncherArgument(int& argc, char** argv) {
  constexpr std::string_view kFlag = "--bundle_launcher=";
  std::string launcher = BUNDLE_LAUNCHER;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(kFlag))
      launcher = std::string(argument.substr(kFlag.size()));
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  return launcher;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string launcher = takeLauncherArgument(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!g_getenv("DISPLAY")) {
    std::fprintf(stderr, "startup_bench needs an X display: run it under xvfb-run -a (scripts/bench.sh)\n");
    return 1;
  }
  std::vector<Subject> subjects;
  subjects.push_back({"bare_window", "a bare GTK 3 window", BARE_GTK_WINDOW, {}, {}, {}});
  subjects.push_back({"real_bundle", "the launcher to its login screen", launcher, {}, {}, {}});
#ifdef PROBE_BUNDLE_LAUNCHER
  // The same launcher with the test probe as its application library, which keeps the
  // window open so that the module's quit is the one that ends it: launcher, engine and
  // plugins alone.
  subjects.push_back({"probe_bundle",
                      "the launcher with the probe library (no application)",
                      PROBE_BUNDLE_LAUNCHER,
                      Env{{"TOLBRENN_PROBE_STAY_MS", "10000"}},
                      {},
                      {}});
#endif
  benchmark::RegisterBenchmark("startup/interleaved", interleavedStarts, std::ref(subjects))
      ->UseManualTime()
      ->Iterations(kRepetitions)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  printSummary(subjects);
  benchmark::Shutdown();
  return 0;
}
