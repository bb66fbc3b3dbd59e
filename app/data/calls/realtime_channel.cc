#include "data/calls/realtime_channel.h"

#include <async/spawn.h>
#include <async/task.h>
#include <ws/web_socket_client.h>

#include <chrono>
#include <utility>

namespace app {

namespace {

// A channel over the framework's WebSocket client. The opening task holds the channel
// until the open has ended, which closeSink brings about at once.
class WebSocketChannel : public RealtimeChannel, public std::enable_shared_from_this<WebSocketChannel> {
 public:
  WebSocketChannel() {
    messages_ = client_.messages().subscribe([this](const std::string& text) {
      if (listener_.onMessage) listener_.onMessage(text);
    });
    closed_ = client_.closed().subscribe([this](const fw::WebSocketClosed& end) {
      // Either callback may drop the last reference to this channel.
      auto keep = shared_from_this();
      Listener listener = listener_;
      if (!end.error.empty() && listener.onError) listener.onError(end.error);
      if (listener.onDone) listener.onDone();
    });
  }

  ~WebSocketChannel() override { opening_->cancel(); }

  void start(std::string uri, std::vector<std::string> protocols) {
    fw::spawn(open(shared_from_this(), std::move(uri), std::move(protocols)), "realtime socket: ");
  }

  void whenReady(std::function<void(bool ready)> done) override {
    if (phase_ == Phase::opening) {
      waiters_.push_back(std::move(done));
      return;
    }
    done(phase_ == Phase::open);
  }

  fw::Subscription listen(Listener listener) override {
    listener_ = std::move(listener);
    std::weak_ptr<WebSocketChannel> weak = weak_from_this();
    return fw::Subscription([weak] {
      if (auto self = weak.lock()) self->listener_ = {};
    });
  }

  void send(const std::string& text) override { client_.send(text); }

  void closeSink() override {
    const Phase was = phase_;
    phase_ = Phase::closed;
    if (was == Phase::opening) {
      opening_->cancel();
      settle(false);
    } else if (was == Phase::open) {
      client_.close(1000);
    }
  }

 private:
  enum class Phase { opening, open, failed, closed };

  static fw::Task<void> open(std::shared_ptr<WebSocketChannel> self, std::string uri,
                             std::vector<std::string> protocols) {
    fw::WebSocketOpenOptions options;
    options.subprotocols = std::move(protocols);
    options.openTimeout = std::chrono::milliseconds(0);  // the owner's ready wait decides
    options.cancellable = self->opening_;
    bool opened = false;
    try {
      fw::Task<void> opening = self->client_.open(std::move(uri), std::move(options));
      co_await std::move(opening);
      opened = true;
    } catch (...) {
      // Refused, failed or given up: the owner learns it through whenReady and decides.
    }
    if (self->phase_ != Phase::opening) {
      // Given up while the handshake ran: no authenticated socket stays open unread.
      if (opened) self->client_.close(1000);
      co_return;
    }
    self->phase_ = opened ? Phase::open : Phase::failed;
    self->settle(opened);
  }

  void settle(bool ready) {
    auto waiters = std::exchange(waiters_, {});
    for (auto& done : waiters) done(ready);
  }

  fw::WebSocketClient client_;
  Glib::RefPtr<Gio::Cancellable> opening_ = Gio::Cancellable::create();
  Phase phase_ = Phase::opening;
  std::vector<std::function<void(bool)>> waiters_;
  Listener listener_;
  fw::Subscription messages_;
  fw::Subscription closed_;
};

}  // namespace

RealtimeConnector webSocketConnector() {
  return [](const std::string& uri, const std::vector<std::string>& protocols) -> std::shared_ptr<RealtimeChannel> {
    auto channel = std::make_shared<WebSocketChannel>();
    channel->start(uri, protocols);
    return channel;
  };
}

}  // namespace app
