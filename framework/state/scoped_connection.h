#pragma once

#include <sigc++/connection.h>

#include <utility>

namespace fw {

// Holds a connection to a signal that its holder does not own, and ends it when the
// holder goes: the handler never runs into a destroyed object.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  explicit ScopedConnection(sigc::connection connection) : connection_(std::move(connection)) {}
  ScopedConnection(ScopedConnection&& other) noexcept : connection_(std::exchange(other.connection_, {})) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      connection_.disconnect();
      connection_ = std::exchange(other.connection_, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { connection_.disconnect(); }

  void disconnect() { connection_.disconnect(); }
  bool connected() const { return connection_.connected(); }

 private:
  sigc::connection connection_;
};

}  // namespace fw
