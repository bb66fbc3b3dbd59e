/*
 * Puts the print page on disk under a fixed name and schedules its deletion. A write ends the
 * pending delete, checks the directory, fills a temporary file, renames it over the page and only
 * then starts a new timer. Failures leave through fail, which reads errno.
 */
#include "data/office/order_print_file.h"

#include <fcntl.h>
#include <glib.h>
#include <glibmm/main.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace app::office {

namespace {

// The message takes errno as it is now, so a caller that cleans up first has to save errno and put
// it back, as close and unlink may change it.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("print page: " + what + ": " + std::strerror(errno));
}

}  // namespace

std::string OrderPrintFile::directory() const {
  const std::string base = base_.empty() ? std::string(g_get_tmp_dir()) : base_;
  // User id 1000 gets "tolbrenn-1000", so users who share the temporary directory do not share the
  // page.
  return base + "/tolbrenn-" + std::to_string(static_cast<unsigned long>(geteuid()));
}

std::string OrderPrintFile::path() const { return directory() + "/" + kFileName; }

void OrderPrintFile::ensureDirectory() const {
  const std::string dir = directory();
  // EEXIST is the usual result once a page has been printed; whether the existing entry is
  // acceptable is decided by the checks below.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot create " + dir);
  struct stat info {};
  // lstat describes the link itself where stat would describe its target, so a link fails the
  // directory test.
  if (lstat(dir.c_str(), &info) != 0) fail("cannot read " + dir);
  // a link, another kind of file or another owner's directory is never written into
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    errno = EPERM;
    fail(dir + " is not this user's own directory");
  }
  // The mask picks the group and other bits: 0755 leaves 055 and is set to 0700, while 0700 leaves
  // 0 and is not touched.
  if ((info.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) fail("cannot close " + dir);
}

std::string OrderPrintFile::write(const std::string& html) {
  // This comes first because the old timer names the same file and could otherwise delete the new
  // page before its own delay is over.
  timer_.disconnect();
  ensureDirectory();
  const std::string target = path();
  std::string temp = target + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());  // a new file of mode 0600, never an existing one
  if (fd < 0) fail("cannot create the page");
  temp = name.data();
  std::size_t written = 0;
  while (written < html.size()) {
    const ssize_t n = ::write(fd, html.data() + written, html.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = errno;
      close(fd);
      unlink(temp.c_str());
      errno = error;
      fail("cannot write the page");
    }
    // A write may take only part of the bytes, so the loop goes on from the count reached.
    written += static_cast<std::size_t>(n);
  }
  if (fchmod(fd, 0600) != 0 || fsync(fd) != 0 || close(fd) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    errno = error;
    fail("cannot finish the page");
  }
  // the rename replaces whatever stands at the name, a link included, without following it
  if (rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    errno = error;
    fail("cannot put the page in place");
  }
  // Returning false makes the timeout fire once, and it needs the default main loop to be running.
  // The slot holds its own copy of the path, so a later setBaseDirectory does not change what it
  // deletes.
  timer_ = Glib::signal_timeout().connect(
      [this, target] {
        unlink(target.c_str());  // already gone: nothing to do
        return false;
      },
      static_cast<unsigned>(delay_.count()));
  return target;
}

}  // namespace app::office
