#pragma once

#include <async/cancelled_error.h>
#include <async/completer.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <http/http_client.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/api/api_addresses.h"
#include "base/session/session_storage.h"

namespace app {

// What a client does once the server has refused its session for good: the newest
// authentication controller of the client's container gives its forced sign-out.
using SessionRevokedHandler = std::function<fw::Task<void>()>;

// The application's REST client: bearer tokens on every request, and a 401 turned into
// one shared refresh and one retry of the failed request. Once the session is refused for
// good, nothing but an authentication request is sent (each ends with fw::CancelledError)
// until a new access token is stored. A request whose cancellable is
// cancelled ends in flight with fw::CancelledError, never with an HTTP failure, whichever
// way it was sent through the client (its functions below or client().fetch); so does
// every request in flight when the client goes.
class KavriApi {
 public:
  // The marker in a request's extras that says it was retried once already.
  static constexpr const char* kRetriedMarker = "ruruzidi_retried";

  // The base options of this build: "<API base address>/api/v1", 10 s to connect, 15 s
  // to answer, and the three default headers in their order.
  static fw::BaseOptions defaultOptions(std::string apiBaseUrl);
  static fw::BaseOptions defaultOptions(const ApiAddresses& addresses);
  // The build-time API base address (with scheme, no trailing "/api/v1").
  static std::string buildApiBaseUrl();

  explicit KavriApi(SessionStorage storage, fw::BaseOptions options = defaultOptions(buildApiBaseUrl()));
  ~KavriApi();
  KavriApi(const KavriApi&) = delete;
  KavriApi& operator=(const KavriApi&) = delete;

  fw::HttpClient& client() { return *client_; }
  // Replaces the handler of a revoked session, which the client awaits before the
  // refused request's failure goes on to its caller; empty: the session is only cleared.
  void onSessionRevoked(SessionRevokedHandler handler) { sessionRevoked_ = std::move(handler); }
  const SessionStorage& storage() const { return storage_; }

  fw::Task<fw::HttpResponse> me(fw::Cancellable cancellable = {});
  fw::Task<fw::HttpResponse> login(std::string email, std::string password, fw::Cancellable cancellable = {});
  fw::Task<fw::HttpResponse> googleWebLogin(std::string idToken, fw::Cancellable cancellable = {});
  fw::Task<std::string> googleNonce(fw::Cancellable cancellable = {});
  fw::Task<fw::HttpResponse> mfaChallenge(std::string challengeToken, std::string code,
                                          fw::Cancellable cancellable = {});

 private:
  fw::Task<fw::HttpRequest> authorize(fw::HttpRequest request);
  fw::Task<std::optional<fw::HttpResponse>> onError(fw::HttpException error, fw::HttpRequest request);
  fw::Task<void> refreshOnce(fw::Cancellable cancellable);
  fw::Task<void> doRefresh();
  fw::Task<void> signedOut();
  fw::Task<fw::HttpResponse> postJson(std::string path, fw::Json body, fw::Cancellable cancellable);

  SessionStorage storage_;
  SessionRevokedHandler sessionRevoked_;
  std::unique_ptr<fw::HttpClient> client_;
  std::optional<fw::Completer<void>> refreshInFlight_;
  // Set when the server refused the session; cleared by the next stored access token.
  bool sessionEnded_ = false;
  fw::Lifetime lifetime_;
};

}  // namespace app
