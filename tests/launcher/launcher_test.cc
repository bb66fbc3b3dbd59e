#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fake_window_manager.h"
#include "launcher_child.h"

using json = nlohmann::json;
using namespace std::chrono_literals;

// The real launcher, copied with the real engine and plugins into a bundle whose
// lib/libappcode.so is the probe library.
namespace {

// Table cases print as their names in failure messages.
template <typename Case>
auto operator<<(std::ostream& os, const Case& c) -> decltype(c.name, os) {
  return os << c.name;
}

constexpr auto kReportLimit = 10s;
constexpr auto kExitLimit = 10s;

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(g_getenv("DISPLAY"), nullptr) << "the launcher needs an X display: run under xvfb-run";
    ASSERT_TRUE(std::filesystem::is_regular_file(PROBE_BUNDLE_DIR "/tolbrenn"));
    ASSERT_TRUE(std::filesystem::is_regular_file(PROBE_BUNDLE_DIR "/lib/libappcode.so"));
    g_autofree char* dir = g_dir_make_tmp("launcher-test-XXXXXX", nullptr);
    ASSERT_NE(dir, nullptr);
    workDir_ = dir;
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
  }

  std::unique_ptr<LauncherChild> start(const std::vector<std::string>& arguments,
                                       std::optional<int> stayMs = std::nullopt,
                                       const LauncherChild::Environment& environment = {}) {
    auto child =
        std::make_unique<LauncherChild>(PROBE_BUNDLE_DIR "/tolbrenn", arguments, workDir_, stayMs, environment);
    EXPECT_TRUE(child->started()) << child->spawnError();
    return child;
  }

  // Runs one start to its end: the report, then a normal exit with status 0.
  json runToEnd(const std::vector<std::string>& arguments, const LauncherChild::Environment& environment = {}) {
    auto child = start(arguments, std::nullopt, environment);
    auto report = child->waitForReport(kReportLimit);
    EXPECT_TRUE(report.has_value()) << "no report from the probe; stderr:\n" << child->stderrText();
    EXPECT_TRUE(child->waitForExit(kExitLimit)) << "the launcher did not quit; stderr:\n" << child->stderrText();
    EXPECT_EQ(child->exitStatus(), 0) << child->stderrText();
    return report.value_or(json::object());
  }

  std::string workDir_;
};

// ---------------------------------------------------------------------------------------
struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
};

class LauncherArguments : public LauncherTest, public ::testing::WithParamInterface<ArgumentsCase> {};

TEST_P(LauncherArguments, EntryGetsTheCommandLineWithoutTheProgramName) {
  const json report = runToEnd(GetParam().arguments);
  ASSERT_TRUE(report.contains("arguments")) << report.dump(2);
  EXPECT_EQ(report["arguments"], json(GetParam().arguments)) << report.dump(2);
  EXPECT_EQ(report["routeName"], json("/")) << "the launcher sets no initial route";
}

// GApplication's own options are not interpreted: the entry gets them as plain arguments.
INSTANTIATE_TEST_SUITE_P(Cases, LauncherArguments,
                         ::testing::Values(ArgumentsCase{"None", {}}, ArgumentsCase{"TwoWords", {"a", "b"}},
                                           ArgumentsCase{"OptionsSpacesAndScripts",
                                                         {"--help", "--gapplication-service", "two words", "", "é ل"}}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------
TEST_F(LauncherTest, WindowStaysHiddenUntilTheFirstFrameThenOpensWithThePlainTitle) {
  const json report = runToEnd({});
  ASSERT_TRUE(report.contains("atEntry") && report.contains("afterFirstFrame")) << report.dump(2);
  EXPECT_TRUE(report["viewIsEngineView"].get<bool>());

  const json& atEntry = report["atEntry"];
  EXPECT_TRUE(atEntry["isWindow"].get<bool>()) << "the view sits in the launcher's window";
  EXPECT_FALSE(atEntry["visible"].get<bool>()) << "the window must wait for the first frame";
  EXPECT_FALSE(atEntry["mapped"].get<bool>());

  // Xvfb runs no window manager, so its name is not "GNOME Shell": the plain title.
  const json& after = report["afterFirstFrame"];
  EXPECT_EQ(after["firstFrames"], json(1));
  EXPECT_TRUE(after["visible"].get<bool>());
  EXPECT_TRUE(after["mapped"].get<bool>());
  EXPECT_EQ(after["width"], json(1366));
  EXPECT_EQ(after["height"], json(820));
  EXPECT_EQ(after["title"], json("TOLBRENN"));
  EXPECT_FALSE(after["customTitlebar"].get<bool>());
  EXPECT_TRUE(after["viewIsFocusWidget"].get<bool>()) << "the view takes the keyboard focus";
  EXPECT_EQ(after["cornerPixel"], json(0xff000000u)) << "opaque black behind the application";
}

TEST_F(LauncherTest, HeaderBarWithTitleAndCloseButtonUnderGnomeShell) {
  FakeWindowManager gnomeShell("GNOME Shell");
  ASSERT_TRUE(gnomeShell.active());
  const json report = runToEnd({});
  ASSERT_TRUE(report.contains("afterFirstFrame")) << report.dump(2);
  const json& after = report["afterFirstFrame"];
  EXPECT_TRUE(after["visible"].get<bool>());
  ASSERT_TRUE(after["customTitlebar"].get<bool>()) << after.dump(2);
  EXPECT_EQ(after["headerBarTitle"], json("TOLBRENN"));
  EXPECT_TRUE(after["headerBarCloseButton"].get<bool>());
  EXPECT_EQ(after["width"], json(1366));
  EXPECT_EQ(after["height"], json(820));
}

TEST_F(LauncherTest, OtherWindowManagerKeepsItsOwnTitleBar) {
  FakeWindowManager other("Mutter (Muffin)");
  ASSERT_TRUE(other.active());
  const json report = runToEnd({});
  ASSERT_TRUE(report.contains("afterFirstFrame")) << report.dump(2);
  EXPECT_FALSE(report["afterFirstFrame"]["customTitlebar"].get<bool>());
  EXPECT_EQ(report["afterFirstFrame"]["title"], json("TOLBRENN"));
}

// ---------------------------------------------------------------------------------------
// GTK reads the bundle's settings (data/gtk-3.0/settings.ini, which asks for the dark variant
// of its theme) when it starts, so that it parses the theme the application draws on once.
// Only the launcher's GTK reads them: the variable that points there is back to what it
// was before the application runs, so the programs that the application starts do not
// inherit it.
TEST_F(LauncherTest, GtkStartsWithTheBundlesSettingsAndTheEnvironmentAsItWas) {
  struct Case {
    const char* name;
    std::optional<std::string> configDirs;
  };
  const std::vector<Case> cases = {{"unset", std::nullopt}, {"empty", ""}, {"set", "/etc/xdg:/opt/tolbrenn-test/xdg"}};
  for (const auto& c : cases) {
    // The user's own settings.ini is looked for here, where there is none.
    const json report = runToEnd({}, {{"XDG_CONFIG_DIRS", c.configDirs}, {"XDG_CONFIG_HOME", workDir_}});
    ASSERT_TRUE(report.contains("atEntry")) << c.name << "\n" << report.dump(2);
    EXPECT_EQ(report["atEntry"]["gtkPrefersDarkVariant"], json(true)) << c;
    EXPECT_EQ(report["configDirsVariable"], c.configDirs ? json(*c.configDirs) : json(nullptr)) << c;
  }
}

TEST_F(LauncherTest, SecondStartOpensItsOwnWindowWhileTheFirstRuns) {
  auto first = start({"first"}, 20000);
  auto firstReport = first->waitForReport(kReportLimit);
  ASSERT_TRUE(firstReport.has_value()) << first->stderrText();
  ASSERT_FALSE(first->exited()) << "the first instance was asked to stay open";

  auto second = start({"second"});
  auto secondReport = second->waitForReport(kReportLimit);
  ASSERT_TRUE(secondReport.has_value()) << second->stderrText();
  EXPECT_FALSE(first->exited()) << "the first instance must still run when the second reports";

  // Nothing was handed to the running instance: the second ran its own entry and window.
  EXPECT_EQ((*firstReport)["arguments"], json({"first"}));
  EXPECT_EQ((*secondReport)["arguments"], json({"second"}));
  EXPECT_NE((*firstReport)["pid"], (*secondReport)["pid"]);
  EXPECT_TRUE((*firstReport)["afterFirstFrame"]["visible"].get<bool>());
  EXPECT_TRUE((*secondReport)["afterFirstFrame"]["visible"].get<bool>());

  EXPECT_TRUE(second->waitForExit(kExitLimit)) << second->stderrText();
  EXPECT_EQ(second->exitStatus(), 0) << second->stderrText();
  EXPECT_FALSE(first->exited());
  first->kill();
  EXPECT_TRUE(first->exited());
}

}  // namespace
