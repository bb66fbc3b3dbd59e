#include <engine/plugin_channels.h>
#include <gtest/gtest.h>
#include <secret_storage_plugin.h>

#include <string>
#include <vector>

#include "plugins/plugin_harness.h"

// The session bus leads nowhere, so the Secret Service cannot be reached: every call must
// answer an error that says so, never an empty value.
namespace {

using nlohmann::json;

constexpr const char* kBrokenBus = "unix:path=/nonexistent/bus";

class SecretStorageUnavailableTest : public ::testing::Test {
 protected:
  // CTest sets the same address; setting it here as well keeps a run by hand honest. It
  // takes effect because nothing in this program has opened the session bus yet.
  static void SetUpTestSuite() { g_setenv("DBUS_SESSION_BUS_ADDRESS", kBrokenBus, TRUE); }

  PluginHarness harness_{"SecretStoragePlugin", secret_storage_plugin_register_with_registrar};
};

TEST_F(SecretStorageUnavailableTest, EveryMethodAnswersSecretStoreUnavailable) {
  struct Case {
    const char* method;
    json arguments;
  };
  const std::vector<Case> cases = {
      {"read", {{"key", "ruruzidi_access_token"}}},
      {"write", {{"key", "ruruzidi_access_token"}, {"value", "secret"}}},
      {"delete", {{"key", "ruruzidi_access_token"}}},
      {"readAll", json::object()},
      {"deleteAll", json::object()},
  };
  for (const auto& c : cases) {
    auto error = harness_.callForError(engine::channels::kSecretStorage, c.method, c.arguments);
    EXPECT_EQ(error.code(), "secret-store-unavailable") << c.method;
    EXPECT_FALSE(error.message().empty()) << c.method;
  }
}

// Argument checks come before the store is reached.
TEST_F(SecretStorageUnavailableTest, BadArgumentsStillSayBadArguments) {
  EXPECT_EQ(harness_.callForError(engine::channels::kSecretStorage, "read", json::object()).code(), "bad-arguments");
}

}  // namespace
