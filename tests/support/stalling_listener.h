#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A TCP listener on 127.0.0.1 that never serves, for the time-outs that a real server
// cannot be made to show:
//  - neverConnects: its accept queue is full and nobody accepts, so the kernel drops
//    further connection attempts and a client's connect hangs (connect time-out);
//  - neverAnswers: connections complete in the kernel but are never read or answered,
//    so a client's request hangs after sending (receive time-out) or, with a body larger
//    than the socket buffers, while sending (send time-out).
class StallingListener {
 public:
  enum class Mode { neverConnects, neverAnswers };

  explicit StallingListener(Mode mode);
  ~StallingListener();
  StallingListener(const StallingListener&) = delete;
  StallingListener& operator=(const StallingListener&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const;  // "http://127.0.0.1:<port>"
  std::string wsUrl() const;    // "ws://127.0.0.1:<port>"

  // A port on 127.0.0.1 where nothing listens (bound for the life of the process, never
  // listening): every connection is refused.
  static int closedPort();

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

}  // namespace testsupport
