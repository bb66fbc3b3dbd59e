/*
 * Runs the browser-facing half of the sign-in on libsoup. A GET of the callback path returns a
 * static page, whose script posts the address fragment to the token path, and takeToken passes
 * that body to the handlers given at construction. When a handler says that the request settled
 * the attempt, a completer is tied to the "finished" signal of that message, and
 * settlingAnswerSent waits on it. The owner awaits that before close(), because closing drops the
 * connection that still carries the page's answer.
 */
#include "data/auth/google/google_callback_server.h"

#include <async/timer.h>
#include <log/debug_log.h>

#include <string_view>

#include "data/auth/google/google_desktop_auth_exception.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "google sign-in listener: ";

// The browser keeps the fragment of the address (Google's answer) to itself; this page
// hands it back to the listener unchanged.
const char* const kAnswerPage = R"html(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>TOLBRENN</title>
<style>
html, body { height: 100%; margin: 0; }
body {
  background: #0B1730;
  color: #e2e8f0;
  font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif;
  display: flex;
  align-items: center;
  justify-content: center;
  text-align: center;
}
p { font-size: 16px; margin: 0 24px; }
</style>
</head>
<body>
<p id="status">Finishing sign-in…</p>
<script>
(function () {
  var status = document.getElementById('status');
  var fragment = window.location.hash.replace(/^#/, '');
  fetch('/oauth2/token', { method: 'POST', headers: { 'Content-Type': 'text/plain' }, body: fragment })
    .then(function (answer) {
      if (!answer.ok) throw new Error('refused');
      status.textContent = 'Sign-in received. You can close this window and return to TOLBRENN.';
    })
    .catch(function () {
      status.textContent = 'Could not hand the sign-in back to TOLBRENN. Close this window and try again.';
    });
})();
</script>
</body>
</html>
)html";

// The body is joined into one buffer and copied by length, so embedded NUL bytes survive; the
// GBytes reference is released here. An absent or empty body gives an empty string.
std::string requestBody(SoupServerMessage* msg) {
  SoupMessageBody* body = soup_server_message_get_request_body(msg);
  if (!body || body->length == 0) return {};
  GBytes* flat = soup_message_body_flatten(body);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(flat, &size));
  std::string text(data, size);
  g_bytes_unref(flat);
  return text;
}

// Only fills in the response: libsoup writes it out after the request handler has returned.
void answer(SoupServerMessage* msg, guint status) {
  soup_server_message_set_status(msg, status, nullptr);
  soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Cache-Control", "no-store");
}

// The time limit in settlingAnswerSent may have completed the shared state first, hence the check
// before completing.
void onAnswerFinished(SoupServerMessage*, gpointer data) {
  auto* sent = static_cast<fw::Completer<bool>*>(data);
  if (!sent->isCompleted()) sent->complete(true);
}

// GLib calls this when the signal connection goes away, so the completer copy is freed whether or
// not the signal was emitted.
void forgetCompleter(gpointer data, GClosure*) { delete static_cast<fw::Completer<bool>*>(data); }

// Takes ownership of `error`, which may be null, and frees it before the throw. The detail goes to
// the log; the exception carries the general listener message.
[[noreturn]] void listenerFailed(GError* error) {
  if (error) fw::debugLog(kLogPrefix, error->message);
  g_clear_error(&error);
  throw GoogleDesktopAuthException(GoogleDesktopAuthException::kListenerFailed);
}

}  // namespace

// A constructor that throws gets no destructor call, so each failing branch releases the socket
// and the server itself before listenerFailed.
GoogleCallbackServer::GoogleCallbackServer(std::uint16_t port, TokenHandler onToken, FailureHandler onFailure)
    : onToken_(std::move(onToken)), onFailure_(std::move(onFailure)) {
  GError* error = nullptr;
  socket_ = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  if (!socket_) listenerFailed(error);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, port);
  g_object_unref(loopback);
  // Address reuse only lets a new attempt bind while old connections linger in
  // TIME_WAIT; Linux still refuses the port while another socket listens on it.
  const bool bound = g_socket_bind(socket_, address, TRUE, &error) && g_socket_listen(socket_, &error);
  g_object_unref(address);
  if (!bound) {
    g_clear_object(&socket_);
    listenerFailed(error);
  }
  server_ = soup_server_new("server-header", "TOLBRENN", nullptr);
  if (!soup_server_listen_socket(server_, socket_, static_cast<SoupServerListenOptions>(0), &error)) {
    close();
    listenerFailed(error);
  }
  // With port 0 the kernel has picked a port by now, so it is read back from the socket:
  // redirectUri() and the Origin comparison both need the real number.
  GSocketAddress* local = g_socket_get_local_address(socket_, nullptr);
  if (local) {
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
    g_object_unref(local);
  }
  // A null path registers the handler for every path, which leaves the routing to handle(). The
  // raw `this` stays valid because the object cannot be copied or moved and its destructor
  // disconnects the server.
  soup_server_add_handler(server_, nullptr, &GoogleCallbackServer::onRequest, this, nullptr);
}

GoogleCallbackServer::~GoogleCallbackServer() { close(); }

// May be called more than once: each pointer is cleared as it is released, so the destructor does
// nothing after an explicit close(). port_ keeps its value.
void GoogleCallbackServer::close() {
  if (server_) {
    soup_server_disconnect(server_);
    g_clear_object(&server_);
  }
  if (socket_) {
    g_socket_close(socket_, nullptr);
    g_clear_object(&socket_);
  }
}

std::string GoogleCallbackServer::redirectUri() const {
  return "http://127.0.0.1:" + std::to_string(port_) + kCallbackPath;
}

const std::string& GoogleCallbackServer::answerPage() {
  static const std::string page = kAnswerPage;
  return page;
}

// The timer and the "finished" signal hold copies of one completer; whichever comes first ends the
// wait, and the other finds it completed. After a timeout of the attempt no request has settled
// it, so this returns at once.
fw::Task<void> GoogleCallbackServer::settlingAnswerSent(std::chrono::milliseconds bound) const {
  if (!settlingAnswer_ || settlingAnswer_->isCompleted()) co_return;
  fw::Completer<bool> sent = *settlingAnswer_;
  fw::Timer limit = fw::Timer::oneShot(bound, [sent]() mutable {
    if (!sent.isCompleted()) sent.complete(true);
  });
  co_await sent.wait();
}

// Called from libsoup's C code, through which no C++ exception may unwind, so whatever handle()
// throws ends here as a 500.
void GoogleCallbackServer::onRequest(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer self) {
  try {
    static_cast<GoogleCallbackServer*>(self)->handle(msg);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, e.what());
    soup_server_message_set_status(msg, SOUP_STATUS_INTERNAL_SERVER_ERROR, nullptr);
  } catch (...) {
    fw::debugLog(kLogPrefix, "unknown failure");
    soup_server_message_set_status(msg, SOUP_STATUS_INTERNAL_SERVER_ERROR, nullptr);
  }
}

// Method and path must match exactly, so a POST to the callback path is a 404. The path excludes
// the query: /oauth2/callback?x=1 still gets the page.
void GoogleCallbackServer::handle(SoupServerMessage* msg) {
  const std::string_view method = soup_server_message_get_method(msg);
  const std::string_view path = g_uri_get_path(soup_server_message_get_uri(msg));
  if (method == "GET" && path == kCallbackPath) {
    answer(msg, SOUP_STATUS_OK);
    // The page is a constant that lives as long as the program, so libsoup can use it in place
    // without copying or freeing it.
    soup_server_message_set_response(msg, "text/html; charset=utf-8", SOUP_MEMORY_STATIC, kAnswerPage,
                                     std::char_traits<char>::length(kAnswerPage));
    return;
  }
  if (method == "POST" && path == kTokenPath) return takeToken(msg);
  answer(msg, SOUP_STATUS_NOT_FOUND);
}

// Any page may send a plain-text POST to a loopback port; only the answer page, whose
// origin is this listener, may hand an answer in.
bool GoogleCallbackServer::fromForeignPage(SoupServerMessage* msg) const {
  const char* origin = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Origin");
  return origin && std::string_view(origin) != "http://127.0.0.1:" + std::to_string(port_);
}

void GoogleCallbackServer::takeToken(SoupServerMessage* msg) {
  if (fromForeignPage(msg)) return answer(msg, SOUP_STATUS_FORBIDDEN);
  // The 200 tells the page only that its post arrived. It is set before the token is checked, so a
  // refused token is reported through the handlers and not in the browser.
  answer(msg, SOUP_STATUS_OK);
  bool settled = false;
  try {
    settled = onToken_(requestBody(msg));
  } catch (...) {
    settled = onFailure_(std::current_exception());
  }
  // The response is not written until this handler returns, so connecting to "finished" at this
  // point cannot miss the signal.
  if (settled) watchSettlingAnswer(msg);
}

// The heap copy shares its state with settlingAnswer_ and belongs to the signal connection, which
// deletes it through forgetCompleter.
void GoogleCallbackServer::watchSettlingAnswer(SoupServerMessage* msg) {
  settlingAnswer_.emplace();
  g_signal_connect_data(msg, "finished", G_CALLBACK(onAnswerFinished), new fw::Completer<bool>(*settlingAnswer_),
                        forgetCompleter, static_cast<GConnectFlags>(0));
}

}  // namespace app
