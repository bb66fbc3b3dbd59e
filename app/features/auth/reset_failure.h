#pragma once

#include <exception>
#include <string>

namespace app {

// What the password reset screen says about a failed reset, and whether the link itself
// is no longer good (which offers to ask for a new one).
struct ResetFailure {
  std::string key;
  bool linkExpired = false;

  bool operator==(const ResetFailure&) const = default;
};

// First match wins: no connection; too many attempts (429); a password the server
// finds weak (its rule's key); a refusal of the code itself (401, 404 or 410, or 400 whose
// "error" names the token), the only case that marks the link expired; a failure of the
// server (5xx); anything else, which keeps the code for another try.
ResetFailure resetFailureOf(const std::exception_ptr& failure);

}  // namespace app
