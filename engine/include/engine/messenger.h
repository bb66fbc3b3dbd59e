#pragma once

#include <engine/channel_error.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

namespace engine {

// What a method call answers: a JSON value (byte payloads as JSON binary values) or an error.
using MethodResult = std::variant<nlohmann::json, ChannelError>;
using ResultCallback = std::function<void(MethodResult)>;

// The one answer of a method handler. Copies share the answer; the first call wins.
// A handler that drops every copy without answering answers with kNoReplyCode.
class MethodReply {
 public:
  explicit MethodReply(ResultCallback deliver);
  void success(nlohmann::json value = nullptr) const;
  void error(std::string code, std::string message, nlohmann::json details = nullptr) const;
  void error(const ChannelError& e) const;
  void notImplemented() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

using MethodHandler =
    std::function<void(const std::string& method, const nlohmann::json& arguments, MethodReply reply)>;

// The sending side of one listened event stream.
class EventSink {
 public:
  void success(nlohmann::json event) const;
  void error(std::string code, std::string message, nlohmann::json details = nullptr) const;
  void endOfStream() const;
  bool active() const;

  struct Listener;
  explicit EventSink(std::shared_ptr<Listener> listener) : listener_(std::move(listener)) {}

 private:
  std::shared_ptr<Listener> listener_;
};

struct StreamHandler {
  // Called when a listener arrives; may send on the sink now or later. Returning an
  // error refuses the listen.
  std::function<std::optional<ChannelError>(const nlohmann::json& arguments, EventSink sink)> onListen;
  std::function<void(const nlohmann::json& arguments)> onCancel;
};

struct EventCallbacks {
  std::function<void(const nlohmann::json&)> onEvent;
  std::function<void(const ChannelError&)> onError;
  std::function<void()> onDone;
};

// One listening to an event channel; cancelling (or destroying it) stops every delivery.
class EventSubscription {
 public:
  EventSubscription() = default;
  explicit EventSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  EventSubscription(EventSubscription&& other) noexcept;
  EventSubscription& operator=(EventSubscription&& other) noexcept;
  EventSubscription(const EventSubscription&) = delete;
  EventSubscription& operator=(const EventSubscription&) = delete;
  ~EventSubscription();
  void cancel();

 private:
  std::function<void()> cancel_;
};

// In-process named channels between the application library and the plugins. Every
// answer and event is delivered later on the main loop, never inside the caller's frame,
// and in the order it was sent.
class Messenger {
 public:
  Messenger();
  ~Messenger();
  Messenger(const Messenger&) = delete;
  Messenger& operator=(const Messenger&) = delete;

  // An empty handler removes the channel's handler.
  void setMethodHandler(const std::string& channel, MethodHandler handler);
  void setStreamHandler(const std::string& channel, StreamHandler handler);
  bool hasMethodHandler(const std::string& channel) const;

  void invokeMethod(const std::string& channel, const std::string& method, nlohmann::json arguments,
                    ResultCallback onResult);
  EventSubscription listen(const std::string& channel, nlohmann::json arguments, EventCallbacks callbacks);

  // The other direction of a method channel: the application's handler for the calls that
  // the native side makes on the channel, and the native side's way to call it. Kept apart
  // from the handlers above, so that the application can answer on a channel that it also
  // calls. Answers as invokeMethod does (missing-plugin without a handler).
  void setInboundMethodHandler(const std::string& channel, MethodHandler handler);
  void invokeInboundMethod(const std::string& channel, const std::string& method, nlohmann::json arguments,
                           ResultCallback onResult);

 private:
  struct Impl;
  static void dispatch(std::weak_ptr<Impl> weak, bool inbound, const std::string& channel, const std::string& method,
                       nlohmann::json arguments, ResultCallback onResult);
  std::shared_ptr<Impl> impl_;
};

// Runs `task` on the main loop after what is already queued there.
void postToMainLoop(std::function<void()> task);

}  // namespace engine
