#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A store file that is still plain because its encryption in place could not be done
// (the file was busy, its directory read-only, the copy failed its checks). The plain
// file is kept untouched for the next attempt and is not used: business data is never
// written to a plain store.
class StoreNotEncryptedException : public std::runtime_error {
 public:
  explicit StoreNotEncryptedException(std::string path);

  const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

}  // namespace app
