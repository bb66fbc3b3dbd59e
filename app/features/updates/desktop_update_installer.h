#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "features/updates/update_installer.h"

namespace app {

// The Linux installer: replaces the running AppImage in place and starts the new one, or
// opens any other package with the desktop's handler ("xdg-open"); then the application
// ends, so that the new build is the one that runs.
class DesktopUpdateInstaller : public UpdateInstaller {
 public:
  struct Options {
    std::function<void(int status)> exitProcess;
    std::function<std::optional<std::string>(const std::string& name)> environment;
    std::string xdgOpen = "xdg-open";
    std::string chmod = "chmod";
    std::chrono::milliseconds exitDelay{800};
  };

  explicit DesktopUpdateInstaller(Options options);

  bool installsOnRestart() const override { return true; }
  bool needsInstallPermission() const override { return false; }
  fw::Task<bool> canInstall() override;
  fw::Task<void> openInstallPermissionSettings() override;
  fw::Task<void> install(std::filesystem::path package) override;

  // Puts `package` in place of `target` in one rename, so the target is never half
  // written, and deletes the package.
  fw::Task<void> replaceAppImage(std::filesystem::path package, std::filesystem::path target);

 private:
  fw::Task<void> openWithDesktop(std::filesystem::path package);

  Options options_;
};

// The installer of this process: the real exit and the real environment.
std::shared_ptr<UpdateInstaller> platformUpdateInstaller();

}  // namespace app
