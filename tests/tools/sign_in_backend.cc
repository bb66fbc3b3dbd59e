// A development backend for trying the sign-in screens by hand: a libsoup server on
// 127.0.0.1 at the port given (the one a build was configured with), answering the
// sign-in requests from a small in-memory account list and printing one line per request
// (method, path, status; never a body, which holds passwords and tokens).
//
//   sign_in_backend 48613
//
// Accounts: "sam@atlas.dz" signs in with its password alone, "mfa@atlas.dz" then asks for
// the code "123456". Both start with the password "first-pass-1" and belong to two
// organisations, of which only the second gives a fleet role. A forgotten-password request prints the reset code on standard output,
// as the e-mailed link would carry it; the reset sets the new password of both accounts.
#include <glib-unix.h>
#include <libsoup/soup.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kPlainAccount = "sam@atlas.dz";
constexpr const char* kSecondFactorAccount = "mfa@atlas.dz";
constexpr const char* kChallenge = "challenge-dev";
constexpr const char* kCode = "123456";

struct Backend {
  std::string password = "first-pass-1";
  std::string resetCode;
  int issued = 0;
};

Json bodyOf(SoupServerMessage* message) {
  SoupMessageBody* body = soup_server_message_get_request_body(message);
  GBytes* bytes = soup_message_body_flatten(body);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  Json parsed = Json::parse(std::string(data ? data : "", size), nullptr, false);
  g_bytes_unref(bytes);
  return parsed.is_object() ? parsed : Json::object();
}

std::string textOf(const Json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void answer(SoupServerMessage* message, int status, const Json& body) {
  const std::string text = body.dump();
  soup_server_message_set_status(message, status, nullptr);
  soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, text.data(), text.size());
}

Json tokens(Backend& backend) {
  ++backend.issued;
  return Json{{"accessToken", "dev-access-" + std::to_string(backend.issued)},
              {"refreshToken", "dev-refresh-" + std::to_string(backend.issued)}};
}

Json membership(const char* id, const char* name, const char* role, Json permissions) {
  return Json{{"orgId", id},
              {"role", role},
              {"organization", {{"id", id}, {"name", name}, {"timezone", "Africa/Algiers"}}},
              {"permissions", std::move(permissions)},
              {"roles", Json::array({role})}};
}

// The first organisation gives no fleet role, so that a user who has not chosen one yet
// meets the no-access screen and its way to the organisation choice.
Json me() {
  return Json{{"user", {{"id", "u-dev"}, {"email", kPlainAccount}}},
              {"memberships",
               Json::array({membership("org-atlas", "Atlas Transport", "viewer", Json::array()),
                            membership("org-sahara", "Sahara Logistique", "admin",
                                       Json::array({"vehicles.read", "gps.live.read", "communications.messages.use"}))})}};
}

int login(Backend& backend, const Json& body, Json& out) {
  const std::string email = textOf(body, "email");
  if ((email != kPlainAccount && email != kSecondFactorAccount) || textOf(body, "password") != backend.password) {
    out = Json{{"error", "invalid_credentials"}};
    return 401;
  }
  out = email == kSecondFactorAccount ? Json{{"mfaRequired", true}, {"challengeToken", kChallenge}} : tokens(backend);
  return 200;
}

int challenge(Backend& backend, const Json& body, Json& out) {
  if (textOf(body, "challengeToken") != kChallenge || textOf(body, "code") != kCode) {
    out = Json{{"error", "invalid_code"}};
    return 401;
  }
  out = tokens(backend);
  return 200;
}

int forgot(Backend& backend, Json& out) {
  backend.resetCode = "reset-" + std::to_string(g_random_int_range(100000, 999999));
  std::printf("reset link code: %s\n", backend.resetCode.c_str());
  std::fflush(stdout);
  out = Json::object();
  return 200;
}

int reset(Backend& backend, const Json& body, Json& out) {
  if (backend.resetCode.empty() || textOf(body, "token") != backend.resetCode) {
    out = Json{{"error", "invalid_token"}};
    return 400;
  }
  backend.password = textOf(body, "newPassword");
  backend.resetCode.clear();
  out = Json::object();
  return 200;
}

// Every request under /api/v1: the sign-in steps, "me", and a QR request that no phone
// ever approves. Anything else is answered 404, as a server without that feature would.
int route(Backend& backend, const std::string& method, const std::string& path, const Json& body, Json& out) {
  out = Json::object();
  if (method == "POST" && path == "/auth/login") return login(backend, body, out);
  if (method == "POST" && path == "/auth/mfa/challenge") return challenge(backend, body, out);
  if (method == "POST" && path == "/auth/forgot") return forgot(backend, out);
  if (method == "POST" && path == "/auth/reset") return reset(backend, body, out);
  if (method == "POST" && path == "/auth/logout") return 200;
  if (method == "POST" && path == "/auth/refresh") {
    out = tokens(backend);
    return 200;
  }
  if (method == "POST" && path == "/auth/qr/start") {
    out = Json{{"id", "qr-dev"}, {"pollToken", "poll-dev"}, {"qr", "tolbrenn://qr/qr-dev"}, {"code", "DEV-42K"}};
    return 200;
  }
  if (method == "POST" && path == "/auth/qr/poll") {
    out = Json{{"status", "pending"}};
    return 200;
  }
  if (method == "GET" && path == "/me") {
    out = me();
    return 200;
  }
  out = Json{{"error", "no_route"}};
  return 404;
}

void serve(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
  auto& backend = *static_cast<Backend*>(data);
  const std::string method = soup_server_message_get_method(message);
  const std::string full = path;
  const std::string prefix = "/api/v1";
  Json out;
  int status = 404;
  if (full.rfind(prefix, 0) == 0) status = route(backend, method, full.substr(prefix.size()), bodyOf(message), out);
  else out = Json{{"error", "no_route"}};
  answer(message, status, out);
  std::printf("%s %s -> %d\n", method.c_str(), full.c_str(), status);
  std::fflush(stdout);
}

gboolean quit(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PORT\n", argv[0]);
    return 2;
  }
  const int port = std::atoi(argv[1]);
  if (port <= 0 || port > 65535) {
    std::fprintf(stderr, "not a port: %s\n", argv[1]);
    return 2;
  }
  Backend backend;
  SoupServer* server = soup_server_new(nullptr, nullptr);
  soup_server_add_handler(server, nullptr, serve, &backend, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(port));
  GError* error = nullptr;
  const gboolean listening = soup_server_listen(server, address, static_cast<SoupServerListenOptions>(0), &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!listening) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%d: %s\n", port, error->message);
    g_error_free(error);
    g_object_unref(server);
    return 1;
  }
  std::printf("sign-in backend on http://127.0.0.1:%d/api/v1\n", port);
  std::fflush(stdout);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGINT, quit, loop);
  g_unix_signal_add(SIGTERM, quit, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  g_object_unref(server);
  return 0;
}
