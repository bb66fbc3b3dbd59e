#include "features/calls/voip_incoming_listener.h"

#include <exception>
#include <utility>

namespace app {

VoipIncomingListener::VoipIncomingListener(Services services) : services_(std::move(services)) {}

fw::Task<void> VoipIncomingListener::start() {
  // A start that finds another under way waits for it and then looks again: that one may
  // have met a stop and opened nothing.
  while (starting_) {
    const fw::Completer<void> inFlight = *starting_;
    co_await inFlight.wait();
  }
  if (socket_) co_return;
  starting_.emplace();
  fw::Completer<void> done = *starting_;
  std::exception_ptr failure;
  try {
    auto opening = open();
    co_await std::move(opening);
  } catch (...) {
    failure = std::current_exception();
  }
  starting_.reset();
  done.complete();
  if (failure) std::rethrow_exception(failure);
}

fw::Task<void> VoipIncomingListener::open() {
  const std::uint64_t stopsBefore = stops_;
  auto reading = services_.readAccess();
  const std::optional<std::string> token = co_await std::move(reading);
  if (stops_ != stopsBefore) co_return;  // signed out while the token was read
  if (!token || token->empty()) co_return;
  auto socket = services_.makeSocket(services_.baseUrl, *token);
  socket_ = socket;
  forwarding_ = forwardRealtimeFrames(*socket, services_.changes, services_.comms);
  if (services_.onIncoming)
    incoming_ = socket->signals().listen([ring = services_.onIncoming](const CallSignal& signal) {
      if (signal.isIncoming() && signal.incoming) ring(*signal.incoming);
    });
  // false: the socket has scheduled its own reopen, and keeps trying until stop.
  auto connecting = socket->connect();
  co_await std::move(connecting);
}

fw::Task<void> VoipIncomingListener::stop() {
  ++stops_;
  forwarding_.changes.cancel();
  forwarding_.comms.cancel();
  incoming_.cancel();
  // Forgotten before the close is awaited, so that a sign-in during the close opens anew.
  auto socket = std::exchange(socket_, nullptr);
  if (!socket) co_return;
  auto closing = socket->close();
  co_await std::move(closing);
}

}  // namespace app
