#include <benchmark/benchmark.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Start-up of the launcher against the floors of a bare GTK window and a bare gtkmm form.
//
// Each start spawns one program (argument vector, no shell) and measures the wall time
// from just before the spawn until its first top-level window is first drawn on screen.
// The moment is reported by the same GTK module (GTK_MODULES) in every program: it writes
// a line on standard output at that first draw and quits the application, so each child
// is "start, first frame on screen, quit" and nothing in the launcher is changed. The
// launcher shows its window only once the login screen is laid out, so its first frame is
// the finished login screen. Every repetition starts the floor and each subject in turn;
// the figure is the ratio of their medians. The medians of the times to each child's exit
// are shown beside them as the "_exit_ms" counters. Beside the launcher with its real
// application, the same launcher with a test probe as its application (no gtkmm), and that
// probe with gtkmm loaded first: what any gtkmm application of this launcher pays before
// its own code.
//
// Needs an X display: run under `xvfb-run -a` (scripts/bench.sh does).
namespace {

using Clock = std::chrono::steady_clock;
using Env = std::vector<std::pair<std::string, std::string>>;

constexpr auto kLaunchLimit = std::chrono::seconds(20);
constexpr const char kReportLine[] = "first-draw\n";

// Where the launcher's time to its first frame goes, in milliseconds from the spawn, read
// from the line that the engine writes when TOLBRENN_STARTUP_TIMES is set.
constexpr std::array<const char*, 5> kPhases = {
    "the launcher, GTK and the engine, up to loading the application library",
    "loading and relocating the application library and the libraries it pulls in (with their initialisers)",
    "the application library's own static initialisers",
    "the application's start, to its first screen laid out",
    "showing the window and drawing its first frame",
};
using Phases = std::array<double, kPhases.size()>;

struct Launch {
  double toFirstDraw = 0;  // seconds
  double toExit = 0;       // seconds
  std::optional<Phases> phases;
  std::string error;
};

// The engine's marks ("startup-times load=... laid-out=...", the monotonic clock in
// microseconds) as phases from `spawnedUs`, the first draw `toFirstDrawMs` after it.
std::optional<Phases> phasesOf(const std::string& output, gint64 spawnedUs, double toFirstDrawMs) {
  const auto line = output.find("startup-times ");
  if (line == std::string::npos) return std::nullopt;
  long long load = -1, init = -1, loaded = -1, entered = -1, root = -1, laidOut = -1;
  if (std::sscanf(output.c_str() + line,
                  "startup-times load=%lld app-init=%lld loaded=%lld entered=%lld root=%lld laid-out=%lld", &load,
                  &init, &loaded, &entered, &root, &laidOut) != 6 ||
      load < 0 || init < 0 || loaded < 0 || laidOut < 0)
    return std::nullopt;
  const auto ms = [spawnedUs](long long us) { return static_cast<double>(us - spawnedUs) / 1000.0; };
  return Phases{ms(load), ms(init) - ms(load), ms(loaded) - ms(init), ms(laidOut) - ms(loaded),
                toFirstDrawMs - ms(laidOut)};
}

// Reads the child's standard output into `seen` until the report line, EOF or the deadline.
bool readReportLine(int fd, Clock::time_point deadline, std::string& seen) {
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
  const gint64 spawnedUs = g_get_monotonic_time();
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
  std::string output;
  const bool drawn = readReportLine(out, deadline, output);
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
  result.phases = phasesOf(output, spawnedUs, result.toFirstDraw * 1000.0);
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
  std::vector<Phases> phases;  // of the starts that reported them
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
    if (launch.phases) subject.phases.push_back(*launch.phases);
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
    subject.phases.clear();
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
  const Subject* form = find("gtkmm_form");
  const Subject* real = find("real_bundle");
  if (!floor || !form || !real) {
    std::printf("\nStart-up: not measured (see the error above)\n");
    return;
  }
  const double floorMs = median(floor->firstDrawMs);
  const double formMs = median(form->firstDrawMs);
  const double realMs = median(real->firstDrawMs);
  std::printf(
      "\nStart-up, spawn to the first on-screen frame, median of %d interleaved starts each: %s %.1f ms / %s %.1f ms "
      "= x%.2f (goal x1.20 or less)\n",
      kRepetitions, real->label.c_str(), realMs, form->label.c_str(), formMs, realMs / formMs);
  std::printf("  against %s %.1f ms: x%.2f; that form against it: x%.2f\n", floor->label.c_str(), floorMs,
              realMs / floorMs, formMs / floorMs);
  if (!real->phases.empty()) {
    std::printf("  where the launcher's time goes (medians of %zu starts):\n", real->phases.size());
    for (size_t i = 0; i < kPhases.size(); ++i) {
      std::vector<double> values;
      for (const Phases& phases : real->phases) values.push_back(phases[i]);
      std::printf("    %7.1f ms  %s\n", median(values), kPhases[i]);
    }
  }
  if (const Subject* probe = find("probe_bundle"))
    std::printf("  of which %s: %.1f ms = x%.2f of the floor\n", probe->label.c_str(), median(probe->firstDrawMs),
                median(probe->firstDrawMs) / floorMs);
  if (const Subject* probe = find("probe_gtkmm"))
    std::printf("  %s: %.1f ms = x%.2f of the gtkmm form\n", probe->label.c_str(), median(probe->firstDrawMs),
                median(probe->firstDrawMs) / formMs);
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
  subjects.push_back({"bare_window", "a bare GTK 3 window", BARE_GTK_WINDOW, {}, {}, {}, {}});
  subjects.push_back({"gtkmm_form", "a bare gtkmm window with a four-widget form", BARE_GTKMM_FORM, {}, {}, {}, {}});
  subjects.push_back(
      {"real_bundle", "the launcher to its login screen", launcher, Env{{"TOLBRENN_STARTUP_TIMES", "1"}}, {}, {}, {}});
#ifdef PROBE_BUNDLE_LAUNCHER
  // The same launcher with the test probe as its application library, which keeps the
  // window open so that the module's quit is the one that ends it: launcher, engine and
  // plugins alone.
  subjects.push_back({"probe_bundle",
                      "the launcher with the probe library (no application)",
                      PROBE_BUNDLE_LAUNCHER,
                      Env{{"TOLBRENN_PROBE_STAY_MS", "10000"}},
                      {},
                      {},
                      {}});
  // And with gtkmm loaded into it before it starts, as an application written with gtkmm
  // needs: what the launcher and the widget library cost before any application code.
  subjects.push_back({"probe_gtkmm",
                      "the launcher with the probe library and gtkmm loaded",
                      PROBE_BUNDLE_LAUNCHER,
                      Env{{"TOLBRENN_PROBE_STAY_MS", "10000"}, {"LD_PRELOAD", "libgtkmm-3.0.so.1"}},
                      {},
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
