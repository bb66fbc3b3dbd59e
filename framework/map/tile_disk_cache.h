#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "async/cancelled_error.h"
#include "async/task.h"
#include "map/tile_id.h"

namespace fw::map {

// The tiles of one source kept on disk, one file per tile at <directory>/z/x/y.png (the
// bytes as the server sent them, whatever their format). A file older than the maximum
// age is still read, marked stale: the caller asks the server again and falls back to it
// when the server cannot be reached. Reads and writes go through GIO's asynchronous file
// operations, so the main loop never waits on the disk.
class TileDiskCache {
 public:
  struct Entry {
    std::string bytes;
    bool fresh = false;
  };

  TileDiskCache(std::string directory, std::chrono::seconds maxAge);

  // <user cache directory>/<application id>/tiles/<source id>.
  static std::string defaultDirectory(const std::string& applicationId, const std::string& sourceId);

  const std::string& directory() const { return directory_; }
  std::chrono::seconds maxAge() const { return maxAge_; }
  std::string pathOf(TileId tile) const;

  // The stored tile; none when there is no file or it cannot be read. Throws
  // CancelledError when `cancellable` is cancelled first.
  Task<std::optional<Entry>> read(TileId tile, Cancellable cancellable) const;
  // Replaces the stored tile atomically (a reader sees the old file or the new one).
  // Throws std::runtime_error with the reason when the file cannot be written.
  Task<void> write(TileId tile, std::string bytes);

 private:
  void makeParentDirectory(const std::string& path);

  std::string directory_;
  std::chrono::seconds maxAge_;
  std::set<std::string> madeDirectories_;
};

}  // namespace fw::map
