/*
 * Finds or makes one private directory for the process and creates files in it. makeIn either
 * makes a fresh directory or takes one under the runtime directory after checking it, path() keeps
 * the result for later calls, and a failed check or system call ends in fail(), which throws a
 * filesystem_error with an errno value.
 */
#include "files/private_temp_dir.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fw {

namespace {

[[noreturn]] void fail(const char* what, const std::string& path, int error) {
  throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

}  // namespace

std::string PrivateTempDir::makeIn(const std::string& runtimeDir) {
  if (runtimeDir.empty()) {
    GError* error = nullptr;
    char* made = g_dir_make_tmp("tolbrenn-XXXXXX", &error);
    if (!made) {
      // A GFileError code is not an errno value, so it is translated here: a missing parent
      // becomes ENOENT, anything else EIO.
      const int code = error ? error->code : 0;
      g_clear_error(&error);
      fail("cannot make a private directory", g_get_tmp_dir(), code == G_FILE_ERROR_NOENT ? ENOENT : EIO);
    }
    std::string path = made;
    g_free(made);
    return path;  // g_dir_make_tmp makes it 0700 and new
  }
  const std::string path = runtimeDir + "/tolbrenn";
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot make the private directory", path, errno);
  struct stat st {};
  // lstat describes the name itself and not a link's target, so a symbolic link fails the S_ISDIR
  // test below.
  if (::lstat(path.c_str(), &st) != 0) fail("cannot read the private directory", path, errno);
  if (!S_ISDIR(st.st_mode)) fail("the private directory is not a directory", path, ENOTDIR);
  if (st.st_uid != ::getuid()) fail("the private directory belongs to another user", path, EPERM);
  if ((st.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
    fail("cannot narrow the private directory", path, errno);
  return path;
}

const std::string& PrivateTempDir::path() {
  // If makeIn throws, the static stays uninitialised and the next call tries again.
  static const std::string dir = [] {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return makeIn(runtime ? runtime : "");
  }();
  return dir;
}

void PrivateTempDir::createExclusive(const std::string& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) fail("cannot create the file", file, errno);
  ::close(fd);
}

}  // namespace fw
