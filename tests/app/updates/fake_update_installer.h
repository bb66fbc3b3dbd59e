#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "features/updates/update_install_exception.h"
#include "features/updates/update_installer.h"

namespace updatetest {

// An installer that records what it was given, the way the desktop's works (it waits for
// the restart), and fails on request.
class FakeUpdateInstaller : public app::UpdateInstaller {
 public:
  bool installsOnRestart() const override { return true; }
  bool needsInstallPermission() const override { return false; }
  fw::Task<bool> canInstall() override { co_return true; }
  fw::Task<void> openInstallPermissionSettings() override { co_return; }
  fw::Task<void> install(std::filesystem::path package) override {
    if (failWith == "<runtime>") throw std::runtime_error("disk full");
    if (!failWith.empty()) throw app::UpdateInstallException(failWith, "refused");
    installed.push_back(package);
    co_return;
  }

  std::vector<std::filesystem::path> installed;
  std::string failWith;
};

}  // namespace updatetest
