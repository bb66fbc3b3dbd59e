/*
 * Names, recognises and deletes per-process folders. The pid that runFolder writes into a name is
 * read back by pidOfName, and the sweep deletes a folder only when no process holds that pid.
 */
#include "base/platform/run_folders.h"

#include <log/debug_log.h>
#include <signal.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace app {

namespace {

constexpr std::string_view kPrefix = "run-";
constexpr const char* kLogPrefix = "run folders: ";

// Signal 0 delivers nothing and only tests for the process. EPERM means that it exists under
// another user, so its folder must stay.
bool processRuns(int pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// The pid a run folder's name carries, or 0 for a name that is not a run folder's.
int pidOfName(std::string_view name) {
  if (!name.starts_with(kPrefix)) return 0;
  name.remove_prefix(kPrefix.size());
  int pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  // The number must reach the end of the name: "run-12" gives 12, while "run-12a" stops at the
  // letter and gives 0.
  return error == std::errc() && end == name.data() + name.size() ? pid : 0;
}

}  // namespace

std::string runFolder(const std::string& parent, int pid) {
  return (std::filesystem::path(parent) / (std::string(kPrefix) + std::to_string(pid))).string();
}

void removeEndedRunFolders(const std::string& parent, int ownPid) {
  std::error_code error;
  std::filesystem::directory_iterator entries(parent, error);
  if (error) return;  // no folder yet: nothing was left behind
  for (const auto& entry : entries) {
    const int pid = pidOfName(entry.path().filename().string());
    if (pid > 0 && pid != ownPid && entry.is_directory(error) && !processRuns(pid))
      removeRunFolder(entry.path().string());
  }
}

void removeRunFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) fw::debugLog(kLogPrefix, "could not remove " + folder + ": " + error.message());
}

}  // namespace app
