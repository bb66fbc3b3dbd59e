#pragma once

#include <async/cancelled_error.h>
#include <async/completer.h>
#include <async/task.h>
#include <state/state_notifier.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "features/updates/app_version_info.h"
#include "features/updates/secure_update_prefs.h"
#include "features/updates/update_installer.h"
#include "features/updates/update_service.h"
#include "features/updates/update_state.h"

namespace app {

// The in-app updater: learns the running build, checks at launch, on sign-in and on
// resume (each with its own minimum interval), remembers "Later" for a day per version,
// downloads on request and hands the verified package to the installer.
class UpdateController : public fw::StateNotifier<UpdateState> {
 public:
  using VersionLoader = std::function<fw::Task<AppVersionInfo>()>;
  using ServiceFactory = std::function<std::shared_ptr<UpdateService>(std::int64_t build)>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  static constexpr std::chrono::hours kSnooze{24};
  static constexpr std::chrono::hours kResumeInterval{6};
  static constexpr std::chrono::minutes kSignInInterval{30};

  struct Dependencies {
    VersionLoader loadVersion;
    ServiceFactory makeService;
    std::shared_ptr<UpdateInstaller> installer;
    SecureUpdatePrefs prefs;
    Clock now = [] { return std::chrono::system_clock::now(); };
  };

  explicit UpdateController(Dependencies dependencies);
  ~UpdateController() override;

  // The start-up, run once; every call gives the same operation.
  fw::Task<void> start();
  fw::Task<void> check(bool manual = false);

  fw::Task<void> startUpdate();
  fw::Task<void> later();
  fw::Task<void> retry();
  void cancelDownload();
  void dismissStep();
  fw::Task<void> install();
  fw::Task<void> openPermissionSettings();
  fw::Task<void> recheckPermission();

  fw::Task<void> onResume();
  fw::Task<void> onSignedIn();

  void dispose() override;

 private:
  fw::Task<void> runStartup(fw::Completer<bool> done);
  fw::Task<void> startupSteps();
  fw::Task<void> runCheck(bool manual);
  fw::Task<void> checkOnce(bool manual);
  fw::Task<void> download();
  fw::Task<bool> snoozedFor(std::int64_t versionCode);
  void checkFailed(std::exception_ptr failure, bool manual, std::chrono::system_clock::time_point now);
  void downloadFailed(std::exception_ptr failure);
  void installFailed(std::exception_ptr failure);
  void setFailed(const std::string& key);
  bool enabled() const { return service_ && service_->enabled(); }
  bool packageOnDisk() const;
  template <class F>
  void change(F&& edit) {
    UpdateState next = state();
    edit(next);
    setState(std::move(next));
  }

  Dependencies deps_;
  std::shared_ptr<UpdateService> service_;
  std::optional<fw::Completer<bool>> startup_;
  std::optional<fw::Completer<bool>> checkInFlight_;
  fw::Cancellable downloadCancel_;
  std::optional<std::filesystem::path> packageFile_;
};

// Milliseconds since the epoch, as the stored values hold them.
std::int64_t epochMillis(std::chrono::system_clock::time_point time);

}  // namespace app
