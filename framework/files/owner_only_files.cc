/*
 * Creates directories and files for the owner alone and narrows the modes of existing files. The
 * create functions throw a filesystem_error on failure. The restrict functions log it and return
 * false, and count a missing file as success.
 */
#include "files/owner_only_files.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "log/debug_log.h"

namespace fw {

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kDirectoryMode = 0700;
constexpr const char* kLogPrefix = "private files: ";

[[noreturn]] void fail(const char* what, const std::string& path, int error) {
  throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// chmod, not the umask at creation: mkdir and open only ever take bits away from the
// mode they are given, so a narrower umask stays, a wider one is overruled.
bool narrow(const std::string& path, mode_t mode) {
  if (::chmod(path.c_str(), mode) == 0 || errno == ENOENT) return true;
  debugLog(kLogPrefix, "cannot narrow the mode of " + path + ": " + g_strerror(errno));
  return false;
}

}  // namespace

void OwnerOnlyFiles::createDirectories(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), kDirectoryMode) != 0) fail("cannot create directory", path, errno);
  // An existing directory is not changed by the call above, so its mode is set here; only the last
  // directory of the path is narrowed.
  if (::chmod(path.c_str(), kDirectoryMode) != 0) fail("cannot narrow directory", path, errno);
}

void OwnerOnlyFiles::createFile(const std::string& path) {
  // Without O_TRUNC or O_EXCL an existing file is accepted and keeps its content.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kFileMode);
  if (fd < 0) fail("cannot create file", path, errno);
  const int narrowed = ::fchmod(fd, kFileMode);
  // Saved at once, as close may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (narrowed != 0) fail("cannot narrow file", path, error);
}

bool OwnerOnlyFiles::restrictFile(const std::string& path) { return narrow(path, kFileMode); }

bool OwnerOnlyFiles::restrictWithCompanions(const std::string& path) {
  bool all = restrictFile(path);
  // restrictFile stands left of &&, so the remaining companions are still narrowed after one
  // fails.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) all = restrictFile(path + suffix) && all;
  return all;
}

}  // namespace fw
