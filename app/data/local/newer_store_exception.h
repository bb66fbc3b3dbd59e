#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace app {

// A store written by a newer release: its schema version is above the one this release
// knows. The file is left exactly as it is and is not opened, so that the newer release
// finds its data intact; the user works online until that release runs again.
class NewerStoreException : public std::runtime_error {
 public:
  NewerStoreException(std::string path, std::int64_t storedVersion, std::int64_t knownVersion);

  const std::string& path() const noexcept { return path_; }
  std::int64_t storedVersion() const noexcept { return storedVersion_; }

 private:
  std::string path_;
  std::int64_t storedVersion_;
};

}  // namespace app
