/*
 * Drives an update as a state machine: each operation edits a copy of UpdateState through
 * change(), which publishes it. Start-up loads the version, makes the service and, if updates are
 * enabled, runs a first check; check, resume and sign-in wait for that start-up. On request a
 * found update is downloaded, its path kept in packageFile_ and handed to the installer. A
 * coroutine that resumes to change the state tests its lifetime token first, as the controller may
 * be gone by then. Failed checks, downloads and installs end as an errorKey in the state.
 */
#include "features/updates/update_controller.h"

#include <async/spawn.h>
#include <http/http_exception.h>
#include <log/debug_log.h>

#include <system_error>

#include "base/api/failure_kind.h"
#include "features/updates/update_install_exception.h"
#include "features/updates/update_rejected.h"
#include "features/updates/update_text.h"

namespace app {

namespace {

using SystemClock = std::chrono::system_clock;

// Gives none both for an absent text and for one that parseInteger refuses, so a damaged stored
// value counts as missing.
std::optional<SystemClock::time_point> fromEpochMillis(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto millis = updatetext::parseInteger(*text);
  if (!millis) return std::nullopt;
  return SystemClock::time_point(std::chrono::milliseconds(*millis));
}

// A code not listed here falls back to the generic message, so a new installer code needs its own
// line to get its own text.
std::string installErrorKey(const std::string& code) {
  if (code == "signature_mismatch") return "updErrSignature";
  if (code == "package_mismatch" || code == "not_newer") return "updErrVerify";
  if (code == "no_installer") return "updErrNoInstaller";
  return "updErrGeneric";
}

}  // namespace

std::int64_t epochMillis(SystemClock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

UpdateController::UpdateController(Dependencies dependencies)
    : fw::StateNotifier<UpdateState>(UpdateState{}), deps_(std::move(dependencies)) {}

UpdateController::~UpdateController() {
  if (downloadCancel_) downloadCancel_->cancel();
}

void UpdateController::dispose() {
  if (downloadCancel_) downloadCancel_->cancel();
  fw::StateNotifier<UpdateState>::dispose();
}

// The first caller creates the completer and spawns the start-up; it and all later callers then
// wait on that same completer. The start-up therefore doesn't depend on the coroutine that
// happened to ask first.
fw::Task<void> UpdateController::start() {
  if (!startup_) {
    startup_.emplace();
    fw::spawn(runStartup(*startup_), "updates: start-up: ");
  }
  // A local copy, because startup_ belongs to the controller and the wait may outlast it.
  fw::Completer<bool> done = *startup_;
  auto waiting = done.wait();
  co_await waiting;
}

fw::Task<void> UpdateController::runStartup(fw::Completer<bool> done) {
  try {
    auto steps = startupSteps();
    co_await std::move(steps);
  } catch (const std::exception& e) {
    fw::debugLog("updates: start-up: ", e.what());
  }
  // Reached after a caught exception too; otherwise the callers waiting in start() would never
  // resume.
  done.complete(true);
}

fw::Task<void> UpdateController::startupSteps() {
  const auto alive = lifetimeToken();
  AppVersionInfo info;
  try {
    auto loading = deps_.loadVersion();
    info = co_await std::move(loading);
  } catch (const std::exception& e) {
    fw::debugLog("updates: no version info: ", e.what());
    // Start-up goes on with default values, so the service is still made and the state still
    // leaves its initial phase.
    info = AppVersionInfo{};
  }
  if (!alive) co_return;
  // The service is tied to the running build number, so it can't be made before the version is
  // loaded. enabled() is false until this line has run.
  service_ = deps_.makeService(info.buildNumber);
  auto reading = deps_.prefs.read(SecureUpdatePrefs::kLastCheck);
  const auto stored = co_await std::move(reading);
  if (!alive) co_return;
  change([&](UpdateState& s) {
    s.currentVersion = info.version;
    s.currentBuild = info.buildNumber;
    s.lastCheck = fromEpochMillis(stored);
    s.phase = enabled() ? UpdatePhase::idle : UpdatePhase::disabled;
  });
  if (!enabled()) co_return;
  std::shared_ptr<UpdateService> service = service_;
  // Runs later on the main loop, so the first check doesn't wait for it. The lambda holds the
  // service itself and needs no controller.
  fw::postToMain([service] { service->cleanup(); });
  // The launch check ignores the stored time; only onResume and onSignedIn compare it with an
  // interval.
  auto first = runCheck(false);
  co_await std::move(first);
}

// The start-up includes its own check, which has ended by the time start() returns. An early
// manual call therefore runs a second check, with its own flag, instead of joining the silent one.
fw::Task<void> UpdateController::check(bool manual) {
  const auto alive = lifetimeToken();
  auto started = start();
  co_await std::move(started);
  if (!alive) co_return;
  auto checking = runCheck(manual);
  co_await std::move(checking);
}

fw::Task<void> UpdateController::runCheck(bool manual) {
  // A second caller joins the running check and returns when it ends; its own manual flag has no
  // effect then.
  if (checkInFlight_) {
    fw::Completer<bool> running = *checkInFlight_;
    auto joined = running.wait();
    co_await joined;
    co_return;
  }
  // checkOnce sets the phase to checking, which would overwrite the phase of an operation in
  // progress.
  if (!enabled() || !mounted() || isBusy(state().phase)) co_return;
  const auto alive = lifetimeToken();
  fw::Completer<bool> flight;
  // Set before the first co_await, so that a call arriving during the check finds it.
  checkInFlight_ = flight;
  try {
    auto once = checkOnce(manual);
    co_await std::move(once);
  } catch (const std::exception& e) {
    fw::debugLog("updates: check failed: ", e.what());
  }
  // Cleared before complete(), so that a resumed waiter can start a new check. The completion
  // happens even when the controller is gone, since joined callers wait on their own copy.
  if (alive) checkInFlight_.reset();
  flight.complete(true);
}

fw::Task<void> UpdateController::checkOnce(bool manual) {
  const auto alive = lifetimeToken();
  change([](UpdateState& s) {
    s.phase = UpdatePhase::checking;
    s.errorKey.reset();
  });
  // Taken before the request, so the intervals count from the start of the check and not from its
  // answer.
  const auto now = deps_.now();
  // The local copy keeps the service alive while the request runs.
  std::shared_ptr<UpdateService> service = service_;
  std::optional<UpdateCheckResult> result;
  std::exception_ptr failure;
  try {
    auto asking = service->check(alive.cancellable());
    result = co_await std::move(asking);
  } catch (...) {
    // Kept for later, so that the lifetime test comes before anything touches the controller.
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    checkFailed(failure, manual, now);
    co_return;
  }
  // Spawned and not awaited, so the result appears without waiting for the store. A failed check
  // returned above, so the stored time is that of the last accepted answer.
  fw::spawn(deps_.prefs.write(SecureUpdatePrefs::kLastCheck, std::to_string(epochMillis(now))), "updates: ");
  if (std::holds_alternative<UpdatesDisabled>(*result)) {
    change([&](UpdateState& s) {
      s.phase = UpdatePhase::disabled;
      s.update.reset();
      s.lastCheck = now;
    });
    co_return;
  }
  if (std::holds_alternative<UpToDate>(*result)) {
    change([&](UpdateState& s) {
      s.phase = UpdatePhase::upToDate;
      s.update.reset();
      s.checkFailed = false;
      s.lastCheck = now;
    });
    co_return;
  }
  VerifiedUpdate found = std::get<UpdateFound>(*result).update;
  bool snoozed = false;
  // A manual check overwrites the remembered "Later" and leaves snoozed false, so the update is
  // shown again. A silent check respects it.
  if (manual) {
    auto clearing = deps_.prefs.write(SecureUpdatePrefs::kLater, "");
    co_await std::move(clearing);
  } else {
    auto testing = snoozedFor(found.release.versionCode);
    snoozed = co_await std::move(testing);
  }
  if (!alive) co_return;
  change([&](UpdateState& s) {
    s.phase = UpdatePhase::available;
    s.update = found;
    s.snoozed = snoozed;
    s.checkFailed = false;
    s.lastCheck = now;
  });
}

void UpdateController::checkFailed(std::exception_ptr failure, bool manual, SystemClock::time_point now) {
  // A rejected answer drops the known update, yet counts as a check: lastCheck moves, and the
  // resume and sign-in intervals start anew. Only the state changes here; the stored time keeps
  // its old value.
  if (failureAs<UpdateRejected>(failure)) {
    fw::debugLog("updates: rejected answer: ", fw::describeFailure(failure));
    change([&](UpdateState& s) {
      s.phase = manual ? UpdatePhase::failed : UpdatePhase::idle;
      s.update.reset();
      s.errorKey = "updErrVerify";
      s.checkFailed = true;
      s.lastCheck = now;
    });
    return;
  }
  fw::debugLog("updates: check failed: ", fw::describeFailure(failure));
  // Any other failure keeps an update found earlier and leaves lastCheck alone, so this attempt
  // doesn't hold back the next resume or sign-in check. With no update known, a manual check shows
  // the failure and a silent one returns to idle.
  change([&](UpdateState& s) {
    s.phase = s.update ? UpdatePhase::available : (manual ? UpdatePhase::failed : UpdatePhase::idle);
    s.errorKey = "updErrNetwork";
    s.checkFailed = true;
  });
}

// The stored form is the version code, a colon and epoch milliseconds, for example 42:5000.
// Without exactly one colon, the same version code and a readable time, the update counts as not
// snoozed, so a newer version is never hidden by an older "Later".
fw::Task<bool> UpdateController::snoozedFor(std::int64_t versionCode) {
  auto reading = deps_.prefs.read(SecureUpdatePrefs::kLater);
  const auto stored = co_await std::move(reading);
  if (!stored) co_return false;
  const auto colon = stored->find(':');
  if (colon == std::string::npos || stored->find(':', colon + 1) != std::string::npos) co_return false;
  const auto code = updatetext::parseInteger(stored->substr(0, colon));
  const auto at = fromEpochMillis(stored->substr(colon + 1));
  if (!code || *code != versionCode || !at) co_return false;
  const auto age = deps_.now() - *at;
  // A stored time in the future gives a negative age and no snooze, so a clock that was set back
  // can't prolong it. An age of 23 h 59 min still counts; exactly 24 h no longer does.
  co_return age >= SystemClock::duration::zero() && age < kSnooze;
}

fw::Task<void> UpdateController::later() {
  if (!state().update || state().update->mandatory) co_return;
  const auto alive = lifetimeToken();
  if (downloadCancel_) downloadCancel_->cancel();
  // Built before the await, while state().update is known to be set.
  const std::string value =
      std::to_string(state().update->release.versionCode) + ":" + std::to_string(epochMillis(deps_.now()));
  auto saving = deps_.prefs.write(SecureUpdatePrefs::kLater, value);
  co_await std::move(saving);
  if (!alive) co_return;
  change([](UpdateState& s) {
    s.snoozed = true;
    s.phase = UpdatePhase::available;
    s.errorKey.reset();
  });
}

// With the error_code overload, a path that can't be examined gives false instead of an exception.
bool UpdateController::packageOnDisk() const {
  std::error_code ec;
  return packageFile_ && std::filesystem::exists(*packageFile_, ec);
}

fw::Task<void> UpdateController::startUpdate() {
  if (!state().update || !deps_.installer || state().phase == UpdatePhase::downloading) co_return;
  const auto alive = lifetimeToken();
  auto installer = deps_.installer;
  // With a package on disk the download is skipped: an installsOnRestart installer only needs the
  // ready phase again, another one installs at once if it can. If canInstall() says no, control
  // goes on to the permission question below.
  if (packageOnDisk()) {
    if (installer->installsOnRestart()) {
      change([](UpdateState& s) {
        s.phase = UpdatePhase::readyToInstall;
        s.errorKey.reset();
      });
      co_return;
    }
    auto asking = installer->canInstall();
    const bool can = co_await std::move(asking);
    if (!alive) co_return;
    if (can) {
      auto installing = install();
      co_await std::move(installing);
      co_return;
    }
  }
  bool allowed = true;
  // An installer that needs no permission is not asked and goes straight to the download.
  if (installer->needsInstallPermission()) {
    auto asking = installer->canInstall();
    allowed = co_await std::move(asking);
    if (!alive) co_return;
  }
  if (!allowed) {
    change([](UpdateState& s) {
      s.phase = UpdatePhase::needsPermission;
      s.snoozed = false;
      s.errorKey.reset();
    });
    co_return;
  }
  auto downloading = download();
  co_await std::move(downloading);
}

fw::Task<void> UpdateController::download() {
  if (!service_ || !state().update) co_return;
  const auto alive = lifetimeToken();
  auto token = Gio::Cancellable::create();
  // The member lets cancelDownload(), later() and the destructor reach this download; the local
  // token shows below whether it is still the current one.
  downloadCancel_ = token;
  // A copy, because the progress callback replaces the state while the download runs.
  const VerifiedUpdate update = *state().update;
  change([&](UpdateState& s) {
    s.phase = UpdatePhase::downloading;
    s.received = 0;
    s.total = update.release.sizeBytes;
    s.errorKey.reset();
    s.snoozed = false;
  });
  // Starts at -1 so that the first report is published even at 0 percent. It is shared because
  // copies of the callback must see the same last value.
  auto lastPercent = std::make_shared<std::int64_t>(-1);
  auto onProgress = [this, alive, lastPercent](std::int64_t received, std::int64_t total) {
    if (!alive) return;
    // Reports within the same whole percent are dropped, so the state isn't published for every
    // chunk. Of 200000 bytes, 1500 received gives 0 and 2000 gives 1. A total below 1 gives 0
    // instead of a division by zero.
    const std::int64_t percent = total < 1 ? 0 : received * 100 / total;
    if (percent == *lastPercent) return;
    *lastPercent = percent;
    change([&](UpdateState& s) {
      s.received = received;
      s.total = total;
    });
  };
  std::shared_ptr<UpdateService> service = service_;
  std::optional<std::filesystem::path> file;
  std::exception_ptr failure;
  try {
    auto fetching = service->download(update, token, onProgress);
    file = co_await std::move(fetching);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  // A cancelled download may end after a newer one has begun; the comparison keeps it from
  // clearing the newer token.
  if (downloadCancel_ == token) downloadCancel_.reset();
  if (failure) {
    downloadFailed(failure);
    co_return;
  }
  packageFile_ = file;
  // An installer that works on restart stops here until install() is called; the others go on at
  // once.
  if (deps_.installer && deps_.installer->installsOnRestart()) {
    change([](UpdateState& s) { s.phase = UpdatePhase::readyToInstall; });
    co_return;
  }
  auto installing = install();
  co_await std::move(installing);
}

void UpdateController::downloadFailed(std::exception_ptr failure) {
  std::string key = "updErrGeneric";
  const ClassifiedFailure read = classifyFailure(failure);
  // Rejection is tested before the failure's source, so it gets the verification message whatever
  // the source. A cancelled request is no error and returns to available without a message; other
  // HTTP client failures count as network errors, and the rest stay generic.
  if (failureAs<UpdateRejected>(failure)) {
    fw::debugLog("updates: download rejected: ", read.text);
    key = "updErrVerify";
  } else if (read.source == FailureSource::httpClient) {
    if (read.is(FailureKind::cancelled)) {
      change([](UpdateState& s) {
        s.phase = UpdatePhase::available;
        s.errorKey.reset();
      });
      return;
    }
    fw::debugLog("updates: download failed: ", read.text);
    key = "updErrNetwork";
  } else {
    fw::debugLog("updates: download failed: ", fw::describeFailure(failure));
  }
  setFailed(key);
}

void UpdateController::setFailed(const std::string& key) {
  change([&](UpdateState& s) {
    s.phase = UpdatePhase::failed;
    s.errorKey = key;
  });
}

fw::Task<void> UpdateController::install() {
  if (!deps_.installer || !packageFile_) co_return;
  const auto alive = lifetimeToken();
  auto installer = deps_.installer;
  // With an installsOnRestart installer the phase stays as it is while install() runs.
  if (!installer->installsOnRestart()) {
    change([](UpdateState& s) {
      s.phase = UpdatePhase::installing;
      s.errorKey.reset();
    });
  }
  std::exception_ptr failure;
  try {
    auto installing = installer->install(*packageFile_);
    co_await std::move(installing);
  } catch (...) {
    failure = std::current_exception();
  }
  // Success changes no state: the phase set before the install stays.
  if (!alive || !failure) co_return;
  installFailed(failure);
}

void UpdateController::installFailed(std::exception_ptr failure) {
  std::string key = "updErrGeneric";
  if (const auto refused = failureAs<UpdateInstallException>(failure)) {
    fw::debugLog("updates: install refused: ", refused->what());
    key = installErrorKey(refused->code());
  } else {
    fw::debugLog("updates: install failed: ", fw::describeFailure(failure));
  }
  setFailed(key);
}

fw::Task<void> UpdateController::retry() {
  // With no known update there is nothing to download, so a retry means a manual check.
  if (!state().update) {
    auto checking = check(true);
    co_await std::move(checking);
    co_return;
  }
  auto updating = startUpdate();
  co_await std::move(updating);
}

void UpdateController::cancelDownload() {
  // The phase goes back at once, without waiting for the download coroutine to notice the
  // cancellation.
  if (downloadCancel_) downloadCancel_->cancel();
  if (!state().update || !mounted()) return;
  change([](UpdateState& s) {
    s.phase = UpdatePhase::available;
    s.errorKey.reset();
  });
}

// When no download is running, only the phase and the error are reset, which is all that leaving a
// step takes.
void UpdateController::dismissStep() { cancelDownload(); }

fw::Task<void> UpdateController::openPermissionSettings() {
  if (!deps_.installer) co_return;
  const auto alive = lifetimeToken();
  auto installer = deps_.installer;
  // Set before the page opens, because onResume() recognises the returning user by this phase and
  // then rechecks the permission.
  change([](UpdateState& s) {
    s.phase = UpdatePhase::awaitingPermission;
    s.errorKey.reset();
  });
  std::exception_ptr failure;
  try {
    auto opening = installer->openInstallPermissionSettings();
    co_await std::move(opening);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive || !failure) co_return;
  fw::debugLog("updates: settings page: ", fw::describeFailure(failure));
  change([](UpdateState& s) {
    s.phase = UpdatePhase::needsPermission;
    s.errorKey = "updErrPermissionPage";
  });
}

fw::Task<void> UpdateController::recheckPermission() {
  if (!deps_.installer || !state().update) co_return;
  const auto alive = lifetimeToken();
  auto installer = deps_.installer;
  auto asking = installer->canInstall();
  const bool can = co_await std::move(asking);
  if (!alive) co_return;
  if (!can) {
    change([](UpdateState& s) {
      s.phase = UpdatePhase::needsPermission;
      s.errorKey = "updPermStillOff";
    });
    co_return;
  }
  if (packageOnDisk()) {
    auto installing = install();
    co_await std::move(installing);
    co_return;
  }
  auto downloading = download();
  co_await std::move(downloading);
}

fw::Task<void> UpdateController::onResume() {
  const auto alive = lifetimeToken();
  auto started = start();
  co_await std::move(started);
  if (!alive) co_return;
  // Comes before the interval test, so the permission is rechecked however recent the last check
  // was.
  if (state().phase == UpdatePhase::awaitingPermission) {
    auto rechecking = recheckPermission();
    co_await std::move(rechecking);
    co_return;
  }
  // A check exactly six hours old still counts as recent: after one at 08:00, a resume at 14:00
  // does nothing and one at 14:01 checks. With no lastCheck the check runs.
  if (state().lastCheck && deps_.now() - *state().lastCheck <= kResumeInterval) co_return;
  auto checking = runCheck(false);
  co_await std::move(checking);
}

fw::Task<void> UpdateController::onSignedIn() {
  const auto alive = lifetimeToken();
  auto started = start();
  co_await std::move(started);
  if (!alive) co_return;
  // The same rule with 30 minutes: a sign-in 10 minutes after the last recorded check starts none.
  if (state().lastCheck && deps_.now() - *state().lastCheck <= kSignInInterval) co_return;
  auto checking = runCheck(false);
  co_await std::move(checking);
}

}  // namespace app
