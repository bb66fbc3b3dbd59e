#include "support/stalling_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A socket bound to 127.0.0.1 on a free port; gives the port.
int boundSocket(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in a = loopback(0);
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    int saved = errno;
    ::close(fd);
    throw std::runtime_error(std::string("bind: ") + std::strerror(saved));
  }
  port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

StallingListener::StallingListener(Mode mode) {
  listener_ = boundSocket(port_);
  // Backlog 0 still queues one connection; once it is queued, new attempts are dropped.
  if (::listen(listener_, mode == Mode::neverConnects ? 0 : 64) != 0) {
    ::close(listener_);
    throw std::runtime_error(std::string("listen: ") + std::strerror(errno));
  }
  if (mode != Mode::neverConnects) return;
  for (int i = 0; i < 2; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) continue;
    sockaddr_in a = loopback(port_);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);  // completes or stays in progress
    fillers_.push_back(fd);
  }
}

StallingListener::~StallingListener() {
  for (int fd : fillers_) ::close(fd);
  if (listener_ >= 0) ::close(listener_);
}

std::string StallingListener::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
std::string StallingListener::wsUrl() const { return "ws://127.0.0.1:" + std::to_string(port_); }

int StallingListener::closedPort() {
  // The socket stays bound, never listening, for the life of the process: a connection
  // to it is refused, and no other test program running beside this one can take the
  // port and answer in its place, as it could once the port was let go.
  static const int port = [] {
    int bound = 0;
    boundSocket(bound);
    return bound;
  }();
  return port;
}

}  // namespace testsupport
