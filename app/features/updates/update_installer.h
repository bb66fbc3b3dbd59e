#pragma once

#include <async/task.h>

#include <filesystem>

namespace app {

// The platform's installer of a verified package.
class UpdateInstaller {
 public:
  virtual ~UpdateInstaller() = default;

  // True when installing ends the application: the controller waits for the user's go
  // and shows no installing phase.
  virtual bool installsOnRestart() const = 0;
  // True when packages may only be installed after a permission (asked before each
  // download through canInstall).
  virtual bool needsInstallPermission() const = 0;
  virtual fw::Task<bool> canInstall() = 0;
  virtual fw::Task<void> openInstallPermissionSettings() = 0;
  // Throws UpdateInstallException when the package cannot be installed.
  virtual fw::Task<void> install(std::filesystem::path package) = 0;
};

}  // namespace app
