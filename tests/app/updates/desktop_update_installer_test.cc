#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <support/loopback_server.h>

#include "app/updates/temp_folder.h"
#include "features/updates/desktop_update_installer.h"
#include "features/updates/update_install_exception.h"

using testsupport::LoopbackServer;
using updatetest::TempFolder;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class DesktopUpdateInstallerTest : public ::testing::Test {
 public:
  // An executable shell script in the temporary folder.
  fs::path script(const std::string& name, const std::string& body) {
    const fs::path file = folder.path() / name;
    TempFolder::write(file, "#!/bin/sh\n" + body + "\n");
    fs::permissions(file, fs::perms::owner_all);
    return file;
  }

  app::DesktopUpdateInstaller installer(std::optional<std::string> appImage = std::nullopt) {
    app::DesktopUpdateInstaller::Options o;
    o.exitProcess = [this](int status) { exits.push_back(status); };
    o.environment = [appImage](const std::string& name) -> std::optional<std::string> {
      return name == "APPIMAGE" ? appImage : std::nullopt;
    };
    o.xdgOpen = xdgOpen.string();
    o.chmod = chmod;
    return app::DesktopUpdateInstaller(std::move(o));
  }

  app::UpdateInstallException refusal(app::DesktopUpdateInstaller& i, const fs::path& package) {
    try {
      fw::runSync(i.install(package));
    } catch (const app::UpdateInstallException& e) {
      return e;
    }
    ADD_FAILURE() << "installed " << package;
    return app::UpdateInstallException("<installed>");
  }

  TempFolder folder;
  fs::path opened = folder.path() / "opened.txt";
  fs::path xdgOpen = script("fake-xdg-open", "printf '%s' \"$1\" > '" + opened.string() + "'");
  std::string chmod = "chmod";
  std::vector<int> exits;
};

TEST_F(DesktopUpdateInstallerTest, MissingPackageIsNotFound) {
  auto i = installer();
  const auto e = refusal(i, folder.path() / "58-gone.deb");
  EXPECT_EQ(e.code(), "not_found");
  EXPECT_STREQ(e.what(), "UpdateInstallException(not_found)");
  EXPECT_TRUE(exits.empty());
}

TEST_F(DesktopUpdateInstallerTest, RunningAppImageIsReplacedStartedAndLeft) {
  const fs::path started = folder.path() / "started.txt";
  for (const char* name : {"58-tolbrenn.AppImage", "59-TOLBRENN.APPIMAGE"}) {
    fs::remove(started);
    exits.clear();
    const fs::path running = folder.path() / "Tolbrenn-running.AppImage";
    TempFolder::write(running, "old build");
    fs::permissions(running, fs::perms::owner_read | fs::perms::owner_write);
    const std::string newBuild = "#!/bin/sh\necho \"$#\" > '" + started.string() + "'\n";
    const fs::path package = folder.path() / name;
    TempFolder::write(package, newBuild);
    auto i = installer(running.string());
    fw::runSync(i.install(package));
    EXPECT_EQ(TempFolder::read(running), newBuild) << name;
    EXPECT_NE(fs::status(running).permissions() & fs::perms::owner_exec, fs::perms::none) << name;
    EXPECT_FALSE(fs::exists(package)) << name;
    EXPECT_FALSE(fs::exists(fs::path(running).concat(".update"))) << name;
    EXPECT_EQ(exits, std::vector<int>{0}) << name;
    // The new build was started, without arguments.
    ASSERT_TRUE(LoopbackServer::waitUntil([&] { return TempFolder::read(started) == "0\n"; })) << name;
    EXPECT_FALSE(fs::exists(opened));
  }
}

TEST_F(DesktopUpdateInstallerTest, OtherPackagesGoToTheDesktopHandler) {
  const fs::path running = folder.path() / "Tolbrenn.AppImage";
  TempFolder::write(running, "old build");
  const fs::path package = folder.path() / "58-tolbrenn.deb";
  TempFolder::write(package, "deb");
  for (std::optional<std::string> appImage : {std::optional<std::string>(), std::optional<std::string>(""),
                                              std::optional<std::string>(running.string())}) {
    fs::remove(opened);
    exits.clear();
    auto i = installer(appImage);
    fw::runSync(i.install(package));
    EXPECT_EQ(TempFolder::read(opened), package.string());
    EXPECT_EQ(exits, std::vector<int>{0});
  }
  EXPECT_EQ(TempFolder::read(running), "old build");
  EXPECT_TRUE(fs::exists(package));
}

TEST_F(DesktopUpdateInstallerTest, HandlerAndToolFailuresAreReported) {
  const fs::path package = folder.path() / "58-tolbrenn.deb";
  TempFolder::write(package, "deb");
  xdgOpen = script("failing-xdg-open", "echo 'no application for this type' >&2\nexit 4");
  auto failing = installer();
  auto e = refusal(failing, package);
  EXPECT_EQ(e.code(), "no_installer");
  EXPECT_EQ(e.message(), "no application for this type\n");

  xdgOpen = folder.path() / "no-such-program";
  auto missing = installer();
  EXPECT_EQ(refusal(missing, package).code(), "failed");

  const fs::path running = folder.path() / "Tolbrenn.AppImage";
  TempFolder::write(running, "old build");
  const fs::path appImage = folder.path() / "58-tolbrenn.AppImage";
  TempFolder::write(appImage, "new build");
  chmod = script("failing-chmod", "echo 'read-only file system' >&2\nexit 1").string();
  auto noChmod = installer(running.string());
  e = refusal(noChmod, appImage);
  EXPECT_EQ(e.code(), "failed");
  EXPECT_EQ(e.message(), "chmod: read-only file system\n");
  EXPECT_EQ(TempFolder::read(running), "old build");
  EXPECT_FALSE(fs::exists(fs::path(running).concat(".update")));
  EXPECT_TRUE(exits.empty());
}

}  // namespace
