/*
 * Drives one sign-in from nonce to token. run() obtains the nonce, starts the loopback listener,
 * opens Google's address in the browser and then waits for the attempt, which a posted answer, a
 * failure or the timer settles. The attempt is copied into the listener's handlers and the timer,
 * and the copies share one result. On either outcome the listener is closed only after the page's
 * answer has had its chance to go out.
 */
#include "data/auth/google/google_desktop_sign_in.h"

#include <async/timer.h>
#include <channels/method_channel.h>
#include <engine/channel_error.h>
#include <engine/plugin_channels.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <sodium.h>

#include <array>
#include <stdexcept>

#include "base/api/api_failure.h"
#include "data/auth/google/google_callback_server.h"
#include "data/auth/google/google_desktop_auth_exception.h"
#include "data/auth/google/google_sign_in_attempt.h"

namespace app {

namespace {

// Only a boolean true from the launcher counts as opened; a false, a reply of another type or an
// exception ends in the same kBrowserFailed.
fw::Task<void> openInBrowser(engine::Messenger* messenger, std::string url) {
  bool opened = false;
  try {
    fw::MethodChannel launcher(*messenger, engine::channels::kUrlLauncher);
    nlohmann::json arguments = {{"url", std::move(url)}};
    auto answer = co_await launcher.invoke("launch", std::move(arguments));
    opened = answer.is_boolean() && answer.get<bool>();
  } catch (const engine::ChannelError& e) {
    // The host's message may quote the address, which carries this attempt's nonce and
    // state: its code only.
    fw::debugLog("google sign-in: ", "the browser could not be opened: " + e.code());
    opened = false;
  } catch (...) {
    fw::logFailure("google sign-in: ", "the browser could not be opened", std::current_exception());
    opened = false;
  }
  if (!opened) throw GoogleDesktopAuthException(GoogleDesktopAuthException::kBrowserFailed);
}

}  // namespace

GoogleDesktopSignIn::GoogleDesktopSignIn(GoogleSignInOptions options, engine::Messenger& messenger)
    : options_(std::move(options)), messenger_(&messenger) {}

// run() is static and receives its own copy of the options, so a sign-in under way does not depend
// on this object, only on the messenger.
fw::Task<std::string> GoogleDesktopSignIn::googleDesktopIdToken(NonceSource nonceSource) const {
  return run(options_, messenger_, std::move(nonceSource));
}

std::string GoogleDesktopSignIn::newState() {
  // sodium_init returns 1 when the library is already initialised, so only a negative value is a
  // failure.
  if (sodium_init() < 0) throw std::runtime_error("the secure random generator is not available");
  std::array<unsigned char, 24> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  // 24 bytes make 24 / 3 * 4 = 32 characters; the array also holds the terminating NUL, which the
  // string construction below relies on.
  std::array<char, sodium_base64_ENCODED_LEN(24, kVariant)> text{};
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kVariant);
  sodium_memzero(bytes.data(), bytes.size());
  return std::string(text.data());
}

// With response type id_token, Google puts its answer in the address fragment, which browsers do
// not send to a server; hence the page that posts it back.
std::string GoogleDesktopSignIn::authorizationUrl(const GoogleSignInOptions& options, const std::string& redirectUri,
                                                  const std::string& nonce, const std::string& state) {
  const fw::QueryParameters query = {
      {"client_id", options.clientId}, {"redirect_uri", redirectUri},   {"response_type", "id_token"},
      {"scope", "openid email profile"}, {"nonce", nonce},             {"state", state},
      {"prompt", "select_account"},
  };
  return "https://" + options.accountsHost + "/o/oauth2/v2/auth?" + fw::encodeQuery(query);
}

fw::Task<std::string> GoogleDesktopSignIn::run(GoogleSignInOptions options, engine::Messenger* messenger,
                                               NonceSource nonceSource) {
  if (options.clientId.empty()) throw StateError("Google sign-in is not configured in this build");
  // Fetched before the listener exists, so a failing nonce source leaves no port taken.
  const std::string nonce = co_await nonceSource();
  GoogleSignInAttempt attempt(nonce, newState(), options.clientId);
  GoogleCallbackServer server(
      options.port, [attempt](const std::string& body) mutable { return attempt.takeBody(body); },
      [attempt](std::exception_ptr failure) mutable { return attempt.takeFailure(std::move(failure)); });

  // The listener must already be bound, since the redirect address contains its actual port. If
  // the browser cannot be opened, the exception leaves run() and the server's destructor frees the
  // port.
  co_await openInBrowser(messenger, authorizationUrl(options, server.redirectUri(), attempt.nonce(), attempt.state()));

  fw::Timer limit = fw::Timer::oneShot(options.timeout, [attempt]() mutable { attempt.timeOut(); });
  std::optional<std::string> token;
  std::exception_ptr failure;
  // The failure is stored, not passed on at once, because the cleanup below awaits and co_await is
  // not allowed inside a catch handler.
  try {
    token = co_await attempt.result();
  } catch (...) {
    failure = std::current_exception();
  }
  // Whatever the outcome, the listener goes, once the page has its answer.
  limit.cancel();
  co_await server.settlingAnswerSent(options.answerGrace);
  server.close();
  if (failure) std::rethrow_exception(failure);
  // Without a stored failure the await above has assigned the token, so it is present here.
  co_return *token;
}

}  // namespace app
