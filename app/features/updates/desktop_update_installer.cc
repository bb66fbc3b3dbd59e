/*
 * Installs a downloaded package and then ends the application. install() picks between swapping
 * the AppImage file and handing the package to the desktop, and reports GLib and file system
 * errors as UpdateInstallException. The exit is reached only when the chosen path did not throw,
 * so a failed installation leaves the application running.
 */
#include "features/updates/desktop_update_installer.h"

#include <async/sleep.h>
#include <glib.h>
#include <glibmm/error.h>

#include <cstdlib>
#include <system_error>

#include "features/updates/child_process.h"
#include "features/updates/update_install_exception.h"
#include "features/updates/update_text.h"

namespace app {

namespace fs = std::filesystem;

DesktopUpdateInstaller::DesktopUpdateInstaller(Options options) : options_(std::move(options)) {}

fw::Task<bool> DesktopUpdateInstaller::canInstall() { co_return true; }

fw::Task<void> DesktopUpdateInstaller::openInstallPermissionSettings() { co_return; }

fw::Task<void> DesktopUpdateInstaller::install(fs::path package) {
  if (!fs::exists(package)) throw UpdateInstallException("not_found");
  try {
    // The AppImage runtime sets APPIMAGE to the path of the image file, which is the file to
    // replace.
    const auto running = options_.environment ? options_.environment("APPIMAGE") : std::nullopt;
    if (running && !running->empty() && updatetext::lowered(package.string()).ends_with(".appimage")) {
      auto replacing = replaceAppImage(package, *running);
      co_await std::move(replacing);
      startDetached({*running});
    } else {
      auto opening = openWithDesktop(package);
      co_await std::move(opening);
    }
  } catch (const Glib::Error& e) {
    throw UpdateInstallException("failed", e.what());
  } catch (const fs::filesystem_error& e) {
    throw UpdateInstallException("failed", e.what());
  }
  // The process stays alive for the delay before it exits.
  auto pause = fw::sleepFor(options_.exitDelay);
  co_await std::move(pause);
  if (options_.exitProcess) options_.exitProcess(0);
}

fw::Task<void> DesktopUpdateInstaller::openWithDesktop(fs::path package) {
  auto running = runChild({options_.xdgOpen, package.string()});
  const ChildExit exit = co_await std::move(running);
  if (exit.status != 0) throw UpdateInstallException("no_installer", exit.errorOutput);
}

fw::Task<void> DesktopUpdateInstaller::replaceAppImage(fs::path package, fs::path target) {
  // Staging next to the target keeps both on one file system, which the rename below needs; the
  // package itself may lie on another, so it is copied.
  const fs::path staging = fs::path(target).concat(".update");
  fs::remove(staging);
  fs::copy_file(package, staging, fs::copy_options::overwrite_existing);
  // Made executable before the rename, so the target path never names a file that cannot be
  // started.
  auto chmod = runChild({options_.chmod, "+x", staging.string()});
  const ChildExit exit = co_await std::move(chmod);
  if (exit.status != 0) {
    // The error code keeps a failed clean-up from throwing in place of the chmod failure.
    std::error_code ignored;
    fs::remove(staging, ignored);
    throw UpdateInstallException("failed", "chmod: " + exit.errorOutput);
  }
  fs::rename(staging, target);
  // The new image is already in place, so a package that cannot be deleted does not fail the
  // installation.
  std::error_code ignored;
  fs::remove(package, ignored);
}

std::shared_ptr<UpdateInstaller> platformUpdateInstaller() {
  DesktopUpdateInstaller::Options options;
  options.exitProcess = [](int status) { std::exit(status); };
  options.environment = [](const std::string& name) -> std::optional<std::string> {
    const char* value = g_getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  return std::make_shared<DesktopUpdateInstaller>(std::move(options));
}

}  // namespace app
