#include <engine/messenger.h>

#include <glib.h>

#include <map>

namespace engine {

namespace {

// A failing task must not unwind through GLib's C frames: it is logged and the loop goes on.
gboolean runPosted(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  try {
    (*task)();
  } catch (const std::exception& e) {
    g_warning("a task on the main loop failed: %s", e.what());
  } catch (...) {
    g_warning("a task on the main loop failed with an unknown exception");
  }
  return G_SOURCE_REMOVE;
}

void destroyPosted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

// Idle sources of one priority run in the order they were added, which keeps every
// answer and event in order.
void postToMainLoop(std::function<void()> task) {
  g_idle_add_full(G_PRIORITY_DEFAULT, runPosted, new std::function<void()>(std::move(task)), destroyPosted);
}

// ---------------------------------------------------------------------------------------
struct MethodReply::State {
  explicit State(ResultCallback d) : deliver(std::move(d)) {}
  ~State() {
    if (deliver) {
      auto d = std::move(deliver);
      postToMainLoop([d] { d(ChannelError(kNoReplyCode, "the handler did not answer")); });
    }
  }
  void send(MethodResult result) {
    if (!deliver) return;
    auto d = std::move(deliver);
    deliver = nullptr;
    postToMainLoop([d, r = std::move(result)]() mutable { d(std::move(r)); });
  }
  ResultCallback deliver;
};

MethodReply::MethodReply(ResultCallback deliver) : state_(std::make_shared<State>(std::move(deliver))) {}

void MethodReply::success(nlohmann::json value) const { state_->send(std::move(value)); }

void MethodReply::error(std::string code, std::string message, nlohmann::json details) const {
  state_->send(ChannelError(std::move(code), std::move(message), std::move(details)));
}

void MethodReply::error(const ChannelError& e) const { state_->send(e); }

void MethodReply::notImplemented() const { error(kNotImplementedCode, "not implemented"); }

// ---------------------------------------------------------------------------------------
struct EventSink::Listener {
  EventCallbacks callbacks;
  bool open = true;               // the sending side may still send
  bool subscribed = true;         // the subscriber has not cancelled
  std::function<void()> onEnded;  // tells the handler side that the subscriber left
  std::weak_ptr<Listener> self;

  void deliver(std::function<void(Listener&)> what, bool ends) {
    if (!open || !subscribed) return;
    if (ends) open = false;
    postToMainLoop([weak = self, what = std::move(what)] {
      auto l = weak.lock();
      if (l && l->subscribed) what(*l);
    });
  }
};

void EventSink::success(nlohmann::json event) const {
  listener_->deliver(
      [e = std::move(event)](Listener& l) {
        if (l.callbacks.onEvent) l.callbacks.onEvent(e);
      },
      false);
}

void EventSink::error(std::string code, std::string message, nlohmann::json details) const {
  ChannelError err(std::move(code), std::move(message), std::move(details));
  listener_->deliver(
      [err](Listener& l) {
        if (l.callbacks.onError) l.callbacks.onError(err);
      },
      false);
}

void EventSink::endOfStream() const {
  listener_->deliver(
      [](Listener& l) {
        l.onEnded = nullptr;
        if (l.callbacks.onDone) l.callbacks.onDone();
      },
      true);
}

bool EventSink::active() const { return listener_->open && listener_->subscribed; }

// ---------------------------------------------------------------------------------------
EventSubscription::EventSubscription(EventSubscription&& other) noexcept : cancel_(std::move(other.cancel_)) {
  other.cancel_ = nullptr;
}

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept {
  if (this != &other) {
    cancel();
    cancel_ = std::move(other.cancel_);
    other.cancel_ = nullptr;
  }
  return *this;
}

EventSubscription::~EventSubscription() { cancel(); }

void EventSubscription::cancel() {
  if (!cancel_) return;
  auto c = std::move(cancel_);
  cancel_ = nullptr;
  c();
}

// ---------------------------------------------------------------------------------------
struct Messenger::Impl {
  std::map<std::string, std::shared_ptr<MethodHandler>> methods;
  std::map<std::string, std::shared_ptr<MethodHandler>> inbound;
  std::map<std::string, std::shared_ptr<StreamHandler>> streams;
};

Messenger::Messenger() : impl_(std::make_shared<Impl>()) {}
Messenger::~Messenger() = default;

void Messenger::setMethodHandler(const std::string& channel, MethodHandler handler) {
  if (handler)
    impl_->methods[channel] = std::make_shared<MethodHandler>(std::move(handler));
  else
    impl_->methods.erase(channel);
}

void Messenger::setStreamHandler(const std::string& channel, StreamHandler handler) {
  if (handler.onListen)
    impl_->streams[channel] = std::make_shared<StreamHandler>(std::move(handler));
  else
    impl_->streams.erase(channel);
}

bool Messenger::hasMethodHandler(const std::string& channel) const { return impl_->methods.count(channel) > 0; }

void Messenger::dispatch(std::weak_ptr<Impl> weak, bool inbound, const std::string& channel, const std::string& method,
                         nlohmann::json arguments, ResultCallback onResult) {
  // The handler is looked up when the call is dispatched, on a later turn of the loop.
  postToMainLoop([weak, inbound, channel, method, args = std::move(arguments), onResult = std::move(onResult)]() {
    auto impl = weak.lock();
    std::shared_ptr<MethodHandler> handler;
    if (impl) {
      auto& handlers = inbound ? impl->inbound : impl->methods;
      auto it = handlers.find(channel);
      if (it != handlers.end()) handler = it->second;
    }
    if (!handler) {
      onResult(
          ChannelError(kMissingPluginCode, "No implementation found for method " + method + " on channel " + channel));
      return;
    }
    MethodReply reply(onResult);
    try {
      (*handler)(method, args, reply);
    } catch (const std::exception& e) {
      reply.error(kHandlerFailedCode, e.what());
    } catch (...) {
      reply.error(kHandlerFailedCode, "unknown failure");
    }
  });
}

void Messenger::invokeMethod(const std::string& channel, const std::string& method, nlohmann::json arguments,
                             ResultCallback onResult) {
  dispatch(impl_, false, channel, method, std::move(arguments), std::move(onResult));
}

void Messenger::setInboundMethodHandler(const std::string& channel, MethodHandler handler) {
  if (handler)
    impl_->inbound[channel] = std::make_shared<MethodHandler>(std::move(handler));
  else
    impl_->inbound.erase(channel);
}

void Messenger::invokeInboundMethod(const std::string& channel, const std::string& method, nlohmann::json arguments,
                                    ResultCallback onResult) {
  dispatch(impl_, true, channel, method, std::move(arguments), std::move(onResult));
}

EventSubscription Messenger::listen(const std::string& channel, nlohmann::json arguments, EventCallbacks callbacks) {
  auto listener = std::make_shared<EventSink::Listener>();
  listener->callbacks = std::move(callbacks);
  listener->self = listener;
  std::weak_ptr<Impl> weak = impl_;

  // The handler side learns of a cancel; it keeps the arguments it was listened with.
  auto cancelled = std::make_shared<bool>(false);
  postToMainLoop([weak, channel, arguments, listener, cancelled] {
    if (*cancelled) return;
    auto impl = weak.lock();
    auto it = impl ? impl->streams.find(channel) : decltype(impl->streams)::iterator{};
    if (!impl || it == impl->streams.end()) {
      EventSink(listener).error(kMissingPluginCode, "No stream handler on channel " + channel);
      return;
    }
    auto handler = it->second;
    // Runs from EventSubscription's destructor, so nothing may escape it.
    listener->onEnded = [handler, arguments]() noexcept {
      if (!handler->onCancel) return;
      try {
        handler->onCancel(arguments);
      } catch (const std::exception& e) {
        g_warning("a stream handler failed on cancel: %s", e.what());
      } catch (...) {
        g_warning("a stream handler failed on cancel with an unknown exception");
      }
    };
    std::optional<ChannelError> refused;
    try {
      refused = handler->onListen(arguments, EventSink(listener));
    } catch (const std::exception& e) {
      refused = ChannelError(kHandlerFailedCode, e.what());
    } catch (...) {
      refused = ChannelError(kHandlerFailedCode, "unknown failure");
    }
    if (refused) {
      listener->onEnded = nullptr;
      EventSink(listener).error(refused->code(), refused->message(), refused->details());
    }
  });

  return EventSubscription([listener, cancelled] {
    *cancelled = true;
    listener->subscribed = false;
    auto ended = std::move(listener->onEnded);
    listener->onEnded = nullptr;
    if (ended) ended();
  });
}

}  // namespace engine
