#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/db/temp_dir.h"

namespace updatetest {

// A fresh temporary folder (removed with everything in it), as a filesystem path, with
// whole-file helpers.
class TempFolder : public testsupport::TempDir {
 public:
  std::filesystem::path path() const { return TempDir::path(); }

  static void write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string read(const std::filesystem::path& file) { return TempDir::read(file.string()); }
};

}  // namespace updatetest
