#pragma once

#include <state/provider.h>

#include <memory>
#include <optional>
#include <string>

namespace app {

// The id of the call that this installation holds while it is connecting or connected,
// kept in one small file so that a run that stopped in the middle of a call lets the next
// one end it on the server. A failure to write or remove leaves one log line and changes
// nothing else; an empty path keeps nothing.
class HeldCallFile {
 public:
  explicit HeldCallFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  // The held call's id; none without a file or with an empty one.
  std::optional<std::string> read() const;
  void keep(const std::string& callId) const;
  // Removes the file when it names `callId`.
  void release(const std::string& callId) const;

 private:
  std::string path_;
};

// "held_call" in the application's support directory; no path when that cannot be found.
extern const fw::Provider<std::shared_ptr<const HeldCallFile>> heldCallFileProvider;

}  // namespace app
