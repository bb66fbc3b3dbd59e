#pragma once

#include <glib.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <fstream>
#include <optional>
#include <string>

#include "framework/db/temp_dir.h"

namespace recordertest {

// A temporary folder of stub programs that is the whole search path while it lives, so a
// program it does not hold cannot be started. The stubs call their tools by full path.
class StubPath {
 public:
  StubPath() {
    const char* old = std::getenv("PATH");
    if (old) saved_ = old;
    g_setenv("PATH", dir_.path().c_str(), TRUE);
  }
  ~StubPath() {
    if (saved_)
      g_setenv("PATH", saved_->c_str(), TRUE);
    else
      g_unsetenv("PATH");
  }
  StubPath(const StubPath&) = delete;
  StubPath& operator=(const StubPath&) = delete;

  const std::string& dir() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // A shell script named `name` whose body follows the line that fixes its own PATH; "@/"
  // in the body stands for this folder.
  void program(const std::string& name, std::string body) const {
    for (std::size_t at = body.find("@/"); at != std::string::npos; at = body.find("@/", at + dir().size()))
      body.replace(at, 1, dir());
    write(name, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n");
    chmod(file(name).c_str(), 0755);
  }
  // Replaces any stub of that name by a link to a real program.
  void link(const std::string& name, const std::string& target) const {
    const std::string at = file(name);
    std::remove(at.c_str());
    if (symlink(target.c_str(), at.c_str()) != 0) throw std::runtime_error("cannot link " + name);
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << text;
  }
  void append(const std::string& name, const std::string& text) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::app);
    out << text;
  }
  std::string read(const std::string& name) const { return testsupport::TempDir::read(file(name)); }
  bool exists(const std::string& name) const { return g_file_test(file(name).c_str(), G_FILE_TEST_EXISTS); }

 private:
  testsupport::TempDir dir_;
  std::optional<std::string> saved_;
};

}  // namespace recordertest
