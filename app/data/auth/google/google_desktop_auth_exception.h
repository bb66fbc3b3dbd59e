/*
 * Carries the user-facing text of a failed sign-in as the what() of a runtime_error. Callers pass
 * one of the fixed texts to the constructor, while googleError builds a text around the error that
 * Google named. The separate type matters to GoogleSignInAttempt, which keeps these exceptions as
 * they are and replaces others with kFailed.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A failure of the desktop Google sign-in, with a message meant for the user.
class GoogleDesktopAuthException : public std::runtime_error {
 public:
  static constexpr const char* kListenerFailed =
      "Could not start the local sign-in listener. Close any other sign-in window and try again.";
  static constexpr const char* kBrowserFailed = "Could not open the browser for Google sign-in.";
  static constexpr const char* kTimedOut = "Google sign-in timed out. Try again.";
  static constexpr const char* kInterrupted = "Google sign-in was interrupted. Try again.";
  static constexpr const char* kCancelled = "Google sign-in cancelled.";
  static constexpr const char* kNoIdToken = "Google sent no identity token. Try again.";
  static constexpr const char* kUnreadableToken = "Google sent an unreadable token. Try again.";
  static constexpr const char* kStaleToken = "Google sent a stale token. Try again.";
  static constexpr const char* kOtherApp = "Google signed in a different app. Try again.";
  static constexpr const char* kFailed = "Google sign-in failed. Try again.";

  explicit GoogleDesktopAuthException(std::string message) : std::runtime_error(std::move(message)) {}

  // Google reported an error other than the user's refusal.
  static GoogleDesktopAuthException googleError(const std::string& error) {
    // An error of "server_error" reads "Google sign-in failed (server_error).".
    return GoogleDesktopAuthException("Google sign-in failed (" + error + ").");
  }

  // Returns a copy, so the text may outlive the exception.
  std::string message() const { return what(); }
};

}  // namespace app
