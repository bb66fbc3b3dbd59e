#pragma once

#include <async/completer.h>
#include <async/task.h>
#include <libsoup/soup.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace app {

// The small HTTP listener of the desktop Google sign-in, on the IPv4 loopback address
// only. It serves the answer page at the callback address and takes the fragment that the
// page posts back; everything else is 404. Requests are served on the main loop as they
// arrive, until close() or destruction, which stop serving and drop every connection.
class GoogleCallbackServer {
 public:
  static constexpr const char* kCallbackPath = "/oauth2/callback";
  static constexpr const char* kTokenPath = "/oauth2/token";

  // Given the posted body of a token request; true when this request settled the attempt.
  using TokenHandler = std::function<bool(const std::string& body)>;
  // Given what went wrong while a token request was handled; true when it settled.
  using FailureHandler = std::function<bool(std::exception_ptr failure)>;

  // Listens on 127.0.0.1:`port` (0: a port the kernel picks). Throws
  // GoogleDesktopAuthException with the listener message when the port cannot be bound.
  GoogleCallbackServer(std::uint16_t port, TokenHandler onToken, FailureHandler onFailure);
  ~GoogleCallbackServer();
  GoogleCallbackServer(const GoogleCallbackServer&) = delete;
  GoogleCallbackServer& operator=(const GoogleCallbackServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>/oauth2/callback": plain HTTP, to this listener.
  std::string redirectUri() const;

  // Waits, at most `bound`, until the answer to the request that settled the attempt has
  // been written; at once when no request settled it.
  fw::Task<void> settlingAnswerSent(std::chrono::milliseconds bound) const;

  void close();
  bool listening() const { return server_ != nullptr; }

  // The HTML page served at the callback address.
  static const std::string& answerPage();

 private:
  static void onRequest(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self);
  void handle(SoupServerMessage* msg);
  void takeToken(SoupServerMessage* msg);
  bool fromForeignPage(SoupServerMessage* msg) const;
  void watchSettlingAnswer(SoupServerMessage* msg);

  SoupServer* server_ = nullptr;
  GSocket* socket_ = nullptr;
  std::uint16_t port_ = 0;
  TokenHandler onToken_;
  FailureHandler onFailure_;
  std::optional<fw::Completer<bool>> settlingAnswer_;
};

}  // namespace app
