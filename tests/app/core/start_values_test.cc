/*
 * Runs readStartValues against a fake secret store and checks which of its three values survive
 * when the store refuses or the support directory cannot be resolved, and what is logged for the
 * loss. The fixture's messenger joins both sides: the fake store is built on it, and the
 * SessionStorage handed out by env talks over the same one. The remaining tests need no fixture;
 * they cover how a default route becomes a launch state, that two provider containers do not share
 * it, and the fixed titles and routes of one app profile.
 */
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <support/fake_secret_store.h>

#include <stdexcept>

#include "base/profile/client_app.h"
#include "navigation/router/launch_state.h"
#include "shell/startup/start_values.h"

namespace {

class StartValuesTest : public ::testing::Test {
 protected:
  StartValuesTest() {
    // The sink holds this fixture's address, so the destructor clears it while log still exists.
    fw::setLogSink([this](const std::string& l) { log.push_back(l); });
  }
  ~StartValuesTest() override { fw::setLogSink(nullptr); }

  app::StartupEnvironment env(bool rootResolves = true) {
    // Both members are callables, so a failing root throws inside readStartValues and not while
    // the environment is built.
    return app::StartupEnvironment{[rootResolves]() -> std::string {
                                     if (!rootResolves) throw std::runtime_error("no support directory");
                                     return "/data/app/local_store";
                                   },
                                   [this] { return app::SessionStorage(fw::SecretStorageClient(messenger)); }};
  }

  engine::Messenger messenger;
  testsupport::FakeSecretStore store{messenger};
  std::vector<std::string> log;
};

}  // namespace

TEST_F(StartValuesTest, ReadsRootFlagAndLanguageAsStored) {
  store.values["ruruzidi_local_first"] = "0";
  store.values["ruruzidi_language"] = "de";
  auto v = fw::runSync(app::readStartValues(env()));
  EXPECT_EQ(v.storeRoot, "/data/app/local_store");
  EXPECT_EQ(v.localFirst, false);
  EXPECT_EQ(v.language, "de") << "the saved language is handed on unchanged";
  EXPECT_TRUE(log.empty());
}

TEST_F(StartValuesTest, RefusingStoreKeepsTheRootAndLogsBothLines) {
  store.refuseAll = true;
  auto v = fw::runSync(app::readStartValues(env()));
  EXPECT_EQ(v.storeRoot, "/data/app/local_store");
  EXPECT_EQ(v.localFirst, std::nullopt);
  EXPECT_EQ(v.language, std::nullopt);
  // The flag and the language fail separately, each with its own line, and the root that did
  // resolve is kept.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].starts_with("local store unavailable: ")) << log[0];
  EXPECT_TRUE(log[1].starts_with("language preference unavailable: ")) << log[1];
}

TEST_F(StartValuesTest, UnresolvableSupportDirectoryStillAsksForTheLanguage) {
  store.values["ruruzidi_language"] = "fr";
  auto v = fw::runSync(app::readStartValues(env(false)));
  EXPECT_EQ(v.storeRoot, std::nullopt);
  EXPECT_EQ(v.localFirst, std::nullopt);
  EXPECT_EQ(v.language, "fr");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "local store unavailable: no support directory");
  // Without a root the local-first flag is not even read: the language is the one key the store
  // was asked for.
  EXPECT_EQ(store.calls, (std::vector<std::string>{"read ruruzidi_language"}));
}

TEST(LaunchState, DefaultRouteRules) {
  struct Case {
    const char* route;
    bool bubble;
    std::optional<std::string> pending;
  };
  // Naming a conversation is not enough: "/chat/conv-42" leaves no pending route, while the bubble
  // form sets the mode and keeps the whole route.
  for (const Case& c :
       {Case{"/", false, std::nullopt}, Case{"", false, std::nullopt},
        Case{"/chat/bubble/conv-42", true, "/chat/bubble/conv-42"}, Case{"/chat/conv-42", false, std::nullopt}}) {
    SCOPED_TRACE(c.route);
    const auto state = app::LaunchState::fromDefaultRoute(c.route);
    EXPECT_EQ(state.bubbleMode, c.bubble);
    EXPECT_EQ(state.pendingRoute, c.pending);
  }
}

TEST(LaunchState, EachContainerHoldsItsOwn) {
  fw::ProviderContainer first;
  fw::ProviderContainer second;
  first.read(app::launchStateProvider)->pendingRoute = "/alerts/a-1";
  EXPECT_EQ(first.read(app::launchStateProvider)->pendingRoute, "/alerts/a-1") << "kept for the run";
  EXPECT_EQ(second.read(app::launchStateProvider)->pendingRoute, std::nullopt);
  EXPECT_FALSE(second.read(app::launchStateProvider)->bubbleMode);
}

TEST(ClientAppSpec, TitlesAndRoutes) {
  const auto& spec = app::specFor(app::AppProfile::operations);
  EXPECT_EQ(spec.nameFor("ar"), "TOLBRENN الأسطول");
  EXPECT_EQ(spec.nameFor("de"), "TOLBRENN Fleet");
  EXPECT_EQ(spec.nameFor("en"), "TOLBRENN Fleet");
  EXPECT_EQ(app::kAppTitle, "TOLBRENN Zuzozi");
  EXPECT_EQ(spec.rootRoutes, (std::vector<std::string>{"/home", "/map", "/chat", "/more"}));
  EXPECT_EQ(spec.homeRoute, "/home");
  EXPECT_STREQ(app::wireName(app::AppProfile::operations), "operations");
}
