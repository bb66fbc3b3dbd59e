#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A store file that the installation's key cannot decrypt: it was written under another
// key (a lost or replaced secret) or it is not a database at all.
class StoreKeyException : public std::runtime_error {
 public:
  explicit StoreKeyException(std::string path);

  const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

}  // namespace app
