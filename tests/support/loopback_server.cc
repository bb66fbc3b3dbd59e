#include "support/loopback_server.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "async/run_sync.h"
#include "async/timer.h"

namespace testsupport {

namespace {

bool routeMatches(const std::string& pattern, const std::string& path) {
  if (pattern.size() >= 2 && pattern.ends_with("/*"))
    return path.starts_with(std::string_view(pattern).substr(0, pattern.size() - 1));
  return pattern == path;
}

Fields fieldsOf(SoupMessageHeaders* headers) {
  Fields out;
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, headers);
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) out.emplace_back(name, value);
  return out;
}

RecordedRequest record(SoupServerMessage* msg) {
  RecordedRequest r;
  r.method = soup_server_message_get_method(msg);
  GUri* uri = soup_server_message_get_uri(msg);
  r.path = g_uri_get_path(uri);
  if (const char* q = g_uri_get_query(uri)) r.rawQuery = q;
  r.query = decodeForm(r.rawQuery);
  r.headers = fieldsOf(soup_server_message_get_request_headers(msg));
  SoupMessageBody* body = soup_server_message_get_request_body(msg);
  if (body && body->length > 0) {
    GBytes* flat = soup_message_body_flatten(body);
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(flat, &size));
    r.body.assign(data, size);
    g_bytes_unref(flat);
  }
  return r;
}

void apply(SoupServerMessage* msg, const LoopbackReply& reply) {
  SoupMessageHeaders* out = soup_server_message_get_response_headers(msg);
  // A scripted field replaces the server's own of that name (its "Date", say).
  for (const auto& [name, value] : reply.headers) soup_message_headers_remove(out, name.c_str());
  for (const auto& [name, value] : reply.headers) soup_message_headers_append(out, name.c_str(), value.c_str());
  soup_server_message_set_status(msg, static_cast<guint>(reply.status), nullptr);
  if (!reply.body.empty())
    soup_server_message_set_response(msg, reply.contentType.c_str(), SOUP_MEMORY_COPY, reply.body.data(),
                                     reply.body.size());
}

// Shuts the connection down under the message: the client reads the end of the stream
// where the status line should be. The server's own write then fails quietly.
void dropConnectionOf(SoupServerMessage* msg) {
  GSocket* socket = soup_server_message_get_socket(msg);
  if (socket) g_socket_shutdown(socket, TRUE, TRUE, nullptr);
}

// A self-signed certificate and key for 127.0.0.1, made for these tests only; no client
// trusts it, which is the point.
constexpr const char* kSelfSignedPem = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIULo64gHQR8z1TVeuZOUcJRcbiPcEwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIzMTEwNTA1OFoYDzIxMjYxMjA3
MTA1MDU4WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAT+t+FsEOAbT8mogkrYwMVdjDp7RWGzRQH1CPSE75F9bWYQCetfXew8
Penef0X+iIImqn3iezoQP80hvwooWc+Go2QwYjAdBgNVHQ4EFgQUxSbihiaE6eCX
aEkN+Kd7ssCtgfgwHwYDVR0jBBgwFoAUxSbihiaE6eCXaEkN+Kd7ssCtgfgwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IG58uF7fiZWAohhrBqzFjBLR0IP+GaxpoBbB+R9orxZtAiEAzuMHK0evNTmSDAuv
EJ/e6UL4Aofu+Pz0T7tj15Pvs1Q=
-----END CERTIFICATE-----
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgsN6R8gieoAco6l4V
bauG4DCKQiFeRwDfWwbjFv0P5UehRANCAAT+t+FsEOAbT8mogkrYwMVdjDp7RWGz
RQH1CPSE75F9bWYQCetfXew8Penef0X+iIImqn3iezoQP80hvwooWc+G
-----END PRIVATE KEY-----
)";

SoupServer* newServer(LoopbackServer::Transport transport) {
  if (transport == LoopbackServer::Transport::http)
    return soup_server_new("server-header", "loopback-test", "raw-paths", TRUE, nullptr);
  GError* error = nullptr;
  GTlsCertificate* certificate = g_tls_certificate_new_from_pem(kSelfSignedPem, -1, &error);
  if (!certificate) {
    std::string message = error ? error->message : "unknown";
    g_clear_error(&error);
    throw std::runtime_error("loopback server has no TLS certificate: " + message);
  }
  SoupServer* server =
      soup_server_new("server-header", "loopback-test", "raw-paths", TRUE, "tls-certificate", certificate, nullptr);
  g_object_unref(certificate);
  return server;
}

}  // namespace

// A request whose answer waits (a delay) or never comes (a stall). Holds the message so
// that the timer never touches a freed one. Nobody reads a paused message's connection,
// so its socket is watched: the client's closing it ends the wait.
struct LoopbackServer::Pending {
  LoopbackServer* server = nullptr;
  SoupServerMessage* msg = nullptr;
  fw::Timer timer;
  std::optional<LoopbackReply> heldReply;  // answered by releaseHeld()
  GSource* clientWatch = nullptr;

  Pending() = default;
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  ~Pending() { stopWatching(); }
  void stopWatching() {
    if (!clientWatch) return;
    g_source_destroy(clientWatch);
    g_source_unref(clientWatch);
    clientWatch = nullptr;
  }
};

struct LoopbackServer::Socket {
  SoupWebsocketConnection* connection = nullptr;
  std::string protocol;
};

LoopbackServer::LoopbackServer(Transport transport, int port) : server_(newServer(transport)), transport_(transport) {
  GError* error = nullptr;
  auto flags = transport == Transport::https
                   ? static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_IPV4_ONLY | SOUP_SERVER_LISTEN_HTTPS)
                   : SOUP_SERVER_LISTEN_IPV4_ONLY;
  if (!soup_server_listen_local(server_, port, flags, &error)) {
    std::string message = error ? error->message : "unknown";
    g_clear_error(&error);
    g_object_unref(server_);
    throw std::runtime_error("loopback server cannot listen: " + message);
  }
  GSList* uris = soup_server_get_uris(server_);
  if (uris) port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  soup_server_add_handler(server_, nullptr, &LoopbackServer::onRequest, this, nullptr);
}

LoopbackServer::~LoopbackServer() {
  for (auto& p : pending_) {
    g_signal_handlers_disconnect_by_data(p->msg, this);
    g_object_unref(p->msg);
  }
  pending_.clear();
  for (auto& s : sockets_) {
    g_signal_handlers_disconnect_by_data(s->connection, this);
    g_object_unref(s->connection);
  }
  sockets_.clear();
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

std::string LoopbackServer::baseUrl() const {
  return (transport_ == Transport::https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}
std::string LoopbackServer::url(std::string_view path) const { return baseUrl() + std::string(path); }
std::string LoopbackServer::wsUrl(std::string_view path) const {
  return (transport_ == Transport::https ? "wss://127.0.0.1:" : "ws://127.0.0.1:") + std::to_string(port_) +
         std::string(path);
}

void LoopbackServer::on(std::string method, std::string path, LoopbackHandler handler) {
  routes_.push_back(Route{std::move(method), std::move(path), std::move(handler)});
}

void LoopbackServer::on(std::string method, std::string path, LoopbackReply reply) {
  on(std::move(method), std::move(path), [reply](const RecordedRequest&) { return reply; });
}

LoopbackHandler LoopbackServer::sequence(std::vector<LoopbackReply> replies) {
  if (replies.empty()) throw std::invalid_argument("a sequence needs at least one reply");
  auto next = std::make_shared<std::size_t>(0);
  return [replies = std::move(replies), next](const RecordedRequest&) {
    std::size_t i = std::min(*next, replies.size() - 1);
    ++*next;
    return replies[i];
  };
}

std::size_t LoopbackServer::countOf(std::string_view method, std::string_view path) const {
  std::size_t n = 0;
  for (const auto& r : requests_)
    if (r.method == method && r.path == path) ++n;
  return n;
}

bool LoopbackServer::waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
  return fw::runLoopUntil(predicate, timeout);
}

bool LoopbackServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
  return waitUntil([&] { return requests_.size() >= count; }, timeout);
}

LoopbackReply LoopbackServer::replyFor(const RecordedRequest& request) {
  for (const auto& route : routes_) {
    if ((route.method == "*" || route.method == request.method) && routeMatches(route.path, request.path)) {
      try {
        LoopbackReply reply = route.handler(request);
        if (!reply.passOn) return reply;
      } catch (const std::exception& e) {
        return LoopbackReply::text(500, e.what());
      }
    }
  }
  return LoopbackReply::json(404, R"({"error":"no_route"})");
}

void LoopbackServer::onRequest(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer self) {
  auto* server = static_cast<LoopbackServer*>(self);
  server->requests_.push_back(record(msg));
  LoopbackReply reply = server->replyFor(server->requests_.back());
  if (reply.dropConnection) {
    dropConnectionOf(msg);
    return;
  }
  if (!reply.stall && !reply.held && reply.delay.count() <= 0) {
    apply(msg, reply);
    return;
  }
  server->answerLater(msg, std::move(reply));
}

void LoopbackServer::answerLater(SoupServerMessage* msg, LoopbackReply reply) {
  soup_server_message_pause(msg);
  auto pending = std::make_unique<Pending>();
  pending->server = this;
  pending->msg = static_cast<SoupServerMessage*>(g_object_ref(msg));
  g_signal_connect(msg, "finished", G_CALLBACK(&LoopbackServer::onPendingGone), this);
  if (GSocket* socket = soup_server_message_get_socket(msg)) {
    pending->clientWatch =
        g_socket_create_source(socket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
    g_source_set_callback(pending->clientWatch, G_SOURCE_FUNC(&LoopbackServer::onClientSocket), pending.get(), nullptr);
    g_source_attach(pending->clientWatch, nullptr);
  }
  if (reply.held) {
    pending->heldReply = std::move(reply);
  } else if (!reply.stall) {
    Pending* held = pending.get();
    pending->timer = fw::Timer::oneShot(reply.delay, [this, msg, reply, held] {
      held->stopWatching();  // the connection is soup's to read again
      apply(msg, reply);
      soup_server_message_unpause(msg);
      // The message finishes later; "finished" removes it from pending_.
    });
  }
  pending_.push_back(std::move(pending));
}

std::size_t LoopbackServer::releaseHeld() {
  std::size_t released = 0;
  for (const auto& pending : pending_) {
    if (!pending->heldReply) continue;
    const LoopbackReply reply = *std::exchange(pending->heldReply, std::nullopt);
    pending->stopWatching();  // the connection is soup's to read again
    apply(pending->msg, reply);
    soup_server_message_unpause(pending->msg);
    ++released;
  }
  return released;
}

gboolean LoopbackServer::onClientSocket(GSocket* socket, GIOCondition, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  char byte = 0;
  GInputVector vector{&byte, 1};
  gint flags = G_SOCKET_MSG_PEEK;
  GError* error = nullptr;
  const gssize read = g_socket_receive_message(socket, nullptr, &vector, 1, nullptr, nullptr, &flags, nullptr, &error);
  const bool wouldBlock = read < 0 && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
  g_clear_error(&error);
  if (wouldBlock) return G_SOURCE_CONTINUE;
  if (read > 0) {
    // More from the client, not a close: left for the connection once it is answered.
    g_source_unref(std::exchange(pending->clientWatch, nullptr));
    return G_SOURCE_REMOVE;
  }
  // The end of the stream, or a broken connection: the client is gone.
  pending->server->forgetPending(pending->msg);  // destroys `pending`
  return G_SOURCE_REMOVE;
}

void LoopbackServer::onPendingGone(SoupServerMessage* msg, gpointer self) {
  static_cast<LoopbackServer*>(self)->forgetPending(msg);
}

void LoopbackServer::forgetPending(SoupServerMessage* msg) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if ((*it)->msg != msg) continue;
    g_signal_handlers_disconnect_by_data(msg, this);
    // Dropped from the loop, never from inside the emission that reported it.
    SoupServerMessage* held = (*it)->msg;
    pending_.erase(it);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer m) {
          g_object_unref(m);
          return G_SOURCE_REMOVE;
        },
        held, nullptr);
    return;
  }
}

void LoopbackServer::acceptWebSocket(std::string path, std::vector<std::string> protocols) {
  std::vector<char*> list;
  for (auto& p : protocols) list.push_back(p.data());
  list.push_back(nullptr);
  soup_server_add_websocket_handler(server_, path.c_str(), nullptr, protocols.empty() ? nullptr : list.data(),
                                    &LoopbackServer::onWebSocket, this, nullptr);
}

void LoopbackServer::onWebSocket(SoupServer*, SoupServerMessage* msg, const char*, SoupWebsocketConnection* connection,
                                 gpointer self) {
  auto* server = static_cast<LoopbackServer*>(self);
  server->handshakes_.push_back(record(msg));
  auto socket = std::make_unique<Socket>();
  socket->connection = static_cast<SoupWebsocketConnection*>(g_object_ref(connection));
  const char* protocol = soup_websocket_connection_get_protocol(connection);
  socket->protocol = protocol ? protocol : "";
  g_signal_connect(connection, "message", G_CALLBACK(&LoopbackServer::onSocketMessage), server);
  g_signal_connect(connection, "closed", G_CALLBACK(&LoopbackServer::onSocketClosed), server);
  server->sockets_.push_back(std::move(socket));
}

void LoopbackServer::onSocketMessage(SoupWebsocketConnection* connection, gint type, GBytes* bytes, gpointer self) {
  if (type != SOUP_WEBSOCKET_DATA_TEXT) return;
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  auto* server = static_cast<LoopbackServer*>(self);
  server->frames_.emplace_back(data ? data : "", size);
  if (!server->onText_) return;
  for (std::size_t i = 0; i < server->sockets_.size(); ++i)
    if (server->sockets_[i]->connection == connection) {
      auto handler = server->onText_;  // the handler may replace itself
      handler(i, server->frames_.back());
      return;
    }
}

void LoopbackServer::sendWebSocketTextTo(std::size_t index, std::string_view text) {
  if (index >= sockets_.size()) return;
  const std::string copy(text);
  SoupWebsocketConnection* connection = sockets_[index]->connection;
  if (soup_websocket_connection_get_state(connection) == SOUP_WEBSOCKET_STATE_OPEN)
    soup_websocket_connection_send_text(connection, copy.c_str());
}

void LoopbackServer::onSocketClosed(SoupWebsocketConnection* connection, gpointer self) {
  const char* reason = soup_websocket_connection_get_close_data(connection);
  static_cast<LoopbackServer*>(self)->closes_.push_back(
      WebSocketClose{soup_websocket_connection_get_close_code(connection), reason ? reason : ""});
}

std::string LoopbackServer::webSocketProtocol(std::size_t index) const {
  return index < sockets_.size() ? sockets_[index]->protocol : std::string();
}

void LoopbackServer::sendWebSocketText(std::string_view text) {
  std::string copy(text);
  for (auto& s : sockets_)
    if (soup_websocket_connection_get_state(s->connection) == SOUP_WEBSOCKET_STATE_OPEN)
      soup_websocket_connection_send_text(s->connection, copy.c_str());
}

void LoopbackServer::sendWebSocketBinary(std::string_view bytes) {
  for (auto& s : sockets_)
    if (soup_websocket_connection_get_state(s->connection) == SOUP_WEBSOCKET_STATE_OPEN)
      soup_websocket_connection_send_binary(s->connection, bytes.data(), bytes.size());
}

void LoopbackServer::closeWebSockets(int code, std::string_view reason) {
  std::string copy(reason);
  for (auto& s : sockets_)
    if (soup_websocket_connection_get_state(s->connection) == SOUP_WEBSOCKET_STATE_OPEN)
      soup_websocket_connection_close(s->connection, static_cast<gushort>(code), copy.c_str());
}

}  // namespace testsupport
