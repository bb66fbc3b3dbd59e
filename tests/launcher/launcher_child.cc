/*
 * Spawns the launcher with a report path in its environment, then follows it through two signs:
 * the report file appearing and the asynchronous wait completing. That completion arrives through
 * the main loop, so `exited_` changes only while the loop runs, as it does in waitForReport,
 * waitForExit and kill. After a failed spawn there is no process; the waits return at once and
 * spawnError_ holds the reason.
 */
#include "launcher_child.h"

#include <glib/gstdio.h>

#include "engine/main_loop_spin.h"
#include "probe_report.h"

using engine_tests::spinUntil;
using namespace std::chrono_literals;

LauncherChild::LauncherChild(const std::string& executable, const std::vector<std::string>& arguments,
                             const std::string& workDir, std::optional<int> stayMs, const Environment& environment)
    : reportPath_(workDir + "/report-" + std::to_string(g_random_int()) + ".json"),
      stderrPath_(reportPath_ + ".stderr") {
  g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_SILENCE);
  g_subprocess_launcher_setenv(launcher, kProbeReportVariable, reportPath_.c_str(), TRUE);
  if (stayMs)
    g_subprocess_launcher_setenv(launcher, kProbeStayVariable, std::to_string(*stayMs).c_str(), TRUE);
  else
    g_subprocess_launcher_unsetenv(launcher, kProbeStayVariable);
  // The title style is decided for X11; the accessibility bridge would only slow the start.
  g_subprocess_launcher_setenv(launcher, "GDK_BACKEND", "x11", TRUE);
  g_subprocess_launcher_setenv(launcher, "NO_AT_BRIDGE", "1", TRUE);
  // Applied last, so a caller can override the variables above. An empty string sets an empty
  // variable; nullopt removes it.
  for (const auto& [name, value] : environment) {
    if (value)
      g_subprocess_launcher_setenv(launcher, name.c_str(), value->c_str(), TRUE);
    else
      g_subprocess_launcher_unsetenv(launcher, name.c_str());
  }
  g_subprocess_launcher_set_stderr_file_path(launcher, stderrPath_.c_str());

  // These pointers borrow from `executable` and `arguments`, which outlive the spawn call; the
  // list must end in null.
  std::vector<const char*> argv{executable.c_str()};
  for (const auto& a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  g_autoptr(GError) error = nullptr;
  process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
  if (!process_) {
    spawnError_ = error ? error->message : "unknown spawn failure";
    return;
  }
  waitCancel_ = g_cancellable_new();
  // The callback gets its own heap-held shared_ptr, which keeps the flag alive after this object
  // is gone; onExited deletes it.
  g_subprocess_wait_async(process_, waitCancel_, onExited, new std::shared_ptr<bool>(exited_));
}

LauncherChild::~LauncherChild() {
  if (process_ && !*exited_) kill();
  if (waitCancel_) {
    // The cancelled wait still calls onExited on a later loop iteration, which touches only its
    // own data.
    g_cancellable_cancel(waitCancel_);
    g_object_unref(waitCancel_);
  }
  g_clear_object(&process_);
  g_remove(reportPath_.c_str());
  g_remove(stderrPath_.c_str());
}

void LauncherChild::onExited(GObject* source, GAsyncResult* result, gpointer data) {
  auto* exited = static_cast<std::shared_ptr<bool>*>(data);
  g_autoptr(GError) error = nullptr;
  // A cancelled wait finishes with an error and leaves the flag false.
  if (g_subprocess_wait_finish(G_SUBPROCESS(source), result, &error)) **exited = true;
  delete exited;
}

std::optional<nlohmann::json> LauncherChild::readReport() const {
  g_autofree char* text = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(reportPath_.c_str(), &text, &length, nullptr)) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value, reported as no report.
  auto parsed = nlohmann::json::parse(std::string(text, length), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::optional<nlohmann::json> LauncherChild::waitForReport(std::chrono::milliseconds limit) {
  if (!process_) return std::nullopt;
  // The report is written atomically, so a readable file is a whole report.
  spinUntil([this] { return *exited_ || g_file_test(reportPath_.c_str(), G_FILE_TEST_EXISTS); }, limit);
  // Read whatever ended the wait: a child that has already exited may have left its report.
  return readReport();
}

bool LauncherChild::waitForExit(std::chrono::milliseconds limit) {
  if (!process_) return false;
  return spinUntil([this] { return *exited_; }, limit);
}

int LauncherChild::exitStatus() const {
  // The flag is tested first because GIO allows the second question only after the process has
  // ended, and because it stays false when nothing was spawned. A child killed by a signal gives
  // -1.
  if (!*exited_ || !g_subprocess_get_if_exited(process_)) return -1;
  return g_subprocess_get_exit_status(process_);
}

void LauncherChild::kill() {
  if (!process_ || *exited_) return;
  g_subprocess_force_exit(process_);
  // The forced exit does not wait; running the loop here lets onExited set the flag.
  waitForExit(5s);
}

std::string LauncherChild::stderrText() const {
  g_autofree char* text = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(stderrPath_.c_str(), &text, &length, nullptr)) return "(no standard error)";
  return std::string(text, length);
}
