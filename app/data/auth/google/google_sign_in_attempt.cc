/*
 * Turns the competing ends of an attempt, a posted answer, a handler failure or the timeout, into
 * a single result. Each path checks settled() before touching the completer, so later calls return
 * false and change nothing.
 */
#include "data/auth/google/google_sign_in_attempt.h"

#include <log/debug_log.h>

#include "data/auth/google/google_desktop_auth_exception.h"
#include "data/auth/google/google_token_check.h"

namespace app {

GoogleSignInAttempt::GoogleSignInAttempt(std::string nonce, std::string state, std::string clientId)
    : nonce_(std::move(nonce)), state_(std::move(state)), clientId_(std::move(clientId)) {}

bool GoogleSignInAttempt::takeBody(const std::string& body) {
  if (settled()) return false;
  try {
    auto token = parseToken(parseCallbackParameters(body), nonce_, state_, clientId_);
    result_.complete(std::move(token));
    return true;
  } catch (...) {
    // Failed checks settle the attempt too: after one refused answer, a later valid one is
    // ignored.
    return takeFailure(std::current_exception());
  }
}

// Rethrows the exception to sort it by type; the inner handlers then settle the attempt through
// fail().
bool GoogleSignInAttempt::takeFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const GoogleDesktopAuthException&) {
    return fail(std::current_exception());
  } catch (...) {
    // The screen says that Google sign-in did not work; the reason is kept here.
    fw::logFailure("google sign-in: ", "the answer could not be taken", failure);
    return fail(std::make_exception_ptr(GoogleDesktopAuthException(GoogleDesktopAuthException::kFailed)));
  }
}

bool GoogleSignInAttempt::timeOut() {
  return fail(std::make_exception_ptr(GoogleDesktopAuthException(GoogleDesktopAuthException::kTimedOut)));
}

bool GoogleSignInAttempt::fail(std::exception_ptr failure) {
  if (settled()) return false;
  result_.fail(std::move(failure));
  return true;
}

// The coroutine waits on its own copy of the completer, which shares the result, because this
// method is const.
fw::Task<std::string> GoogleSignInAttempt::result() const {
  fw::Completer<std::string> result = result_;
  co_return co_await result.wait();
}

}  // namespace app
