/*
 * Opens and runs a WebSocket on libsoup. open() starts run(), which detaches the current socket,
 * lets an OpenAttempt carry the handshake with its time-out and cancellation, and then attaches
 * the new connection to State, whose signal handlers feed messages() and closed(). State is shared
 * between the client and a coroutine that is still opening, so it can outlive the client;
 * ownerAlive tells the coroutine when that has happened. A socket given up through detach() loses
 * its handlers first, so closed() does not report its end.
 */
#include "ws/web_socket_client.h"

#include <libsoup/soup.h>

#include "async/callback_awaiter.h"
#include "async/timer.h"
#include "http/gio_error.h"
#include "http/gobject_ref.h"
#include "log/debug_log.h"

namespace fw {

namespace {

// Frames larger than libsoup's default of 128 KiB (a long chat message) are still taken.
constexpr guint64 kMaxIncomingPayload = 16 * 1024 * 1024;
// libsoup reports 0 when the connection broke without a closing handshake.
constexpr int kAbnormalClosure = 1006;

// Outcome of libsoup's finish call: a connection on success, otherwise a null connection and the
// error.
struct ConnectResult {
  GObjectRef<SoupWebsocketConnection> connection;
  ErrorHolder error;
};

// Refused: the other side could not be reached, or its TLS handshake failed.
bool isRefusal(const GError* e) { return e->domain == G_TLS_ERROR || isConnectionFailure(e); }

// The address without its query or user part, which may carry a token.
std::string shownAddress(GUri* uri) {
  // The nulls stand for the user part, the query and the fragment. The encoded flag keeps percent
  // escapes in the path as they were written.
  char* text = g_uri_join(G_URI_FLAGS_ENCODED, g_uri_get_scheme(uri), nullptr, g_uri_get_host(uri), g_uri_get_port(uri),
                          g_uri_get_path(uri), nullptr, nullptr);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// One attempt to open a socket: the upgrade message, the time-out and the cancellation.
// Lives in the frame of the opening coroutine.
class OpenAttempt {
 public:
  OpenAttempt(GObjectRef<SoupSession> session, const std::string& url, const WebSocketOpenOptions& options);
  ~OpenAttempt();
  OpenAttempt(const OpenAttempt&) = delete;
  OpenAttempt& operator=(const OpenAttempt&) = delete;

  Task<GObjectRef<SoupWebsocketConnection>> connect();

 private:
  void start(Resolver<ConnectResult> resolver);
  WebSocketException failure(const GError* error) const;
  void abortWith(WebSocketErrorKind reason);
  static void onConnected(GObject* source, GAsyncResult* result, gpointer data);

  GObjectRef<SoupSession> session_;
  WebSocketOpenOptions options_;
  std::string address_;
  GObjectRef<SoupMessage> message_;
  std::vector<std::string> protocolStore_;
  // The attempt's own cancellable, shared by the time-out and the caller's cancellation, so that a
  // time-out does not cancel the caller's object.
  Glib::RefPtr<Gio::Cancellable> operation_ = Gio::Cancellable::create();
  gulong userCancelHandler_ = 0;
  // Which of the two cancelled operation_. libsoup reports the same error for both, so failure()
  // needs this to tell them apart.
  std::optional<WebSocketErrorKind> abortReason_;
  Timer timer_;
};

OpenAttempt::OpenAttempt(GObjectRef<SoupSession> session, const std::string& url, const WebSocketOpenOptions& options)
    : session_(std::move(session)), options_(options) {
  GError* raw = nullptr;
  GUri* uri = g_uri_parse(url.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), &raw);
  ErrorHolder error(raw);
  if (!uri) throw WebSocketException(WebSocketErrorKind::other, "not a WebSocket address: " + std::string(error->message));
  // Owned before the checks below: a throwing constructor runs no destructor of its own class, so
  // the address must free itself.
  std::unique_ptr<GUri, decltype(&g_uri_unref)> owned(uri, &g_uri_unref);
  // Set before the scheme check, whose message already shows it.
  address_ = shownAddress(uri);
  std::string_view scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  if ((scheme != "ws" && scheme != "wss") || !host || !*host)
    throw WebSocketException(WebSocketErrorKind::other, "not a ws:// or wss:// address: " + address_);
  message_ = GObjectRef<SoupMessage>::adopt(soup_message_new_from_uri("GET", uri));
  if (!message_) throw WebSocketException(WebSocketErrorKind::other, "could not build the upgrade request to " + address_);
  SoupMessageHeaders* out = soup_message_get_request_headers(message_.get());
  // Appending keeps repeated names as separate fields, in the order given.
  for (const auto& [name, value] : options_.headers) soup_message_headers_append(out, name.c_str(), value.c_str());
}

// The timer and the cancel handler both hold `this`, so they are taken down before the members go.
// The final cancel stops a connect still running if the coroutine is destroyed early.
OpenAttempt::~OpenAttempt() {
  timer_.cancel();
  if (options_.cancellable && userCancelHandler_) options_.cancellable->disconnect(userCancelHandler_);
  operation_->cancel();
}

Task<GObjectRef<SoupWebsocketConnection>> OpenAttempt::connect() {
  // Checked first so that a request cancelled beforehand never reaches the network.
  if (options_.cancellable && options_.cancellable->is_cancelled())
    throw WebSocketException(WebSocketErrorKind::cancelled, "WebSocket open to " + address_ + " cancelled");
  if (options_.cancellable)
    userCancelHandler_ = options_.cancellable->connect([this] { abortWith(WebSocketErrorKind::cancelled); });
  if (options_.openTimeout.count() > 0)
    timer_ = Timer::oneShot(options_.openTimeout, [this] { abortWith(WebSocketErrorKind::timedOut); });
  auto connecting = awaitCallback<ConnectResult>([this](Resolver<ConnectResult> r) { start(std::move(r)); });
  ConnectResult result = co_await connecting;
  // Stops the clock as soon as there is an outcome, so a late tick cannot record a time-out for an
  // attempt that has ended.
  timer_.cancel();
  if (!result.connection) throw failure(result.error.get());
  co_return std::move(result.connection);
}

// The protocol list is a null-terminated array of pointers into options_. With no subprotocols a
// null goes in its place, so none is offered. The resolver moves to the heap because the call
// returns before the outcome is known; onConnected() takes it back.
void OpenAttempt::start(Resolver<ConnectResult> resolver) {
  std::vector<char*> protocols;
  for (auto& p : options_.subprotocols) protocols.push_back(p.data());
  protocols.push_back(nullptr);
  soup_session_websocket_connect_async(session_.get(), message_.get(), nullptr,
                                       options_.subprotocols.empty() ? nullptr : protocols.data(), G_PRIORITY_DEFAULT,
                                       operation_->gobj(), &OpenAttempt::onConnected,
                                       new Resolver<ConnectResult>(std::move(resolver)));
}

void OpenAttempt::onConnected(GObject* source, GAsyncResult* result, gpointer data) {
  // Owns the resolver again, so it is freed on success and on failure alike. The attempt itself is
  // not reached from here.
  std::unique_ptr<Resolver<ConnectResult>> resolver(static_cast<Resolver<ConnectResult>*>(data));
  GError* error = nullptr;
  SoupWebsocketConnection* c = soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error);
  resolver->resolve(ConnectResult{GObjectRef<SoupWebsocketConnection>::adopt(c), ErrorHolder(error)});
}

// The order of the tests matters: cancellation first, since it is our own doing, then libsoup's
// time-out, then an HTTP refusal, then an unreachable peer. A null error matches none of them and
// ends as `other` with "unknown failure".
WebSocketException OpenAttempt::failure(const GError* error) const {
  const std::string detail = error && error->message ? error->message : "unknown failure";
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    // With a 10 s limit the text ends in "timed out after 10000 ms". Any other cancellation, even
    // one with no recorded reason, reads as cancelled.
    if (abortReason_ == WebSocketErrorKind::timedOut)
      return WebSocketException(WebSocketErrorKind::timedOut, "WebSocket open to " + address_ + " timed out after " +
                                                                   std::to_string(options_.openTimeout.count()) + " ms");
    return WebSocketException(WebSocketErrorKind::cancelled, "WebSocket open to " + address_ + " cancelled");
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
    return WebSocketException(WebSocketErrorKind::timedOut, "WebSocket open to " + address_ + " timed out: " + detail);
  int status = static_cast<int>(soup_message_get_status(message_.get()));
  // A status above 0 means the server did answer. A 404 with the phrase "Not Found" gives "refused
  // with status 404 Not Found", and the exception carries 404 as well.
  if (error && error->domain == SOUP_WEBSOCKET_ERROR && status > 0) {
    std::string text = "WebSocket handshake with " + address_ + " refused with status " + std::to_string(status);
    const char* reason = soup_message_get_reason_phrase(message_.get());
    if (reason && *reason) text += std::string(" ") + reason;
    // Status 101 means the server agreed to switch but its reply failed libsoup's checks; the
    // status alone would not explain that, so the detail is added.
    if (status == SOUP_STATUS_SWITCHING_PROTOCOLS) text += ": " + detail;
    return WebSocketException(WebSocketErrorKind::handshakeRefused, text, status);
  }
  if (error && isRefusal(error))
    return WebSocketException(WebSocketErrorKind::refused, "WebSocket open to " + address_ + " refused: " + detail);
  return WebSocketException(WebSocketErrorKind::other, "WebSocket open to " + address_ + " failed: " + detail);
}

void OpenAttempt::abortWith(WebSocketErrorKind reason) {
  // The first reason wins: a time-out followed by a user cancel is still reported as a time-out.
  if (abortReason_) return;
  abortReason_ = reason;
  operation_->cancel();
}

// A subscriber's failure stays on our side of libsoup's signal.
template <class T>
void deliver(Broadcast<T>& broadcast, const T& event) {
  // Called from GLib's C code, which a C++ exception must not unwind through, hence the catch-all
  // as well.
  try {
    broadcast.emit(event);
  } catch (const std::exception& e) {
    debugLog("websocket subscriber failed: ", e.what());
  } catch (...) {
    debugLog("websocket subscriber failed: ", "unknown failure");
  }
}

// Drops the reference that detach() took. It waits for an idle turn because the "closed" signal is
// still being emitted on this object.
void unrefWhenClosed(SoupWebsocketConnection* connection, gpointer) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT, [](gpointer c) { g_object_unref(c); return G_SOURCE_REMOVE; }, connection, nullptr);
}

}  // namespace

// What the signal handlers work on. They get a raw pointer to it, so the handlers must be
// disconnected before it is freed; detach() and onClosed() both do so.
struct WebSocketClient::State : std::enable_shared_from_this<State> {
  GObjectRef<SoupSession> session = GObjectRef<SoupSession>::adopt(soup_session_new());
  GObjectRef<SoupWebsocketConnection> connection;
  Broadcast<std::string> messages;
  Broadcast<WebSocketClosed> closed;
  std::string lastError;
  // Cleared by the client's destructor and read by run() after its await.
  bool ownerAlive = true;

  void attach(GObjectRef<SoupWebsocketConnection> c) {
    connection = std::move(c);
    // An error left by an earlier socket must not show up in the closed event of this one.
    lastError.clear();
    g_signal_connect(connection.get(), "message", G_CALLBACK(&State::onMessage), this);
    g_signal_connect(connection.get(), "error", G_CALLBACK(&State::onError), this);
    g_signal_connect(connection.get(), "closed", G_CALLBACK(&State::onClosed), this);
  }

  // Stops listening; a socket still open is closed with `code` and let go once its
  // closing handshake ends.
  void detach(int code) {
    if (!connection) return;
    SoupWebsocketConnection* c = connection.get();
    // Matches handlers by their data, so it takes off all three from attach(). From here on no
    // signal of this socket reaches the State.
    g_signal_handlers_disconnect_by_data(c, this);
    if (soup_websocket_connection_get_state(c) == SOUP_WEBSOCKET_STATE_CLOSED) {
      connection = {};
      return;
    }
    // This reference keeps the socket alive through its closing handshake after `connection` lets
    // go. The handler that releases it is connected before the close call, so the end cannot be
    // missed.
    g_object_ref(c);
    g_signal_connect(c, "closed", G_CALLBACK(&unrefWhenClosed), nullptr);
    // A socket already closing, for instance after close(), is not closed a second time; it just
    // waits for its "closed" signal.
    if (soup_websocket_connection_get_state(c) == SOUP_WEBSOCKET_STATE_OPEN)
      soup_websocket_connection_close(c, static_cast<gushort>(code), nullptr);
    connection = {};
  }

  static void onMessage(SoupWebsocketConnection*, gint type, GBytes* message, gpointer data) {
    if (type != SOUP_WEBSOCKET_DATA_TEXT) return;
    auto self = static_cast<State*>(data)->shared_from_this();  // the callback may drop the client
    gsize size = 0;
    const char* bytes = static_cast<const char*>(g_bytes_get_data(message, &size));
    // Built with an explicit size, so NUL characters inside the text survive. An empty frame may
    // have a null data pointer, which the "" stands in for.
    deliver(self->messages, std::string(bytes ? bytes : "", size));
  }

  static void onError(SoupWebsocketConnection*, GError* error, gpointer data) {
    // Only noted here; onClosed() hands it on as the event's error.
    static_cast<State*>(data)->lastError = error && error->message ? error->message : "unknown failure";
  }

  static void onClosed(SoupWebsocketConnection* c, gpointer data) {
    // Keeps the State alive if a subscriber destroys the client during the delivery below.
    auto self = static_cast<State*>(data)->shared_from_this();
    WebSocketClosed event;
    event.code = soup_websocket_connection_get_close_code(c);
    if (event.code == 0) event.code = kAbnormalClosure;
    const char* reason = soup_websocket_connection_get_close_data(c);
    event.reason = reason ? reason : "";
    event.error = self->lastError;
    // Handlers and connection go before the delivery, so a subscriber sees isOpen() as false and
    // may call open() at once: detach() then finds nothing to do.
    g_signal_handlers_disconnect_by_data(c, self.get());
    self->connection = {};  // libsoup holds its own reference during the emission
    deliver(self->closed, event);
  }
};

WebSocketClient::WebSocketClient() : state_(std::make_shared<State>()) {}

// The flag reaches an open still in progress, whose socket is not in State yet and so is out of
// detach()'s reach.
WebSocketClient::~WebSocketClient() {
  state_->ownerAlive = false;
  state_->detach(SOUP_WEBSOCKET_CLOSE_GOING_AWAY);
}

Task<void> WebSocketClient::open(std::string url, WebSocketOpenOptions options) {
  return run(state_, std::move(url), std::move(options));
}

// Static, with the State passed by value, so that the coroutine never touches a client destroyed
// while it waits.
Task<void> WebSocketClient::run(std::shared_ptr<State> state, std::string url, WebSocketOpenOptions options) {
  state->detach(SOUP_WEBSOCKET_CLOSE_NORMAL);
  OpenAttempt attempt(state->session, url, options);
  GObjectRef<SoupWebsocketConnection> connection = co_await attempt.connect();
  if (!state->ownerAlive) {
    soup_websocket_connection_close(connection.get(), SOUP_WEBSOCKET_CLOSE_GOING_AWAY, nullptr);
    throw WebSocketException(WebSocketErrorKind::cancelled, "the WebSocket client went away while opening");
  }
  // From here to attach() nothing is awaited, so the main loop does not turn while the new socket
  // is without handlers.
  soup_websocket_connection_set_max_incoming_payload_size(connection.get(), kMaxIncomingPayload);
  if (options.keepaliveInterval.count() > 0)
    soup_websocket_connection_set_keepalive_interval(connection.get(), static_cast<guint>(options.keepaliveInterval.count()));
  state->detach(SOUP_WEBSOCKET_CLOSE_NORMAL);  // an open that overlapped this one and won first
  state->attach(std::move(connection));
}

// False as soon as closing starts, although State holds the connection until "closed" arrives.
// send() therefore throws in that phase and a second close() does nothing.
bool WebSocketClient::isOpen() const {
  return state_->connection &&
         soup_websocket_connection_get_state(state_->connection.get()) == SOUP_WEBSOCKET_STATE_OPEN;
}

std::string WebSocketClient::protocol() const {
  if (!state_->connection) return {};
  const char* p = soup_websocket_connection_get_protocol(state_->connection.get());
  return p ? p : "";
}

void WebSocketClient::send(std::string_view text) {
  if (!isOpen()) throw WebSocketException(WebSocketErrorKind::notOpen, "the WebSocket is not open");
  // g_bytes_new copies the text, so the caller's view need not outlive this call.
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  soup_websocket_connection_send_message(state_->connection.get(), SOUP_WEBSOCKET_DATA_TEXT, bytes);
  g_bytes_unref(bytes);
}

void WebSocketClient::close(int code, std::string_view reason) {
  if (!isOpen()) return;
  // A string_view need not end in NUL, which libsoup's C string does; an empty reason is passed as
  // null.
  std::string copy(reason);
  soup_websocket_connection_close(state_->connection.get(), static_cast<gushort>(code), copy.empty() ? nullptr : copy.c_str());
}

// Both references point into the State, so they must not be kept beyond the client's life.
Broadcast<std::string>& WebSocketClient::messages() { return state_->messages; }
Broadcast<WebSocketClosed>& WebSocketClient::closed() { return state_->closed; }

}  // namespace fw
