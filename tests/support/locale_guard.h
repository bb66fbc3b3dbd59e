#pragma once

#include <clocale>
#include <string>

namespace testsupport {

// The process locale set to `name` for as long as it lives; the one before comes back
// after. Numbers must not follow the desktop's locale: a test runs its cases under a
// French one too.
class LocaleGuard {
 public:
  explicit LocaleGuard(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, name); }
  ~LocaleGuard() { std::setlocale(LC_ALL, previous_.c_str()); }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

 private:
  std::string previous_;
};

}  // namespace testsupport
