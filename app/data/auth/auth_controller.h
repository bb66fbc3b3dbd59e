#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <http/http_response.h>
#include <json/json.h>
#include <state/state_notifier.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/api/kavri_api.h"
#include "base/i18n/translator.h"
#include "base/session/session_storage.h"
#include "data/auth/auth_state.h"
#include "data/auth/google/google_sign_in_provider.h"
#include "data/auth/login_outcome.h"
#include "data/auth/mfa_enrollment_setup.h"

namespace app {

// Owns the answer to "who is signed in": restores the session at start (online, or from
// the saved identity without a connection), signs in with a password or with Google,
// completes the second factor and its first enrolment, and signs out, politely or
// forcibly. Always owned by a shared_ptr: every operation keeps the controller alive
// until it ends, and sets the state only while the controller is mounted.
//
// The requests that the controller makes for itself (restoring, reading "me" after a
// sign-in, signing out) end in flight when it is disposed. A step's `cancellable` ends the
// step's own request in flight, and the step then fails with fw::CancelledError, whatever
// it says of its failures below; once the server has accepted the step, the session is
// adopted whatever becomes of the caller.
class AuthController final : public fw::StateNotifier<AuthState>, public std::enable_shared_from_this<AuthController> {
 public:
  // Forgets every stored permission snapshot; called, not awaited, at sign-out.
  using SnapshotForgetter = std::function<fw::Task<void>()>;

  AuthController(SessionStorage storage, std::shared_ptr<KavriApi> api, Translator translator,
                 GoogleIdTokenSource googleIdToken, SnapshotForgetter forgetSnapshots);

  fw::Task<void> restore();
  // Never fail: every problem becomes an outcome.
  fw::Task<LoginOutcome> login(std::string email, std::string password, fw::Cancellable cancellable = {});
  fw::Task<LoginOutcome> googleSignIn(fw::Cancellable cancellable = {});
  // The failure's text in the current language, or none on success. Never fails.
  fw::Task<std::optional<std::string>> completeMfa(std::string challengeToken, std::string code,
                                                   fw::Cancellable cancellable = {});
  // Failures of the request reach the caller; an unusable answer is a StateError.
  fw::Task<MfaEnrollmentSetup> startMfaEnrollment(std::string enrollmentToken, fw::Cancellable cancellable = {});
  // The failure's English text, or none on success; failures of the request reach the
  // caller.
  fw::Task<std::optional<std::string>> completeMfaEnrollment(std::string code, std::string enrollmentToken,
                                                             fw::Cancellable cancellable = {});
  fw::Task<void> cancelMfaEnrollment(std::string enrollmentToken, fw::Cancellable cancellable = {});
  // Adopts a sign-in answer that came another way than the steps above (the QR sign-in's
  // approved poll) by the same rules as theirs, with no typed e-mail. Failures to store
  // the tokens reach the caller.
  fw::Task<LoginOutcome> adoptSignInAnswer(fw::Json answer);
  // Tells the server, then signs out locally. Never fails.
  fw::Task<void> logout();
  // Signs out locally, without a request. Never fails.
  fw::Task<void> forceLogout();
  // forceLogout for a session that the server refused: the state says that it ended.
  fw::Task<void> endRefusedSession();
  // The answer of the "/me" request that the last start or sign-in sent, once, when it was
  // read with `accessToken` less than kMeAnswerKeptFor ago: the "me" document then needs
  // no second request.
  static constexpr std::chrono::seconds kMeAnswerKeptFor{30};
  std::optional<fw::Json> takeMeAnswer(const std::optional<std::string>& accessToken);

 private:
  fw::Task<LoginOutcome> applySession(fw::Json answer, std::optional<std::string> typedEmail);
  fw::Task<void> adoptTokens(std::string access, std::string refresh, std::optional<std::string> typedEmail);
  fw::Task<std::optional<fw::Json>> fetchMe();
  fw::Task<void> rememberIdentity(fw::Json answer);
  fw::Task<void> keepMeAnswer(fw::Json answer);
  fw::Task<std::optional<std::string>> readIdentity();
  fw::Task<void> clearSession();
  fw::Task<void> clearIdentity();
  fw::Task<fw::HttpResponse> post(std::string path, fw::Json body, fw::Cancellable cancellable);
  // Ends the controller's own requests when it is disposed.
  fw::Cancellable ownCancellable() const { return lifetimeToken().cancellable(); }
  std::optional<std::string> mfaFailureText(const std::exception_ptr& failure) const;
  void startForgettingSnapshots();
  void set(AuthState next);

  SessionStorage storage_;
  std::shared_ptr<KavriApi> api_;
  Translator translate_;
  GoogleIdTokenSource googleIdToken_;
  SnapshotForgetter forgetSnapshots_;
  struct MeAnswer {
    fw::Json answer;
    std::optional<std::string> accessToken;
    std::chrono::steady_clock::time_point at;
  };
  std::optional<MeAnswer> lastMe_;
};

}  // namespace app
