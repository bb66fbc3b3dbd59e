#pragma once

#include <string>

namespace fw {

// The user's own directory for the recordings and clips that the application writes and
// reads back (call legs, voice takes, playback clips), in place of the shared system
// temporary directory, where another local user could plant a link under a predictable
// name. Files in it are made only through createExclusive.
class PrivateTempDir {
 public:
  // "<runtime dir>/tolbrenn" (0700) when `runtimeDir` is not empty, else a fresh directory
  // made with g_dir_make_tmp. A directory already at that name is taken only when it is a
  // real directory (not a link) of this user, and is narrowed to 0700. Throws
  // std::filesystem::filesystem_error.
  static std::string makeIn(const std::string& runtimeDir);
  // The process's directory: makeIn($XDG_RUNTIME_DIR), made on the first call.
  static const std::string& path();
  // Creates an empty 0600 file at `path` for writing; an existing name (a file, a link,
  // anything) is refused with std::filesystem::filesystem_error, never written through.
  static void createExclusive(const std::string& file);
};

}  // namespace fw
