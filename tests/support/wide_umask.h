#pragma once

#include <sys/stat.h>

namespace testsupport {

// The usual umask (022) for as long as it lives, so that a file or directory created
// wider than 0600 or 0700 shows in a test whatever umask the test runs under; the one
// before comes back after.
class WideUmask {
 public:
  WideUmask() : previous_(::umask(022)) {}
  ~WideUmask() { ::umask(previous_); }
  WideUmask(const WideUmask&) = delete;
  WideUmask& operator=(const WideUmask&) = delete;

 private:
  mode_t previous_;
};

// The permission bits of a file or directory; -1 when it is not there.
inline int permissionBitsOf(const char* path) {
  struct stat st {};
  if (::stat(path, &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

}  // namespace testsupport
