/*
 * Runs the application's root widget against a loopback HTTP server and a fake secret store, and
 * checks where it ends up after starts, sign-ins, idle time, language changes and routes from
 * outside. The fixture's start() builds the provider container, the root widget and the window, so
 * a test fills the store and registers its main server replies before calling it. Synthesised GDK
 * events stand in for user input, and a hand-moved clock decides when the idle countdown runs out.
 * Later effects are polled for with a time limit; where nothing should happen, the main loop runs
 * briefly before the check.
 */
#include <async/run_sync.h>
#include <engine/messenger.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <router/router_view.h>
#include <state/state.h>
#include <support/fake_secret_store.h>
#include <support/log_capture.h>
#include <support/loopback_server.h>
#include <ui/find_widget.h>
#include <ui/navigation_bar.h>

#include <chrono>
#include <cstdio>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/auth/login_screen.h"
#include "base/i18n/initial_language_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "base/profile/client_app.h"
#include "shell/root/idle_clock.h"
#include "shell/root/root_session.h"
#include "shell/root/ruruz_idi_app.h"
#include "data/orgs/org_providers.h"
#include "navigation/router/launch_state.h"
#include "navigation/router/router_provider.h"
#include "base/session/session_storage.h"
#include "shell/shell/app_routes.h"
#include "shell/shell/app_shell.h"
#include "data/orgs/org_providers.h"
#include "navigation/router/router_provider.h"
#include "data/sync/store_start_providers.h"
#include "framework/db/temp_dir.h"
#include "features/notifications/push_provider.h"
#include "root_test_backend.h"

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

// The idle countdowns, moved on by the test.
class ManualClock final : public app::IdleClock {
 public:
  // The deadline is absolute: a delay of 1200 s asked for at 1000 s falls due at 2200 s.
  // Cancelling only clears the live flag, and the subscription shares ownership of the entry, so
  // it can be dropped at any time, even from inside advance().
  fw::Subscription after(std::chrono::milliseconds delay, std::function<void()> fire) override {
    auto entry = std::make_shared<Entry>(Entry{now_ + delay, std::move(fire), true});
    entries_.push_back(entry);
    return fw::Subscription([entry] { entry->live = false; });
  }

  // Moves the time in one jump and then fires what fell due, earliest deadline first. A countdown
  // started by a callback counts from the new time, not from the deadline that fired.
  void advance(std::chrono::milliseconds by) {
    now_ += by;
    for (;;) {
      // The search starts afresh after each callback, since a callback may cancel other entries or
      // add new ones. Holding a shared pointer keeps the chosen entry alive while it runs.
      std::shared_ptr<Entry> due;
      for (auto& e : entries_)
        if (e->live && e->deadline <= now_ && (!due || e->deadline < due->deadline)) due = e;
      if (!due) return;
      // Cleared before the call, so that an entry fires once and deadline() no longer reports it
      // while its own callback runs.
      due->live = false;
      due->fire();
    }
  }

  // When the live countdown runs out, if one runs.
  std::optional<std::chrono::milliseconds> deadline() const {
    // Stays empty when each entry was cancelled or has fired; the tests read that as no countdown
    // running.
    std::optional<std::chrono::milliseconds> earliest;
    for (const auto& e : entries_)
      if (e->live && (!earliest || e->deadline < *earliest)) earliest = e->deadline;
    return earliest;
  }
  std::chrono::milliseconds now() const { return now_; }

 private:
  struct Entry {
    std::chrono::milliseconds deadline;
    std::function<void()> fire;
    bool live;
  };
  std::chrono::milliseconds now_{0};
  std::list<std::shared_ptr<Entry>> entries_;
};

// The %LANG% mark is filled in by meAnswer(). The single membership leaves no organisation to
// choose between, and its permissions decide which tabs the shell shows.
const char* kMe = R"({"user":{"id":"u-1","email":"dispatch@example.test","preferredLanguage":"%LANG%"},
  "memberships":[{"orgId":"o-1","role":"manager","organization":{"id":"o-1","name":"Depot","timezone":"Africa/Algiers"},
  "permissions":["vehicles.read","gps.live.read","alerts.read"]}]})";

// The 6 is the length of %LANG%. If the mark were missing from the template, find() would give
// npos and replace() would throw out_of_range.
std::string meAnswer(const std::string& language) {
  std::string body = kMe;
  body.replace(body.find("%LANG%"), 6, language);
  return body;
}

// Both device lookups go through the default display, which is there only because SetUp() skips
// the test without one.
GdkDevice* keyboard() { return gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())); }
GdkDevice* pointer() { return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())); }

// Hands one synthesised event to GTK as if it came from the window system.
void deliver(GdkEvent* event, GdkDevice* device) {
  // GTK expects input events to name their device. Freeing the event also drops its reference to
  // the window, which is why the callers below take one of their own.
  gdk_event_set_device(event, device);
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// The application over a loopback backend and a fake secret store, in a window.
class RootApp : public ::testing::Test {
 protected:
  // Skipping here leaves out the test body, but TearDown() still runs, then with nothing built.
  void SetUp() override {
    if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
    // Saving a language while signed in sends this request, so it has an answer in each test;
    // profilePatches() counts how often it came.
    server.on("PATCH", "/api/v1/profile", LoopbackReply::json(200, "{}"));
  }
  // The root widget holds on to the container it was built from, so the container goes last. The
  // default text direction belongs to the whole process and would otherwise leak from an Arabic
  // run into the next test.
  void TearDown() override {
    root.reset();
    window.reset();
    container.reset();
    Gtk::Widget::set_default_direction(Gtk::TEXT_DIR_LTR);
  }

  // Has to come before start(), so that the run finds the tokens and restores the session instead
  // of ending on the sign-in page.
  void storeSession() {
    store.values[app::SessionStorage::kAccessToken] = "access-1";
    store.values[app::SessionStorage::kRefreshToken] = "refresh-1";
  }

  // An absent savedLanguage means that this desktop has no language of its own yet, which lets the
  // account's language be adopted. Extra overrides are taken by value, because they are moved into
  // the container with the fixture's own.
  void start(std::optional<std::string> savedLanguage = std::nullopt, std::vector<fw::Override> overrides = {}) {
    overrides.push_back(app::initialLanguageProvider.overrideWithValue(savedLanguage));
    overrides.push_back(app::messengerProvider.overrideWithValue(&messenger));
    overrides.push_back(app::appRouteTableOverride());
    overrides.push_back(roottest::loopbackApi(server.baseUrl()));
    container = std::make_unique<fw::ProviderContainer>(std::move(overrides));
    // The real idle limit is used with the manual clock, so 20 minutes pass in a test without
    // waiting for them.
    root = std::make_unique<app::RuruzIdiApp>(*container, app::RuruzIdiApp::Options{clock, app::IdleSignOut::kLimit});
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(900, 700);
    window->add(*root);
    root->show();
    window->show();
  }

  // The path must match exactly. On a timeout the result is false, so a test can assert on it
  // before it touches the page.
  bool reaches(const std::string& path) {
    return LoopbackServer::waitUntil([&] { return root->router().location().path() == path; }, 8s);
  }

  // Gives an empty list while the shell or its tab bar is not built yet, so it can be called again
  // and again inside a wait.
  std::vector<std::string> tabs() {
    std::vector<std::string> keys;
    auto* shell = fw::ui::findWidgetAs<app::AppShell>(root->routerView(), "app-shell");
    auto* bar = shell ? shell->tabBar() : nullptr;
    if (!bar) return keys;
    for (int i = 0; i < bar->count(); ++i) keys.push_back(bar->choice(i).get_name());
    return keys;
  }

  // The GDK window exists once the window is realised, which show() does in start(); the input
  // helpers below therefore need start() first.
  GdkWindow* surface() { return window->get_window()->gobj(); }

  void pressKey() {
    GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
    // The event owns this extra reference and deliver() gives it back by freeing the event.
    // Without it the window would lose a reference that belongs to GTK.
    e->key.window = GDK_WINDOW(g_object_ref(surface()));
    e->key.send_event = TRUE;
    e->key.keyval = GDK_KEY_a;
    deliver(e, keyboard());
  }
  // The state tells a hover from a drag: 0 means no button is held, GDK_BUTTON1_MASK means the
  // first one is.
  void movePointer(guint state) {
    GdkEvent* e = gdk_event_new(GDK_MOTION_NOTIFY);
    e->motion.window = GDK_WINDOW(g_object_ref(surface()));
    e->motion.send_event = TRUE;
    e->motion.x = 40;
    e->motion.y = 40;
    e->motion.state = static_cast<GdkModifierType>(state);
    deliver(e, pointer());
  }
  void button(GdkEventType type) {
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(surface()));
    e->button.send_event = TRUE;
    e->button.button = 1;
    e->button.x = 40;
    e->button.y = 40;
    // GDK reports the buttons as they were just before the event, so a press carries no button
    // mask and a release still carries its own.
    e->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : static_cast<GdkModifierType>(0);
    deliver(e, pointer());
  }
  void scroll() {
    GdkEvent* e = gdk_event_new(GDK_SCROLL);
    e->scroll.window = GDK_WINDOW(g_object_ref(surface()));
    e->scroll.send_event = TRUE;
    e->scroll.direction = GDK_SCROLL_DOWN;
    e->scroll.x = 40;
    e->scroll.y = 40;
    deliver(e, pointer());
  }

  // A missing key and a stored empty value both give an empty string; tests that need the
  // difference look into store.values.
  std::string saved(const char* key) const {
    auto it = store.values.find(key);
    return it == store.values.end() ? std::string() : it->second;
  }

  std::size_t profilePatches() const { return server.countOf("PATCH", "/api/v1/profile"); }

  LoopbackServer server;
  // Declared before the store because the store is built on it. The application gets the same
  // messenger through an override, so what it saves shows up in store.values.
  engine::Messenger messenger;
  testsupport::FakeSecretStore store{messenger};
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::unique_ptr<fw::ProviderContainer> container;
  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<app::RuruzIdiApp> root;
};

}  // namespace

TEST_F(RootApp, SignedOutStartEndsOnTheSignInPage) {
  start();
  ASSERT_TRUE(reaches("/login"));
  EXPECT_FALSE(app::signedIn(*container));
  EXPECT_EQ(server.countOf("GET", "/api/v1/me"), 0u) << "nothing asked of the server without a session";
  EXPECT_EQ(window->get_title(), app::kAppTitle);
}

TEST_F(RootApp, RestoredSessionEndsOnHomeWithTheTabsOfItsRole) {
  storeSession();
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, meAnswer("ar")));
  start("ar");
  ASSERT_TRUE(reaches("/home"));
  // The home page is reached before the memberships are in, so the tabs are polled until they
  // settle instead of being read once.
  ASSERT_TRUE(LoopbackServer::waitUntil(
      [&] {
        return tabs() == std::vector<std::string>{"tab-home", "tab-map", "tab-more"};
      },
      8s))
      << "the memberships arrived and closed the chat tab";
  EXPECT_EQ(root->router().location().path(), "/home");
  // The very first request must already carry the restored token, the access-1 that storeSession()
  // put there.
  const auto me = server.requests().front();
  EXPECT_EQ(me.header("Authorization"), "Bearer access-1");
  EXPECT_EQ(window->get_title(), "TOLBRENN Zuzozi");
}

// The print agent and the synchronisation coordinator live for the whole run: a
// restored session claims print jobs and takes its first snapshot without any screen
// asking for them.
TEST_F(RootApp, ASignedInRunKeepsThePrintAgentAndTheSynchronisationGoing) {
  testsupport::TempDir storeRoot;
  storeSession();
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, meAnswer("ar")));
  std::vector<fw::Override> storeOverrides;
  // The local store goes into a folder of this test's own, and local-first is switched on by an
  // override instead of a stored flag.
  storeOverrides.push_back(app::localStoreRootProvider.overrideWithValue(std::optional<std::string>(storeRoot.path())));
  storeOverrides.push_back(app::localFirstInitialProvider.overrideWithValue(std::optional<bool>(true)));
  start("ar", std::move(storeOverrides));
  ASSERT_TRUE(reaches("/home"));
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return server.countOf("POST", "/api/v1/print-jobs/claim") > 0; }, 8s));
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return server.countOf("GET", "/api/v1/sync/snapshot") > 0; }, 8s));
  // Taken down here and not left to TearDown(), because storeRoot is a local variable: its folder
  // would be gone before the container that uses it. The later resets then find nothing to do.
  root.reset();
  window.reset();
  container.reset();
}

TEST_F(RootApp, IdleSignOutFiresAt1200SecondsAfterTheLastInput) {
  storeSession();
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, meAnswer("ar")));
  start("ar");
  ASSERT_TRUE(reaches("/home"));

  // With a limit of 1200 s, the key press at 1000 s moves the deadline to 2200 s. The next step
  // ends at 2199 s, one second short, and the last one reaches 2200 s, which counts as due.
  clock->advance(1000s);
  pressKey();
  clock->advance(1199s);
  // The condition never holds, so the loop runs for the full 50 ms and gives a wrong sign-out time
  // to show itself.
  fw::runLoopUntil([] { return false; }, 50ms);
  EXPECT_TRUE(app::signedIn(*container)) << "1199 s after the key press";

  clock->advance(1s);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return !app::signedIn(*container); }, 5s));
  EXPECT_TRUE(reaches("/login"));
  EXPECT_EQ(store.values.count(app::SessionStorage::kRefreshToken), 0u) << "the stored sign-in is cleared";
  EXPECT_FALSE(clock->deadline()) << "not started again until the next input";
  // Input on the sign-in page starts a countdown too, with the whole limit ahead of it.
  pressKey();
  EXPECT_EQ(clock->deadline(), clock->now() + std::chrono::milliseconds(app::IdleSignOut::kLimit));
}

TEST_F(RootApp, EveryKindOfInputButDragsAndReleasesRestartsTheCountdown) {
  start();
  ASSERT_TRUE(reaches("/login"));
  struct Case {
    const char* name;
    std::function<void()> input;
    bool restarts;
  };
  const std::vector<Case> cases = {
      {"key press", [this] { pressKey(); }, true},
      {"pointer hover", [this] { movePointer(0); }, true},
      {"pointer press", [this] { button(GDK_BUTTON_PRESS); }, true},
      {"scroll", [this] { scroll(); }, true},
      {"drag", [this] { movePointer(GDK_BUTTON1_MASK); }, false},
      {"button release", [this] { button(GDK_BUTTON_RELEASE); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A key press gives each case a fresh countdown, whatever the case before it left behind. In
    // the first case it is set at 0 s and due at 1200 s; input at 600 s moves that to 1800 s,
    // while a drag would leave it at 1200 s. Only 600 s pass per case, so it never runs out here.
    pressKey();
    const auto before = clock->deadline();
    ASSERT_TRUE(before);
    clock->advance(600s);
    c.input();
    const auto expected = c.restarts ? clock->now() + std::chrono::milliseconds(app::IdleSignOut::kLimit) : *before;
    EXPECT_EQ(clock->deadline(), expected);
  }
}

TEST_F(RootApp, CountdownRunningOutWhileSignedOutDoesNothing) {
  start();
  ASSERT_TRUE(reaches("/login"));
  // The clock stood at zero until now, so a countdown begun during the start is due at exactly
  // this point.
  clock->advance(1200s);
  fw::runLoopUntil([] { return false; }, 50ms);
  EXPECT_EQ(root->router().location().path(), "/login");
  EXPECT_FALSE(clock->deadline());
}

TEST_F(RootApp, SwitchingLanguageTurnsALiveScreenAtOnce) {
  start("en");
  ASSERT_TRUE(reaches("/login"));
  // Kept to be compared at the end: the language must change on the living page, not by building a
  // new one. The label pointer below also stays valid only as long as that page does.
  auto* page = dynamic_cast<app::LoginScreen*>(root->routerView().visiblePage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->get_direction(), Gtk::TEXT_DIR_LTR);
  auto* notice = fw::ui::findWidgetAs<Gtk::Label>(*page, "login-bar-title");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(std::string(notice->get_text()), "Login");

  container->read(app::localeProvider.notifier())->set("ar");
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return page->get_direction() == Gtk::TEXT_DIR_RTL; }, 5s));
  EXPECT_EQ(root->get_direction(), Gtk::TEXT_DIR_RTL);
  EXPECT_EQ(notice->get_direction(), Gtk::TEXT_DIR_RTL);
  // The expected text comes from the same translation lookup the application uses, so rewording
  // the Arabic title does not break this test.
  ASSERT_TRUE(
      LoopbackServer::waitUntil([&] { return std::string(notice->get_text()) == app::tr("loginTitle", "ar"); }, 5s));

  // Going from Arabic to French checks the way back as well, from right-to-left to left-to-right.
  container->read(app::localeProvider.notifier())->set("fr");
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return page->get_direction() == Gtk::TEXT_DIR_LTR; }, 5s));
  EXPECT_EQ(root->routerView().visiblePage(), page) << "the same screen, turned";

  // Saved on this desktop; nobody is signed in, so nothing goes to the server.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return saved(app::SessionStorage::kLanguage) == "fr"; }, 5s));
  // The language is saved by now; the extra time lets a request that should not be sent reach the
  // server and be counted.
  fw::runLoopUntil([] { return false; }, 50ms);
  EXPECT_EQ(profilePatches(), 0u);
}

// GTK's own dialogs (the print dialog, the file chooser) speak the interface language;
// numbers stay as our own code writes them.
TEST_F(RootApp, TheToolkitsOwnTextsFollowTheLanguage) {
  start("fr");
  ASSERT_TRUE(reaches("/login"));
  // The domain gtk30 is GTK's own catalogue, looked up anew on each call. The test needs GTK's
  // French and Arabic translations installed; the underscore marks the shortcut letter and is part
  // of the text.
  const auto cancel = [] { return std::string(g_dgettext("gtk30", "_Cancel")); };
  EXPECT_EQ(cancel(), "A_nnuler");
  container->read(app::localeProvider.notifier())->set("ar");
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return cancel() == "\u0623_\u0644\u063a\u0650"; }, 5s)) << cancel();
  container->read(app::localeProvider.notifier())->set("en");
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return cancel() == "_Cancel"; }, 5s)) << cancel();
  // The C library takes the decimal sign from LC_NUMERIC, and a French numeric locale would print
  // 7,5. The point has to survive the language changes above.
  char number[16];
  std::snprintf(number, sizeof number, "%.1f", 7.5);
  EXPECT_STREQ(number, "7.5");
}

TEST_F(RootApp, AccountLanguageIsAdoptedSavedAndSentWhenThisDesktopHasNone) {
  storeSession();
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, meAnswer("fr")));
  // No saved language is passed, so the French of the account answer is the only one to adopt.
  start();
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return container->read(app::localeProvider) == "fr"; }, 8s));
  // Waits for exactly one request, since the adopted language is to be sent back once.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return profilePatches() == 1u; }, 5s));
  for (const auto& request : server.requests())
    if (request.method == "PATCH") {
      EXPECT_EQ(request.body, R"({"preferredLanguage":"fr"})");
    }
  EXPECT_EQ(saved(app::SessionStorage::kLanguage), "fr");
  EXPECT_EQ(Gtk::Widget::get_default_direction(), Gtk::TEXT_DIR_LTR);
}

TEST_F(RootApp, AccountLanguageIsNotAdoptedOverOneSavedHere) {
  storeSession();
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, meAnswer("fr")));
  start("ar");
  ASSERT_TRUE(reaches("/home"));
  // Gives the account's French time to arrive and be wrongly adopted before the checks.
  fw::runLoopUntil([] { return false; }, 100ms);
  EXPECT_EQ(container->read(app::localeProvider), "ar");
  EXPECT_EQ(profilePatches(), 0u);
  EXPECT_EQ(Gtk::Widget::get_default_direction(), Gtk::TEXT_DIR_RTL);
}

TEST_F(RootApp, RouteFromOutsideWaitsForTheNextSignIn) {
  server.on("POST", "/api/v1/auth/login",
            LoopbackReply::json(200, R"({"accessToken":"access-2","refreshToken":"refresh-2"})"));
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, meAnswer("ar")));
  start("ar");
  ASSERT_TRUE(reaches("/login"));
  // Nobody is signed in, so the route is only remembered and the sign-in page stays. After the
  // sign-in it is used in place of /home and then forgotten.
  root->goRoute("/alerts/a-7");
  EXPECT_EQ(root->deferredRoute(), "/alerts/a-7");
  EXPECT_EQ(root->router().location().path(), "/login");

  ASSERT_TRUE(fw::runSync(roottest::signIn(*container, "dispatch@example.test", "pw")));
  ASSERT_TRUE(reaches("/alerts/a-7"));
  EXPECT_FALSE(root->deferredRoute());
  EXPECT_FALSE(container->read(app::launchStateProvider)->pendingRoute);
}

// The push side starts with the run and registers the device on each sign-in; a start in
// a chat bubble leaves it out, and its bubble route is the first place after the sign-in.
TEST_F(RootApp, PushSideRegistersOnSignInOutsideABubble) {
  struct Case {
    const char* name;
    app::LaunchState launch;
    const char* afterSignIn;
  };
  const Case cases[] = {
      {"desktop start", app::LaunchState::fromDefaultRoute("/"), "/home"},
      {"bubble start", app::LaunchState::fromDefaultRoute("/chat/bubble/c-4"), "/chat/bubble/c-4"},
  };
  server.on("POST", "/api/v1/auth/login",
            LoopbackReply::json(200, R"({"accessToken":"access-2","refreshToken":"refresh-2"})"));
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, meAnswer("ar")));
  // Each case is a complete run of the application on the same fixture, so the body ends by taking
  // everything down itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so that the single failure line counted below belongs to this
    // run.
    testsupport::LogCapture log;
    const bool bubble = c.launch.bubbleMode;
    std::vector<fw::Override> overrides;
    // The run gets its own copy, because it clears the pending route while the table stays
    // constant.
    overrides.push_back(app::launchStateProvider.overrideWithValue(std::make_shared<app::LaunchState>(c.launch)));
    start("ar", std::move(overrides));
    ASSERT_TRUE(reaches("/login"));
    EXPECT_EQ(container->exists(app::pushProvider), !bubble);
    EXPECT_TRUE(log.startingWith("push: ").empty()) << "nothing to register while signed out";

    ASSERT_TRUE(fw::runSync(roottest::signIn(*container, "dispatch@example.test", "pw")));
    ASSERT_TRUE(reaches(c.afterSignIn));
    if (bubble) {
      EXPECT_FALSE(container->exists(app::pushProvider));
      EXPECT_TRUE(log.startingWith("push: ").empty());
    } else {
      // The desktop has no push messaging service: the attempt ends in its logged failure.
      ASSERT_TRUE(LoopbackServer::waitUntil([&] { return !log.startingWith("push: register failed: ").empty(); }, 8s));
      EXPECT_EQ(log.startingWith("push: register failed: ").size(), 1u);
      EXPECT_FALSE(container->read(app::pushProvider)->token());
    }
    EXPECT_FALSE(container->read(app::launchStateProvider)->pendingRoute) << "taken by the redirect";
    TearDown();
    // The sign-in left its tokens in the store. Without this the next case would restore that
    // session and never stop at /login.
    store.values.clear();
  }
}

namespace {

// Two memberships with equal rights, so nothing in the answer settles which organisation to use.
// The language is fixed, so the text is sent without meAnswer().
const char* kTwoOrgsMe = R"({"user":{"id":"u-1","email":"dispatch@example.test","preferredLanguage":"en"},
  "memberships":[
  {"orgId":"o-1","role":"manager","organization":{"id":"o-1","name":"Depot","timezone":"Africa/Algiers"},
   "permissions":["vehicles.read","gps.live.read","alerts.read"]},
  {"orgId":"o-2","role":"manager","organization":{"id":"o-2","name":"Plant","timezone":"Africa/Algiers"},
   "permissions":["vehicles.read","gps.live.read","alerts.read"]}]})";

}  // namespace

// With several memberships the organisation is chosen after they arrive; until then no
// page is judged, so a page the user may well open is neither refused nor left.
TEST_F(RootApp, APageIsNotRefusedWhileTheOrganisationIsBeingChosen) {
  server.on("POST", "/api/v1/auth/login",
            LoopbackReply::json(200, R"({"accessToken":"access-2","refreshToken":"refresh-2"})"));
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, kTwoOrgsMe));
  start("en");
  ASSERT_TRUE(reaches("/login"));
  root->goRoute("/alerts/a-7");
  ASSERT_TRUE(fw::runSync(roottest::signIn(*container, "dispatch@example.test", "pw")));
  ASSERT_TRUE(reaches("/alerts/a-7")) << root->router().location().path();
  // The memberships have come; the organisation is not chosen yet.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return container->read(app::orgsProvider).hasValue(); }, 8s));
  // This is the state the test is about: the memberships are known and no organisation is in
  // effect. If one were picked by itself, the checks below would prove nothing.
  EXPECT_FALSE(container->read(app::effectiveOrgIdProvider).has_value());
  // Leaves time for a late redirect or refusal, which the path and the refusal count would then
  // show.
  fw::runLoopUntil([] { return false; }, 100ms);
  EXPECT_EQ(root->router().location().path(), "/alerts/a-7");
  EXPECT_EQ(container->read(app::routeRefusalsProvider), 0);
}
