/*
 * Runs the account page: the profile cards, the password, the second factor, the sessions and the
 * biometric switch. A click hands a coroutine to start(), which makes the controls busy; the
 * coroutine itself must end that with setBusy(false) on each path that leaves the user on the
 * page. The biometric switch goes round start() and sets no busy state. build() refreshes the
 * texts and mfaEnabled_ when the language or the user's data change. After a wait the coroutines
 * test their lifetime token before they touch the page, which may be gone by then.
 */
#include "features/profile/profile_security_screen.h"

#include <async/spawn.h>
#include <http/http_exception.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/best_effort.h"
#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/local_authentication.h"
#include "base/session/session_storage_provider.h"
#include "components/dark_page.h"
#include "components/fixed_style.h"
#include "data/auth/session_failure.h"
#include "data/fleet/fleet_writes.h"
#include "data/me/me_provider.h"
#include "data/profile/account_security.h"
#include "data/profile/auth_session.h"
#include "features/auth/sign_in_navigation.h"
#include "features/profile/security_dialogs.h"
#include "features/profile/switch_style.h"
#include "features/scanner/document_scanner_screen.h"

namespace app {

namespace {

// The server read the code and refused it (400 or 401), as against a failure to ask.
bool mfaCodeRefused(const std::exception_ptr& failure) {
  // Decides whether enableMfa() asks once more: a 401 opens the dialog again, while a 500 ends the
  // attempt with a message.
  const ClassifiedFailure read = classifyFailure(failure);
  return read.status == 400 || read.status == 401;
}

constexpr const char* kLogPrefix = "profile security: ";

// The text of a failed password change: the broken password rule the server names, else
// the server's message, else the fallback.
std::string passwordFailureText(const std::exception_ptr& failure, const std::string& language) {
  // A broken rule is looked for only in the body of a failure from the HTTP client; other
  // failures, and bodies that name no rule, go on to the general message.
  const ClassifiedFailure read = classifyFailure(failure);
  if (read.source == FailureSource::httpClient)
    if (const auto key = weakPasswordKey(read.body)) return tr(*key, language);
  return apiErrorMessage(failure, tr("pfPwFailed", language));
}

// Whether biometrics can be checked, else whether the device supports local authentication
// at all.
fw::Task<bool> canUnlockLocally(std::shared_ptr<LocalAuthentication> local) {
  // The pointer is held by value, so the object lives through both waits. The second question is
  // asked only after a no to the first: a device without usable biometrics that still supports
  // local authentication gives false, then true, and counts as able.
  fw::Task<bool> checking = local->canCheckBiometrics();
  if (co_await std::move(checking)) co_return true;
  fw::Task<bool> supporting = local->isDeviceSupported();
  co_return co_await std::move(supporting);
}

}  // namespace

ProfileSecurityScreen::ProfileSecurityScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      language_(container.read(localeProvider)),
      bar_("profile-security-bar", tr("pfTitle", language_), tr("routeBack", language_)),
      details_(container),
      myDetails_(container),
      papers_(container, [&container, &router] { return openDocumentScanner(container, router); }),
      totpAction_("", fw::ui::ActionButton::Kind::text),
      sessions_(container),
      bioSwitch_("pf-bio", ""),
      ref_(container, [this] { build(); }) {
  set_name("profile-security");
  column_.set_margin_top(12);
  column_.set_margin_bottom(24);

  password_.set_name("pf-password");
  password_.set_relief(Gtk::RELIEF_NONE);
  auto& passwordLine = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& passwordTexts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  passwordTitle_.set_name("pf-password-title");
  styleHeading(passwordTitle_);
  passwordSubtitle_.set_name("pf-password-subtitle");
  styleHint(passwordSubtitle_);
  passwordTexts.pack_start(passwordTitle_, Gtk::PACK_SHRINK);
  passwordTexts.pack_start(passwordSubtitle_, Gtk::PACK_SHRINK);
  passwordLine.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::lock), Gtk::PACK_SHRINK);
  passwordLine.pack_start(passwordTexts, Gtk::PACK_EXPAND_WIDGET);
  passwordLine.pack_end(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight), Gtk::PACK_SHRINK);
  password_.add(passwordLine);
  // Each handler makes its coroutine with a fresh token from lifetime_ and lets start() decide
  // whether it may run.
  password_.signal_clicked().connect([this] { start(changePasswordNow(this, lifetime_.token())); });
  passwordCard_.set_name("pf-password-card");
  passwordCard_.pack_start(password_, Gtk::PACK_SHRINK);

  totpCard_.set_name("pf-totp");
  auto& totpTexts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  totpTitle_.set_name("pf-totp-title");
  styleHeading(totpTitle_);
  totpState_.set_name("pf-totp-state");
  styleHint(totpState_);
  totpTexts.pack_start(totpTitle_, Gtk::PACK_SHRINK);
  totpTexts.pack_start(totpState_, Gtk::PACK_SHRINK);
  totpAction_.set_name("pf-totp-action");
  totpAction_.set_valign(Gtk::ALIGN_CENTER);
  // One button serves both directions; which one is decided at the click, from the value build()
  // last stored.
  totpAction_.signal_clicked().connect(
      [this] { start(mfaEnabled_ ? disableMfaNow(this, lifetime_.token()) : enableMfa(this, lifetime_.token())); });
  totpCard_.pack_start(totpTexts, Gtk::PACK_EXPAND_WIDGET);
  totpCard_.pack_end(totpAction_, Gtk::PACK_SHRINK);

  sessions_.signalLogout().connect([this] { start(signOutHere(this, lifetime_.token())); });
  sessions_.signalLogoutAll().connect([this] { start(signOutEverywhere(this, lifetime_.token())); });
  sessions_.signalRevoke().connect([this](std::string id) { start(revoke(this, lifetime_.token(), std::move(id))); });

  applySettingsSwitchStyle(bioSwitch_.control());
  // Set before the handler is connected, so this starting value cannot reach switchBio().
  // readBio() places the stored state later.
  bioSwitch_.setActive(false);
  bioSwitch_.signalToggled().connect([this](bool on) {
    // showBio() moves the switch from code; without this test that would start the platform's
    // check as if the user had moved it.
    if (placingBio_) return;
    fw::spawn(switchBio(this, lifetime_.token(), on), kLogPrefix);
  });
  bioCard_.set_name("pf-bio-card");
  bioCard_.pack_start(bioSwitch_, Gtk::PACK_SHRINK);

  for (Gtk::Widget* card : std::initializer_list<Gtk::Widget*>{&passwordCard_, &totpCard_, &sessions_, &bioCard_}) {
    card->set_margin_start(16);
    card->set_margin_end(16);
  }
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&details_, &myDetails_, &papers_, &passwordCard_,
                                                               &totpCard_, &sessions_, &bioCard_})
    column_.pack_start(*part, Gtk::PACK_SHRINK);
  layOutDarkPage(*this, bar_, scroller_, "profile-security-list", column_, container_, router_);
  show_all();
  ref_.rebuild();
  // The switch shows off until this read has ended.
  fw::spawn(readBio(this, lifetime_.token()), kLogPrefix);
}

ProfileSecurityScreen::~ProfileSecurityScreen() = default;

void ProfileSecurityScreen::build() {
  // Kept in a member because the coroutines need it after their waits: a message then comes in the
  // language of that moment, not of the click.
  language_ = ref_.watch(localeProvider);
  const auto me = ref_.watch(meProvider).valueOrNull();
  // As long as there is no value the factor counts as off, and the button offers to enable it.
  mfaEnabled_ = me && me->mfaEnabled;
  bar_.setTitle(tr("pfTitle", language_));
  passwordTitle_.set_text(tr("pfPw", language_));
  passwordSubtitle_.set_text(tr("pfPwD", language_));
  totpTitle_.set_text(tr("pfTotp", language_));
  totpState_.set_text(tr(mfaEnabled_ ? "pfMfaOn" : "pfMfaOff", language_));
  totpAction_.setLabel(tr(mfaEnabled_ ? "pfMfaDisable" : "pfMfaEnable", language_));
  bioSwitch_.setTitle(tr("pfBio", language_));
  bioSwitch_.setSubtitle(tr("pfBioD", language_));
}

// Covers only the controls that belong to this page's own actions. The profile details card keeps
// its own busy state, so its writes and these do not block one another.
void ProfileSecurityScreen::setBusy(bool busy) {
  busy_ = busy;
  password_.set_sensitive(!busy);
  totpAction_.set_sensitive(!busy);
  sessions_.setBusy(busy);
  bioSwitch_.set_sensitive(!busy);
}

// placingBio_ is up only during setActive(), so the handler skips the toggle made here and still
// hears the user's next one.
void ProfileSecurityScreen::showBio(bool on) {
  bio_ = on;
  placingBio_ = true;
  bioSwitch_.setActive(on);
  placingBio_ = false;
}

void ProfileSecurityScreen::message(const std::string& text) {
  // Without a window host around the page the text is dropped.
  if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().showMessage(text);
}

// Every action but the biometric switch: busy from its start to its end.
void ProfileSecurityScreen::start(fw::Task<void> action) {
  // A click during a running action is dropped, not queued.
  if (busy_) return;
  // Must come before the spawn: an action that ended without waiting would otherwise clear the
  // state first and leave the page busy for good.
  setBusy(true);
  fw::spawn(std::move(action), kLogPrefix);
}

// On only when the stored flag is on and this device can authenticate locally at all; a
// failed read shows off.
fw::Task<void> ProfileSecurityScreen::readBio(ProfileSecurityScreen* self, fw::LifetimeToken alive) {
  bool on = false;
  try {
    const std::shared_ptr<SessionStorage> storage = self->container_.read(sessionStorageProvider);
    fw::Task<bool> reading = storage->readBiometricEnabled();
    const bool stored = co_await std::move(reading);
    // The device is asked only when the stored flag is on.
    if (stored) {
      fw::Task<bool> checking = canUnlockLocally(self->container_.read(localAuthenticationProvider));
      // Assigned only when both questions were answered; an exception at either wait leaves it
      // false.
      on = co_await std::move(checking);
    }
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the biometric flag could not be read", std::current_exception());
  }
  if (!alive) co_return;
  self->showBio(on);
}

// Off needs nothing; on only after the user passed the platform's check.
fw::Task<void> ProfileSecurityScreen::switchBio(ProfileSecurityScreen* self, fw::LifetimeToken alive, bool on) {
  // Taken from the page before the first wait, because the text of the platform's prompt is read
  // through it after one, ahead of the token test.
  fw::ProviderContainer& container = self->container_;
  if (on) {
    // Two flags tell three outcomes apart. Passed goes on to save; neither flag means the user did
    // not pass the check, and the switch goes back without a word; missing means no local
    // authentication or a failed call, and adds a message.
    bool passed = false;
    bool missing = false;
    try {
      const std::shared_ptr<LocalAuthentication> local = container.read(localAuthenticationProvider);
      fw::Task<bool> checking = canUnlockLocally(local);
      const bool available = co_await std::move(checking);
      if (!available) {
        missing = true;
      } else {
        fw::Task<bool> asking = local->authenticate(tr("unlockReason", container.read(localeProvider)));
        passed = co_await std::move(asking);
      }
    } catch (...) {
      logUnlessCancelled(kLogPrefix, "local authentication failed", std::current_exception());
      missing = true;
    }
    if (!alive) co_return;
    if (!passed) {
      // The user's own move has already turned the switch on, so it has to be put back.
      self->showBio(false);
      if (missing) self->message(tr("bioMissing", self->language_));
      co_return;
    }
  }
  // The switch shows the new state at once; a failure to save it is ignored.
  self->showBio(on);
  // Nothing after this wait touches the page, so no token test follows, and the save goes on even
  // if the page is closed.
  fw::Task<void> savingTried = bestEffort(kLogPrefix, "the biometric flag was not saved",
                                          container.read(sessionStorageProvider)->saveBiometricEnabled(on));
  co_await std::move(savingTried);
}

fw::Task<void> ProfileSecurityScreen::changePasswordNow(ProfileSecurityScreen* self, fw::LifetimeToken alive) {
  // Stays empty when the dialog is cancelled or fails; both end in setBusy(false) with no message.
  std::optional<PasswordChange> change;
  try {
    fw::Task<std::optional<PasswordChange>> asking = askPasswordChange(self, self->language_);
    change = co_await std::move(asking);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the password dialog failed", std::current_exception());
  }
  if (!alive) co_return;
  if (change) {
    // The failure is kept, not handled in the catch, so that one token test comes before either
    // outcome uses the page.
    std::exception_ptr failure;
    try {
      fw::Task<void> sending =
          changePassword(self->container_.read(apiProvider), std::move(change->current), std::move(change->next));
      // The typed passwords have been handed to the call; the holder is emptied before the wait,
      // so it does not keep them while the request runs.
      change.reset();
      co_await std::move(sending);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!alive) co_return;
    if (failure) {
      logUnlessCancelled(kLogPrefix, "the password was not changed", failure);
      self->message(passwordFailureText(failure, self->language_));
    } else {
      self->container_.invalidate(authSessionsProvider);
      self->message(tr("pfPwChanged", self->language_));
    }
  }
  self->setBusy(false);
}

// Called after the server accepted a change. It does not set mfaEnabled_: build() watches
// meProvider and takes the new state, and with it the button's label, from the reload.
void ProfileSecurityScreen::mfaChanged(const char* key) {
  invalidateMeCache(ref_);
  container_.invalidate(meProvider);
  message(tr(key, language_));
}

fw::Task<void> ProfileSecurityScreen::enableMfa(ProfileSecurityScreen* self, fw::LifetimeToken alive) {
  const std::shared_ptr<KavriApi> api = self->container_.read(apiProvider);
  // Empty when the setup could not be started; the loop is then skipped and the failure is
  // reported after it.
  std::optional<MfaEnrollmentSetup> setup;
  std::exception_ptr failure;
  try {
    fw::Task<MfaEnrollmentSetup> starting = startMfaSetup(api);
    setup = co_await std::move(starting);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  // A code the server refuses asks again, with the reason beside the field.
  std::optional<std::string> refusal;
  // Each pass asks for one code for the same setup. The loop ends on a cancel, an accepted code or
  // a failure other than a refusal. Say the first code gets a 401: refusal holds the reason,
  // failure is cleared and the dialog opens again; if the second is accepted, failure is still
  // null and nothing is reported below.
  while (setup) {
    std::optional<std::string> code;
    try {
      fw::Task<std::optional<std::string>> asking = askMfaSetupCode(self, self->language_, *setup, refusal);
      code = co_await std::move(asking);
    } catch (...) {
      // A failed dialog leaves code empty and so ends the loop as a cancel does.
      logUnlessCancelled(kLogPrefix, "the setup dialog failed", std::current_exception());
    }
    if (!alive) co_return;
    if (!code) break;
    try {
      fw::Task<void> confirming = confirmMfaSetup(api, std::move(*code));
      code.reset();
      co_await std::move(confirming);
      if (!alive) co_return;
      self->mfaChanged("pfMfaEnabled");
      break;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!alive) co_return;
    if (!mfaCodeRefused(failure)) break;
    logUnlessCancelled(kLogPrefix, "the second factor's code was refused", failure);
    refusal = apiErrorMessage(failure, tr("authErrBadCode", self->language_));
    // The next dialog shows this refusal. Left set, it would be reported as a failure below if the
    // user then cancelled.
    failure = nullptr;
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the second factor was not enabled", failure);
    self->message(apiErrorMessage(failure, tr("pfMfaFailed", self->language_)));
  }
  self->setBusy(false);
}

// One attempt per click: unlike in enableMfa(), a refused code does not open the dialog again but
// ends in a message.
fw::Task<void> ProfileSecurityScreen::disableMfaNow(ProfileSecurityScreen* self, fw::LifetimeToken alive) {
  std::optional<std::pair<std::string, std::string>> typed;
  try {
    fw::Task<std::optional<std::pair<std::string, std::string>>> asking = askMfaRemoval(self, self->language_);
    typed = co_await std::move(asking);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the removal dialog failed", std::current_exception());
  }
  if (!alive) co_return;
  if (typed) {
    std::exception_ptr failure;
    try {
      fw::Task<void> removing =
          disableMfa(self->container_.read(apiProvider), std::move(typed->first), std::move(typed->second));
      typed.reset();
      co_await std::move(removing);
      if (!alive) co_return;
      self->mfaChanged("pfMfaDisabled");
    } catch (...) {
      failure = std::current_exception();
    }
    // The test inside the try covers success only. A failed request jumps past it, so the token is
    // tested again before the message.
    if (!alive) co_return;
    if (failure) {
      logUnlessCancelled(kLogPrefix, "the second factor was not disabled", failure);
      self->message(apiErrorMessage(failure, tr("pfMfaFailed", self->language_)));
    }
  }
  self->setBusy(false);
}

// The id is taken by value, since the coroutine needs its own copy for as long as it runs.
fw::Task<void> ProfileSecurityScreen::revoke(ProfileSecurityScreen* self, fw::LifetimeToken alive, std::string id) {
  std::exception_ptr failure;
  try {
    fw::Task<void> revoking = revokeSession(self->container_.read(apiProvider), std::move(id));
    co_await std::move(revoking);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the session was not revoked", failure);
    self->message(apiErrorMessage(failure, tr("errLoad", self->language_)));
  } else {
    // The list is not edited here; invalidating its provider has it read from the server again.
    // After a failure it stays as it was.
    self->container_.invalidate(authSessionsProvider);
  }
  self->setBusy(false);
}

fw::Task<void> ProfileSecurityScreen::signOutHere(ProfileSecurityScreen* self, fw::LifetimeToken alive) {
  // True once the user has gone to the login page; the controls then stay busy. If the user stays,
  // or the sign-out throws, the page becomes usable again.
  bool left = false;
  try {
    fw::Task<bool> leaving = signOutToLogin(*self, alive, self->container_, self->router_);
    left = co_await std::move(leaving);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the sign-out could not ask about unsent work", std::current_exception());
  }
  if (!alive || left) co_return;
  self->setBusy(false);
}

// Only a server that signed the other devices out leads to the sign-out here: otherwise
// the user would believe them signed out.
fw::Task<void> ProfileSecurityScreen::signOutEverywhere(ProfileSecurityScreen* self, fw::LifetimeToken alive) {
  std::exception_ptr failure;
  try {
    fw::Task<void> sending = logOutEverywhere(self->container_.read(apiProvider));
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the other devices were not signed out", failure);
    self->message(tr("pfLogoutAllFailed", self->language_));
    self->setBusy(false);
    co_return;
  }
  // Awaited directly, because start() would drop it: the page is already busy from this action.
  // signOutHere() also clears that state if the user stays, so nothing is left to do after it.
  fw::Task<void> leaving = signOutHere(self, alive);
  co_await std::move(leaving);
}

}  // namespace app
