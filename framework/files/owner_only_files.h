#pragma once

#include <string>

namespace fw {

// Files and directories that only their owner may open: 0600 files and 0700
// directories. What is created here has that mode from the start, whatever the process
// umask, so nobody else can open it in between; what a library created, or an older
// release created wider, is narrowed with restrict*.
class OwnerOnlyFiles {
 public:
  // The directory and every missing parent, each 0700; the directory itself is narrowed
  // to 0700 when it was already there. Throws std::filesystem::filesystem_error.
  static void createDirectories(const std::string& path);
  // An empty 0600 file unless one is there already, which keeps its content and is
  // narrowed to 0600. Throws std::filesystem::filesystem_error.
  static void createFile(const std::string& path);
  // 0600 on a file that exists; nothing for one that does not. A failure is logged and
  // given as false, so that housekeeping never stops the caller.
  static bool restrictFile(const std::string& path);
  // restrictFile on `path` and on each of its SQLite companions ("-wal", "-shm",
  // "-journal") that exists.
  static bool restrictWithCompanions(const std::string& path);
};

}  // namespace fw
