#include "data/calls/call_signaling.h"

#include <async/completer.h>
#include <async/spawn.h>
#include <glib.h>
#include <exception>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/api/api_failure.h"

namespace app {

namespace {
constexpr const char* kLogPrefix = "calls: ";
}  // namespace

std::string callSocketUri(const std::string& baseUrl) {
  GUri* uri = g_uri_parse(baseUrl.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return {};
  // A base without a host (such as "https:/x") names no server to open a socket on.
  const char* host = g_uri_get_host(uri);
  if (!host || !*host) {
    g_uri_unref(uri);
    return {};
  }
  const std::string scheme = g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "";
  const int defaultPort = scheme == "https" ? 443 : scheme == "http" ? 80 : -1;
  int port = g_uri_get_port(uri);
  if (port == defaultPort) port = -1;
  char* joined = g_uri_join(G_URI_FLAGS_NONE, scheme == "https" ? "wss" : "ws", nullptr, g_uri_get_host(uri), port,
                            "/ws", nullptr, nullptr);
  std::string out = joined ? joined : "";
  g_free(joined);
  g_uri_unref(uri);
  return out;
}

std::vector<std::string> realtimeSocketProtocols(const std::string& token) {
  return {"ruruzidi.v1", "bearer." + token};
}

std::chrono::milliseconds callBackoffDelay(int attempt) {
  const int n = std::clamp(attempt, 0, 5);
  return std::chrono::seconds(std::min(1 << n, 30));
}

fw::Json buildRelayFrame(const std::string& callId, const fw::Json& payload, const std::optional<std::string>& to,
                         const std::string& type) {
  fw::Json frame = fw::Json::object();
  frame["type"] = type;
  frame["callId"] = callId;
  frame["to"] = to ? fw::Json(*to) : fw::Json();
  frame["payload"] = payload;
  return frame;
}

struct CallSignaling::Core : std::enable_shared_from_this<Core> {
  explicit Core(Options o) : options(std::move(o)) {}

  Options options;
  BroadcastController<CallSignal> signals;
  BroadcastController<RealtimeChange> changes;
  BroadcastController<CommsFrame> comms;
  std::shared_ptr<RealtimeChannel> channel;
  fw::Subscription subscription;
  fw::Subscription reconnectTimer;
  bool timerPending = false;
  bool closed = false;
  int attempt = 0;

  static fw::Task<bool> connect(std::shared_ptr<Core> core);
  static fw::Task<void> reconnect(std::shared_ptr<Core> core);
  static fw::Task<void> close(std::shared_ptr<Core> core);

  void listenTo(const std::shared_ptr<RealtimeChannel>& opened) {
    std::weak_ptr<Core> weak = weak_from_this();
    std::weak_ptr<RealtimeChannel> which = opened;
    auto lost = [weak, which] {
      if (auto self = weak.lock()) self->reopen(which.lock());
    };
    RealtimeChannel::Listener listener;
    listener.onMessage = [weak](const std::string& text) {
      if (auto self = weak.lock()) self->dispatch(text);
    };
    listener.onError = [lost](const std::string&) { lost(); };
    listener.onDone = lost;
    subscription = opened->listen(std::move(listener));
  }

  // The reopen schedule for a channel that failed, ended or did not open in time.
  void reopen(const std::shared_ptr<RealtimeChannel>& lost) {
    if (closed || !lost || lost != channel) return;
    std::shared_ptr<RealtimeChannel> dropped = std::move(channel);
    channel.reset();
    subscription.cancel();
    dropped->closeSink();
    startTimer();
  }

  void startTimer() {
    if (timerPending || signals.isClosed()) return;
    const std::chrono::milliseconds delay = callBackoffDelay(attempt);
    ++attempt;
    timerPending = true;
    std::weak_ptr<Core> weak = weak_from_this();
    reconnectTimer = options.timers(delay, [weak] {
      auto self = weak.lock();
      if (!self) return;
      self->timerPending = false;
      fw::spawn(reconnect(self), "realtime socket: ");
    });
  }

  void dispatch(const std::string& text) {
    if (signals.isClosed()) return;
    const fw::Json frame = fw::Json::parse(text, nullptr, false);
    if (frame.is_discarded()) return;
    if (auto change = RealtimeChange::fromFrame(frame)) {
      changes.add(*change);
      return;
    }
    if (auto signal = CallSignal::fromFrame(frame)) {
      signals.add(*signal);
      return;
    }
    if (auto event = CommsFrame::fromFrame(frame)) comms.add(*event);
  }

  void shut() {
    closed = true;
    timerPending = false;
    reconnectTimer.cancel();
    subscription.cancel();
    if (std::shared_ptr<RealtimeChannel> current = std::move(channel)) {
      channel.reset();
      try {
        current->closeSink();
      } catch (...) {
        logUnlessCancelled(kLogPrefix, "closeSink failed", std::current_exception());
        // Closing is best effort: the socket ends closed all the same.
      }
    }
  }
};

fw::Task<bool> CallSignaling::Core::connect(std::shared_ptr<Core> core) {
  if (core->closed) co_return false;
  if (core->channel) co_return true;

  std::string token = core->options.token;
  if (core->options.tokenReader) {
    try {
      fw::Task<std::optional<std::string>> reading = core->options.tokenReader();
      const std::optional<std::string> stored = co_await std::move(reading);
      if (stored && !stored->empty()) token = *stored;
    } catch (...) {
      logUnlessCancelled(kLogPrefix, "tokenReader failed", std::current_exception());
      // An unreadable store leaves the token given at creation.
    }
  }
  if (core->closed || core->channel) co_return !core->closed && core->channel != nullptr;

  std::shared_ptr<RealtimeChannel> opened;
  try {
    opened = core->options.connector(callSocketUri(core->options.baseUrl), realtimeSocketProtocols(token));
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "connector failed", std::current_exception());
    // A connector that cannot even start counts as a failed open.
  }
  if (!opened) {
    core->startTimer();
    co_return false;
  }
  core->channel = opened;
  core->listenTo(opened);

  auto ready = std::make_shared<fw::Completer<bool>>();
  opened->whenReady([ready](bool ok) {
    if (!ready->isCompleted()) ready->complete(ok);
  });
  fw::Subscription deadline = core->options.timers(core->options.readyWait, [ready] {
    if (!ready->isCompleted()) ready->complete(false);
  });
  auto waiting = ready->wait();
  const bool inTime = co_await waiting;
  deadline.cancel();

  if (inTime) {
    if (core->closed || core->channel != opened) co_return false;
    core->attempt = 0;
    co_return true;
  }
  core->reopen(opened);
  co_return false;
}

fw::Task<void> CallSignaling::Core::reconnect(std::shared_ptr<Core> core) {
  fw::Task<bool> connecting = connect(std::move(core));
  co_await std::move(connecting);
}

fw::Task<void> CallSignaling::Core::close(std::shared_ptr<Core> core) {
  if (core->closed) co_return;
  core->shut();
  core->signals.close();
  core->changes.close();
  core->comms.close();
}

CallSignaling::CallSignaling(Options options) : core_(std::make_shared<Core>(std::move(options))) {}

CallSignaling::~CallSignaling() { core_->shut(); }

fw::Task<bool> CallSignaling::connect() { return Core::connect(core_); }

fw::Task<void> CallSignaling::close() { return Core::close(core_); }

void CallSignaling::sendRelay(std::string callId, fw::Json payload, std::optional<std::string> to, std::string type) {
  if (core_->closed || !core_->channel) return;
  try {
    core_->channel->send(buildRelayFrame(callId, payload, to, type).dump());
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "send failed", std::current_exception());
    // Nothing is queued: a frame that cannot go now is lost, as a frame sent without a
    // channel would be.
  }
}

BroadcastController<CallSignal>& CallSignaling::signals() { return core_->signals; }
BroadcastController<RealtimeChange>& CallSignaling::changes() { return core_->changes; }
BroadcastController<CommsFrame>& CallSignaling::comms() { return core_->comms; }

}  // namespace app
