#pragma once

#include <async/completer.h>
#include <async/task.h>

#include <exception>
#include <string>

namespace app {

// The pending result of one sign-in attempt: the identity token that passes the checks
// of this attempt's nonce, state and client id, or the first failure. Only the first
// settlement counts; each settling call says whether it was that one. Copies share the
// result.
class GoogleSignInAttempt {
 public:
  GoogleSignInAttempt(std::string nonce, std::string state, std::string clientId);

  // The body that the answer page posted (Google's fragment).
  bool takeBody(const std::string& body);
  // A failure while a request was handled: kept when it is a GoogleDesktopAuthException,
  // else the generic sign-in failure.
  bool takeFailure(std::exception_ptr failure);
  bool timeOut();

  bool settled() const { return result_.isCompleted(); }
  fw::Task<std::string> result() const;

  const std::string& nonce() const { return nonce_; }
  const std::string& state() const { return state_; }

 private:
  bool fail(std::exception_ptr failure);

  std::string nonce_;
  std::string state_;
  std::string clientId_;
  fw::Completer<std::string> result_;
};

}  // namespace app
