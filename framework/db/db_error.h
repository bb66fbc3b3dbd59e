#pragma once

#include <stdexcept>
#include <string>

namespace fw {

// A failure of the database layer: SQLite's extended result code and its message. The
// message never holds key material: a failing key statement reports only its kind.
class DbError : public std::runtime_error {
 public:
  // Primary result codes that callers test for; they are SQLite's own numbers.
  static constexpr int kError = 1;
  static constexpr int kBusy = 5;
  static constexpr int kReadOnly = 8;
  static constexpr int kCantOpen = 14;
  static constexpr int kConstraint = 19;
  static constexpr int kMismatch = 20;
  static constexpr int kMisuse = 21;
  static constexpr int kRange = 25;
  static constexpr int kNotADatabase = 26;

  DbError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

  // The extended result code (for example 2067, a UNIQUE constraint).
  int code() const noexcept { return code_; }
  // The primary result code: the extended code masked with 255.
  int primaryCode() const noexcept { return code_ & 0xff; }

 private:
  int code_;
};

}  // namespace fw
