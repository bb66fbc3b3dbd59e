/*
 * Runs the application's start against a fake engine host and a fake secret store, then reads the
 * results back from the container the start leaves in RunningApp. The first test goes through
 * appMain and varies the route, the store's answers and the support directory, comparing provider
 * values and log lines. The second builds the root container directly and checks what its
 * providers hand out. Host, store and container meet in the messenger, which therefore has to
 * outlive the container.
 */
#include <async/run_sync.h>
#include <async/spawn.h>
#include <engine/app_host.h>
#include <engine/messenger.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <log/debug_log.h>
#include <support/fake_secret_store.h>

#include "base/api/api_provider.h"
#include "base/build/build_settings.h"
#include "base/i18n/initial_language_provider.h"
#include "base/platform/messenger_provider.h"
#include "base/session/session_storage_provider.h"
#include "data/sync/store_start_providers.h"
#include "features/documents/paper_renewal.h"
#include "navigation/router/launch_state.h"
#include "shell/startup/app_main.h"

namespace {

// The engine as the entry sees it, with a route of the test's choosing.
class FakeHost final : public engine::AppHost {
 public:
  explicit FakeHost(std::string route) : route_(std::move(route)) {}
  engine::Messenger& messenger() override { return messenger_; }
  std::string defaultRouteName() const override { return route_; }
  std::vector<std::string> entrypointArguments() const override { return {"ignored"}; }
  // Sinking the floating reference makes the host an owner of the widget, and the destructor gives
  // that reference back. The counter lets the test tell one call from several.
  void setRootWidget(GtkWidget* widget) override {
    ++rootsSet;
    root = widget;
    g_object_ref_sink(widget);
  }
  GtkWidget* viewWidget() override { return nullptr; }
  ~FakeHost() override {
    if (root) g_object_unref(root);
  }

  int rootsSet = 0;
  GtkWidget* root = nullptr;

 private:
  engine::Messenger messenger_;
  std::string route_;
};

// An empty optional is an expected result of its own: a local-first value of false was read as
// off, while nullopt means the start got no value.
struct MainCase {
  const char* name;
  const char* route;
  bool refuseStore;
  bool rootResolves;
  bool expectBubble;
  std::optional<std::string> expectLanguage;
  std::optional<std::string> expectRoot;
  std::optional<bool> expectLocalFirst;
  std::vector<std::string> expectLog;
};

}  // namespace

TEST(AppMain, StartsInItsFixedOrderWithTheStartValues) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  // The two failures hit different values. A refusing store loses the language and the local-first
  // choice but keeps the root; a missing directory loses the root and the local-first choice, yet
  // the language is still "de".
  const MainCase cases[] = {
      {"default route", "/", false, true, false, "de", "/support/local_store", false, {}},
      {"bubble route", "/chat/bubble/c-9", false, true, true, "de", "/support/local_store", false, {}},
      {"store refuses",
       "/",
       true,
       true,
       false,
       std::nullopt,
       "/support/local_store",
       std::nullopt,
       {"local store unavailable: ", "language preference unavailable: "}},
      {"no support directory",
       "/",
       false,
       false,
       false,
       "de",
       std::nullopt,
       std::nullopt,
       {"local store unavailable: "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    // The sink holds a reference to this round's log, so it has to be taken out again before the
    // log goes out of scope.
    fw::setLogSink([&](const std::string& l) { log.push_back(l); });

    FakeHost host(c.route);
    // The fake sits on the host's messenger, the same one the storage client below is given, which
    // is how the values set here reach the start.
    testsupport::FakeSecretStore store(host.messenger());
    store.values = {{"ruruzidi_language", "de"}, {"ruruzidi_local_first", "0"}};
    store.refuseAll = c.refuseStore;
    // A root that does not resolve is a throwing callback. The start must turn that into a log
    // line and an empty root and still set its root widget.
    app::StartupEnvironment env{[&c]() -> std::string {
                                  if (!c.rootResolves) throw std::runtime_error("no home");
                                  return "/support/local_store";
                                },
                                [&host] { return app::SessionStorage(fw::SecretStorageClient(host.messenger())); }};
    app::RunningApp running;
    fw::runSync(app::appMain(host, running, env));
    fw::setLogSink(nullptr);

    EXPECT_EQ(host.rootsSet, 1);
    ASSERT_TRUE(running.container);
    EXPECT_EQ(running.container->read(app::initialLanguageProvider), c.expectLanguage);
    EXPECT_EQ(running.container->read(app::localStoreRootProvider), c.expectRoot);
    EXPECT_EQ(running.container->read(app::localFirstInitialProvider), c.expectLocalFirst);
    const auto launch = running.container->read(app::launchStateProvider);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->bubbleMode, c.expectBubble);
    // Only a bubble launch keeps its route as pending; with "/" there is nothing to return to and
    // the optional stays empty.
    EXPECT_EQ(launch->pendingRoute, c.expectBubble ? std::optional<std::string>(c.route) : std::nullopt);
    std::string lines;
    for (const auto& l : log) lines += "\n  " + l;
    // This has to stop the test on a mismatch, because the loop below indexes the expected lines
    // by the size of the actual log.
    ASSERT_EQ(log.size(), c.expectLog.size()) << "logged:" << lines;
    // Lines are compared by position, so their order counts, but only by prefix, so the text after
    // it may vary.
    for (std::size_t i = 0; i < log.size(); ++i) EXPECT_TRUE(log[i].starts_with(c.expectLog[i])) << log[i];
    running.container.reset();
    // What the start left running ends while this case's store still answers: none of it
    // reaches the next case (whose log it would join) or a store that is gone.
    EXPECT_TRUE(fw::runLoopUntil([] { return fw::detachedTasksRunning() == 0; }, std::chrono::seconds(5)));
  }
}

TEST(AppMain, RootContainerCarriesTheMessengerAndOneApiClient) {
  // Declared before the container, which hands out this object's address: locals are destroyed in
  // reverse order, so the messenger goes last.
  engine::Messenger messenger;
  testsupport::FakeSecretStore store(messenger);
  store.values["ruruzidi_access_token"] = "t";
  auto container = app::makeRootContainer(app::StartValues{}, messenger);
  auto api = container->read(app::apiProvider);
  ASSERT_TRUE(api);
  EXPECT_EQ(container->read(app::apiProvider), api) << "one client per container";
  EXPECT_EQ(container->read(app::messengerProvider), &messenger);
  // The token travels the whole way, from the container's session storage over the messenger to
  // the fake store, which shows that the storage uses the messenger passed in.
  EXPECT_EQ(fw::runSync(container->read(app::sessionStorageProvider)->readAccess()), "t");
  EXPECT_EQ(api->client().options().baseUrl, std::string(app::buildSettings().apiBaseUrl) + "/api/v1");
  // The alert sheets reach the papers' renewal form through it.
  EXPECT_TRUE(static_cast<bool>(container->read(app::renewFormOpenerProvider)));
}
