#include <engine/plugin_channels.h>
#include <gtest/gtest.h>
#include <url_launcher_plugin.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugins/plugin_harness.h"

// A handler of the scheme "tolbrenn-plugin-test" lives in a throwaway data directory: a
// desktop entry, indexed for its scheme, whose program writes the address it was given
// into a file beside it.
namespace {

using nlohmann::json;

constexpr const char* kScheme = "tolbrenn-plugin-test";

class UrlLauncherPluginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gchar* dir = g_dir_make_tmp("tolbrenn-url-launcher-XXXXXX", nullptr);
    ASSERT_NE(dir, nullptr);
    dir_ = dir;
    g_free(dir);
    std::filesystem::create_directories(dir_ / "applications");
    const auto handler = dir_ / "handler";
    std::ofstream(handler) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir_ / "launched.part").string()
                           << "\" && mv \"" << (dir_ / "launched.part").string() << "\" \""
                           << launchedFile().string() << "\"\n";
    std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
    std::ofstream(dir_ / "applications" / "tolbrenn-plugin-test-handler.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test handler\nNoDisplay=true\nExec=" << handler.string()
        << " %u\nMimeType=x-scheme-handler/" << kScheme << ";\n";
    // What update-desktop-database would write: GIO learns of handlers from this index.
    std::ofstream(dir_ / "applications" / "mimeinfo.cache")
        << "[MIME Cache]\nx-scheme-handler/" << kScheme << "=tolbrenn-plugin-test-handler.desktop;\n";
    // GIO reads the data and configuration directories at its first look-up of handlers,
    // which no test has made before this point.
    g_setenv("XDG_DATA_HOME", dir_.c_str(), TRUE);
    g_setenv("XDG_CONFIG_HOME", dir_.c_str(), TRUE);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

  static std::filesystem::path launchedFile() { return dir_ / "launched"; }

  json call(const std::string& method, json arguments) {
    return harness_.callForValue(engine::channels::kUrlLauncher, method, std::move(arguments));
  }
  engine::ChannelError callForError(const std::string& method, json arguments) {
    return harness_.callForError(engine::channels::kUrlLauncher, method, std::move(arguments));
  }

  static inline std::filesystem::path dir_;
  PluginHarness harness_{"UrlLauncherPlugin", url_launcher_plugin_register_with_registrar};
};

TEST_F(UrlLauncherPluginTest, CanLaunchOnlyWellFormedAddressesWithAHandler) {
  struct Case {
    const char* url;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"tolbrenn-plugin-test://open/item?id=7", true},
      {"tolbrenn-plugin-test:opaque-part", true},
      {"Tolbrenn-Plugin-Test://any-case", true},  // schemes ignore letter case
      {"nosuchscheme-xyz://a", false},
      {"", false},
      {"not a url", false},
      {"/just/a/path", false},
      {"://no-scheme", false},
      {"1tolbrenn-plugin-test://a", false},           // a scheme starts with a letter
      {"tolbrenn-plugin-test://host/%zz", false},     // broken percent escape
      {"tolbrenn-plugin-test://[::1/unclosed", false},  // broken IPv6 host
  };
  for (const auto& c : cases) EXPECT_EQ(call("canLaunch", {{"url", c.url}}), json(c.expected)) << c.url;
}

TEST_F(UrlLauncherPluginTest, CanLaunchIsFalseForTextThatACStringWouldCutShort) {
  EXPECT_EQ(call("canLaunch", {{"url", std::string("tolbrenn-plugin-test://a\0 trailing", 34)}}), json(false));
}

// The address reaches the handler as one argument, characters that a shell would act on
// included.
TEST_F(UrlLauncherPluginTest, LaunchHandsTheWholeAddressToTheHandler) {
  std::filesystem::remove(launchedFile());
  const std::string url = "tolbrenn-plugin-test://open?a=1&b=$(touch%20x);c='q'";
  EXPECT_EQ(call("launch", {{"url", url}}), json(true));
  ASSERT_TRUE(PluginHarness::spinUntil([] { return std::filesystem::exists(launchedFile()); }))
      << "the handler never ran";
  std::ifstream in(launchedFile());
  std::string received((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(received, url);
}

TEST_F(UrlLauncherPluginTest, LaunchWithoutAUsableHandlerAnswersLaunchFailed) {
  for (const char* url : {"nosuchscheme-xyz://a", "not a url", "", "tolbrenn-plugin-test://host/%zz"}) {
    auto error = callForError("launch", {{"url", url}});
    EXPECT_EQ(error.code(), "launch-failed") << url;
    EXPECT_FALSE(error.message().empty()) << url;
  }
}

TEST_F(UrlLauncherPluginTest, IllFormedArgumentsAreRefused) {
  const std::vector<json> arguments = {json::object(), {{"url", 5}}, {{"url", nullptr}}, {{"uri", "https://a"}},
                                       json::array({"https://a"}), nullptr, "https://a"};
  for (const char* method : {"canLaunch", "launch"})
    for (const auto& a : arguments) EXPECT_EQ(callForError(method, a).code(), "bad-arguments") << method << a.dump();
}

TEST_F(UrlLauncherPluginTest, UnknownMethodIsNotImplemented) {
  EXPECT_EQ(callForError("open", {{"url", "tolbrenn-plugin-test://a"}}).code(), engine::kNotImplementedCode);
}

}  // namespace
