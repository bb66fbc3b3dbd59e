// The notification settings, the application settings and the offline page under Xvfb,
// against a loopback backend and, for the device's side, test handlers on the
// notification and secret-storage channels.
#include <gtest/gtest.h>

#include <async/run_sync.h>
#include <gtkmm/switch.h>
#include <ui/switch_row.h>

#include <nlohmann/json.hpp>

#include "app/profile/profile_rig.h"
#include "components/locale_direction.h"
#include "data/auth/auth_provider.h"
#include "data/me/me_provider.h"
#include "data/provider_future.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_providers.h"
#include "features/profile/app_settings_screen.h"
#include "features/profile/notification_settings_screen.h"
#include "features/profile/offline_state_screen.h"
#include "navigation/bubble/notification_channels.h"

namespace {

using nlohmann::json;
using profiletest::LoopbackReply;
using profiletest::ProfileRig;
using profiletest::RecordedRequest;

// Builds the server's answer with two rows per event, the email row always the opposite of the
// push row. {"geofence.exit", false} gives push off and email on, so a screen that read the wrong
// delivery channel would show the switch reversed. An empty list gives an empty subscriptions
// array.
std::string subscriptions(std::initializer_list<std::pair<const char*, bool>> pushes) {
  json list = json::array();
  for (const auto& [event, on] : pushes) {
    list.push_back({{"eventType", event}, {"deliveryChannel", "push"}, {"enabled", on}});
    list.push_back({{"eventType", event}, {"deliveryChannel", "email"}, {"enabled", !on}});
  }
  return json{{"subscriptions", list}}.dump();
}

// A switch that is not found also reads as off, so a false result says something about the event
// only once its row is known to be shown.
bool switchOn(ProfileRig& rig, const std::string& event) {
  auto* control = rig.findAs<Gtk::Switch>("nt-event-" + event + "-switch");
  return control && control->get_active();
}
// Sets the switch and runs the pending main loop work, so what the change triggers can be checked
// on the next line. The switch must exist, since the pointer is used unchecked.
void flip(ProfileRig& rig, const std::string& name, bool on) {
  rig.findAs<Gtk::Switch>(name)->set_active(on);
  ui_test::pumpPending();
}

// Waits for an event row, which appears only after the load has succeeded. Tests that hold or fail
// the first answer therefore build the screen themselves. The parent widget owns the managed
// screen, so the returned reference is valid only while the rig keeps it shown.
app::NotificationSettingsScreen& openNotifications(ProfileRig& rig) {
  auto& screen = rig.show(*Gtk::make_managed<app::NotificationSettingsScreen>(rig.container(), *rig.router));
  EXPECT_TRUE(rig.waitShown("nt-event-geofence.exit"));
  return screen;
}

// No handler is set on the notification channel here, which is what brings up the unreachable line
// and leaves the ring switch out. The rest follows the save button: it compares the switches with
// the last loaded or saved state, not with whether anything was touched.
TEST(NotificationSettings, TheDesktopHasNoSoundsAndSaveWaitsForARealChange) {
  ProfileRig rig;
  rig.on("GET", "/profile/notifications", LoopbackReply::json(200, subscriptions({{"geofence.exit", false}})));
  rig.on("PUT", "/profile/notifications", LoopbackReply::json(200, "{}"));
  openNotifications(rig);
  EXPECT_TRUE(rig.waitShown("nt-unreachable"));
  EXPECT_EQ(rig.text("nt-unreachable"), "Notification sounds cannot be played on this computer.");
  EXPECT_FALSE(rig.shows("nt-ring")) << "no ring switch without an answer";
  EXPECT_EQ(rig.requests("GET", "/profile/notifications")[0].queryValue("orgId"), "o1");
  EXPECT_FALSE(switchOn(rig, "geofence.exit"));
  EXPECT_TRUE(switchOn(rig, "vehicle.overspeed")) << "an event the answer lacks shows on";
  EXPECT_FALSE(rig.sensitive("nt-save"));
  flip(rig, "nt-event-geofence.exit-switch", true);
  EXPECT_TRUE(rig.sensitive("nt-save"));
  flip(rig, "nt-event-geofence.exit-switch", false);
  EXPECT_FALSE(rig.sensitive("nt-save")) << "off then on again is no change";
  // Now one value really differs: overspeed was on because the answer lacked it, and goes off.
  flip(rig, "nt-event-vehicle.overspeed-switch", false);
  ASSERT_TRUE(rig.press("nt-save"));
  ASSERT_TRUE(rig.waitMessage("Notification settings saved."));
  // The body carries all six events in a fixed order, not just the changed one, and push rows
  // only. Overspeed is off from the flip, geofence.exit is off from the loaded answer, and the
  // four events the server never mentioned are sent as on. The comparison is on the exact text, so
  // key order counts too.
  EXPECT_EQ(
      rig.requests("PUT", "/profile/notifications")[0].body,
      R"({"orgId":"o1","subscriptions":[{"eventType":"vehicle.overspeed","deliveryChannel":"push","enabled":false},)"
      R"({"eventType":"geofence.exit","deliveryChannel":"push","enabled":false},)"
      R"({"eventType":"geofence.enter","deliveryChannel":"push","enabled":true},)"
      R"({"eventType":"vehicle.device_offline","deliveryChannel":"push","enabled":true},)"
      R"({"eventType":"vehicle.document_expiring","deliveryChannel":"push","enabled":true},)"
      R"({"eventType":"driver.license_expiring","deliveryChannel":"push","enabled":true}]})");
  EXPECT_FALSE(rig.sensitive("nt-save")) << "what was saved is the new reference";
}

TEST(NotificationSettings, AChannelSoundIsPreviewedAndItsRowRelabelled) {
  ProfileRig rig;
  std::vector<json> calls;
  // Installed before the screen opens, because opening it already asks for the sounds and the ring
  // setting. Each call is recorded before it is answered; the setters and the preview get an empty
  // success.
  rig.h.messenger.setMethodHandler(
      app::channels::kNotifications,
      [&calls](const std::string& method, const json& arguments, engine::MethodReply reply) {
        calls.push_back({{"method", method}, {"arguments", arguments}});
        if (method == "listChannelSounds")
          return reply.success(
              json::array({{{"key", "geofence.exit"}, {"label", "Zones"}, {"sound", "ruruzidi_alert_request"}},
                           {{"key", "critical"}, {"label", "Critical"}, {"sound", "ruruzidi_alert_default"}}}));
        if (method == "getRingWhenSilent") return reply.success(true);
        reply.success();
      });
  rig.on("GET", "/profile/notifications", LoopbackReply::json(200, subscriptions({})));
  openNotifications(rig);
  ASSERT_TRUE(rig.waitShown("nt-ring"));
  EXPECT_TRUE(rig.findAs<Gtk::Switch>("nt-ring-switch")->get_active());
  EXPECT_FALSE(rig.shows("nt-unreachable"));
  ASSERT_TRUE(rig.waitShown("nt-sound-geofence.exit"));
  // The title comes from the screen's own wording for the key, not from the label "Zones" in the
  // channel's answer, and the sound's identifier is shown as a readable name.
  EXPECT_EQ(rig.text("nt-sound-geofence.exit-title"), "Leaving a zone");
  EXPECT_EQ(rig.text("nt-sound-geofence.exit-subtitle"), "Knock");
  EXPECT_EQ(rig.text("nt-sound-critical-subtitle"), "Chime");
  // Drops the calls made while opening, so that the choice below gives exactly entries 0 and 1.
  calls.clear();
  ASSERT_TRUE(rig.press("nt-sound-geofence.exit"));
  ASSERT_TRUE(rig.waitShown("nt-sound-choice-silent"));
  auto* current = rig.find("nt-sound-current");
  ASSERT_TRUE(current);
  EXPECT_TRUE(current->is_ancestor(*rig.find("nt-sound-choice-ruruzidi_alert_request")))
      << "the current sound is checked";
  ASSERT_TRUE(rig.press("nt-sound-choice-silent"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("nt-sound-geofence.exit-subtitle") == "Silent"; }));
  // The order counts: the preview names only the channel key and no sound, so the new sound has to
  // be set before it is asked for.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0],
            json({{"method", "setChannelSound"}, {"arguments", {{"key", "geofence.exit"}, {"sound", "silent"}}}}));
  EXPECT_EQ(calls[1], json({{"method", "previewSound"}, {"arguments", {{"key", "geofence.exit"}}}}));
  EXPECT_EQ(rig.text("nt-sound-geofence.exit-title"), "Leaving a zone") << "the channel keeps its label";
  flip(rig, "nt-ring-switch", false);
  // The count goes on from the two calls above, which makes the ring change entry 2.
  ASSERT_TRUE(rig.waitFor([&] { return calls.size() == 3u; }));
  EXPECT_EQ(calls[2], json({{"method", "setRingWhenSilent"}, {"arguments", {{"enabled", false}}}}));
}

TEST(NotificationSettings, AnotherOrganisationLoadsItsOwnAndALateAnswerIsDropped) {
  ProfileRig rig;
  // The two organisations get opposite answers: o1 has geofence.exit off and overspeed on by
  // default, o2 the reverse. Either switch then shows whose answer is on the screen. The one for
  // o1 is held until the test releases it.
  rig.on("GET", "/profile/notifications", [](const RecordedRequest& request) {
    if (request.queryValue("orgId") == "o1")
      return LoopbackReply::heldUntilReleased(LoopbackReply::json(200, subscriptions({{"geofence.exit", false}})));
    return LoopbackReply::json(200, subscriptions({{"vehicle.overspeed", false}}));
  });
  rig.on("PUT", "/profile/notifications", LoopbackReply::json(200, "{}"));
  auto& screen = rig.show(*Gtk::make_managed<app::NotificationSettingsScreen>(rig.container(), *rig.router));
  ASSERT_TRUE(rig.waitForRequest("GET", "/profile/notifications"));
  EXPECT_TRUE(rig.shows("nt-fleet-loading"));
  rig.container().read(profiletest::rigOrgProvider.notifier())->set(std::string("o2"));
  // Waiting for the second request makes sure the load for o2 has begun while the one for o1 is
  // still open.
  ASSERT_TRUE(rig.waitForRequest("GET", "/profile/notifications", 2));
  EXPECT_EQ(rig.requests("GET", "/profile/notifications")[1].queryValue("orgId"), "o2");
  ASSERT_TRUE(rig.waitShown("nt-event-vehicle.overspeed"));
  EXPECT_FALSE(switchOn(rig, "vehicle.overspeed"));
  rig.h.server.releaseHeld();
  // Gives the late answer time to arrive; without this the checks below could pass simply because
  // it had not come yet.
  rig.settle();
  EXPECT_FALSE(switchOn(rig, "vehicle.overspeed")) << "the answer for o1 came after the switch to o2";
  EXPECT_TRUE(switchOn(rig, "geofence.exit"));
  EXPECT_EQ(screen.loadedOrgId(), std::optional<std::optional<std::string>>(std::string("o2")));
  flip(rig, "nt-event-geofence.exit-switch", false);
  ASSERT_TRUE(rig.press("nt-save"));
  ASSERT_TRUE(rig.waitForRequest("PUT", "/profile/notifications"));
  // The save must name the organisation whose settings are shown, not the one the screen was
  // opened with.
  EXPECT_EQ(json::parse(rig.requests("PUT", "/profile/notifications")[0].body)["orgId"], "o2");
}

TEST(NotificationSettings, AFailedSaveKeepsTheEditsAndAFailedLoadOffersARetry) {
  ProfileRig rig;
  // The first load gets 503 and the retry gets 200, so a count of two below means one press sent
  // one new request.
  rig.on("GET", "/profile/notifications",
         testsupport::LoopbackServer::sequence(
             {LoopbackReply::json(503, "{}"), LoopbackReply::json(200, subscriptions({}))}));
  rig.on("PUT", "/profile/notifications", LoopbackReply::json(422, R"({"message":"Quota reached"})"));
  auto& screen = rig.show(*Gtk::make_managed<app::NotificationSettingsScreen>(rig.container(), *rig.router));
  ASSERT_TRUE(rig.press("live-error-action"));
  ASSERT_TRUE(rig.waitShown("nt-event-geofence.enter"));
  EXPECT_EQ(rig.count("GET", "/profile/notifications"), 2u);
  flip(rig, "nt-event-geofence.enter-switch", false);
  ASSERT_TRUE(rig.press("nt-save"));
  ASSERT_TRUE(rig.waitMessage("Quota reached"));
  // The message may show before the save has finished, so the sensitivity checks wait until the
  // screen is no longer saving.
  ASSERT_TRUE(rig.waitFor([&] { return !screen.saving(); }));
  EXPECT_FALSE(switchOn(rig, "geofence.enter")) << "the edit stays";
  // A refused save does not move the reference: geofence.enter is still on there and off on the
  // screen, so the change can be sent again.
  EXPECT_TRUE(rig.sensitive("nt-save"));
  EXPECT_TRUE(rig.sensitive("nt-event-geofence.enter"));
}

TEST(AppSettings, TheLocalFirstSwitchAppliesAtOnceAndIsSaved) {
  ProfileRig rig;
  auto& screen = rig.show(*Gtk::make_managed<app::AppSettingsScreen>(rig.container(), *rig.router));
  ASSERT_TRUE(rig.waitShown("local-first-switch"));
  rig.settle();  // the saved value, read once the switch is first asked for, has come
  EXPECT_TRUE(rig.findAs<Gtk::Switch>("local-first-switch")->get_active());
  flip(rig, "local-first-switch", false);
  EXPECT_FALSE(rig.container().read(app::localFirstEnabledProvider)) << "at once";
  // The provider above changes without waiting, whereas the stored value is written asynchronously
  // and has to be waited for.
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.value(app::SessionStorage::kLocalFirst) == "0"; }));
  flip(rig, "local-first-switch", true);
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.value(app::SessionStorage::kLocalFirst) == "1"; }));
  // From here the storage refuses, so the screen and the store part: the provider and the switch
  // go to off while the stored value stays at the "1" written just before.
  rig.h.store.refuseAll = true;
  flip(rig, "local-first-switch", false);
  rig.settle();
  EXPECT_FALSE(rig.container().read(app::localFirstEnabledProvider)) << "a failed save changes nothing visible";
  EXPECT_FALSE(rig.findAs<Gtk::Switch>("local-first-switch")->get_active());
  EXPECT_EQ(rig.h.value(app::SessionStorage::kLocalFirst), "1");
  for (const char* row : {"st-units", "st-map", "st-theme", "st-tz", "st-privacy"}) EXPECT_TRUE(rig.shows(row)) << row;
  // The information rows do nothing on a click, and do not look as if they would.
  for (const char* row : {"st-units", "st-map", "st-theme", "st-tz", "st-privacy"}) {
    auto* info = rig.findAs<Gtk::ListBoxRow>(row);
    ASSERT_TRUE(info) << row;
    EXPECT_FALSE(info->get_activatable() || info->get_selectable() || info->get_can_focus()) << row;
  }
  // The organisation's zone, not a developer's note on storage.
  EXPECT_EQ(rig.text("st-tz-subtitle"), "UTC · every time is shown and typed on the organisation's clock")
      << "the rig's organisation keeps its clock on UTC";
  EXPECT_TRUE(rig.shows("update-settings-tile")) << "the update tile comes last";
  // In GTK, show_all also shows children that were hidden on purpose, unless they are marked to be
  // left out. The spinner has to stay hidden even then.
  screen.show_all();  // as the page host may
  rig.settle();
  EXPECT_FALSE(rig.shows("update-settings-spinner")) << "no check runs: no spinner turns";
}

TEST(AppSettings, ChoosingALanguageSetsTheLocaleOnceAndArabicTurnsTheScreen) {
  ProfileRig rig;
  // Must live as long as the screen is checked: it ties the locale to the text direction read
  // below.
  app::LocaleDirection direction(rig.container());
  std::vector<std::string> heard;
  auto listening = rig.container().listen(
      app::localeProvider,
      [&heard](const std::optional<std::string>&, const std::string& next) { heard.push_back(next); });
  auto& screen = rig.show(*Gtk::make_managed<app::AppSettingsScreen>(rig.container(), *rig.router));
  ASSERT_TRUE(rig.press("st-lang-en"));
  rig.settle();
  EXPECT_TRUE(heard.empty()) << "the language already chosen changes nothing";
  ASSERT_TRUE(rig.press("st-lang-ar"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("app-settings-bar-title") == "إعدادات التطبيق"; }));
  // Comparing the whole list, not just its last entry, proves that the locale was announced once
  // for the one real change.
  EXPECT_EQ(heard, std::vector<std::string>{"ar"});
  EXPECT_EQ(screen.get_direction(), Gtk::TEXT_DIR_RTL);
  ASSERT_TRUE(rig.press("st-lang-en"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("app-settings-bar-title") == "App settings"; }));
  EXPECT_EQ(screen.get_direction(), Gtk::TEXT_DIR_LTR);
}

const char* kMe = R"({"user":{"id":"u-7","email":"sam@tolbrenn.dz"},"memberships":[]})";

// Signed in through the controller, with "/me" answering from `me` (held while `hold`,
// 503 while `failing`).
struct OfflineRig : ProfileRig {
  // The replies are registered before the login that needs them. The "/me" handler reads the flags
  // at each request, so a test can change them after signing in, and failing wins over hold when
  // both are set. Its capture of this ties it to the rig's address.
  OfflineRig() {
    on("POST", "/auth/login", LoopbackReply::json(200, R"({"accessToken":"access-1","refreshToken":"refresh-1"})"));
    on("POST", "/auth/logout", LoopbackReply::json(204, ""));
    on("GET", "/me", [this](const RecordedRequest&) {
      if (failing) return LoopbackReply::json(503, R"({"error":"unavailable"})");
      if (hold) return LoopbackReply::heldUntilReleased(LoopbackReply::json(200, kMe));
      return LoopbackReply::json(200, kMe);
    });
    on("GET", "/vehicles", LoopbackReply::json(200, R"({"vehicles":[]})"));
    fw::runSync(container().read(app::authProvider.notifier())->login("sam@tolbrenn.dz", "pw"));
    // The profile the sign-in read, now cached.
    fw::runSync(app::awaitSettled(container(), app::meProvider));
  }
  // Returns once the retry button is shown. The router is expected to stay on the rig's page until
  // a retry succeeds.
  app::OfflineStateScreen& open() {
    auto& screen = show(*Gtk::make_managed<app::OfflineStateScreen>(container(), *router));
    EXPECT_TRUE(waitShown("off-retry"));
    return screen;
  }
  bool hold = false;
  bool failing = false;
};

TEST(OfflineState, TwoPressesSendOneReloadAndWithoutAnOrganisationOnlyTheProfile) {
  OfflineRig rig;
  rig.container().read(profiletest::rigOrgProvider.notifier())->set(std::nullopt);
  auto& screen = rig.open();
  EXPECT_EQ(rig.text("off-message"), "You are offline. Showing last permitted cached data.");
  // Signing in has already asked for "/me", so the tests count from here and not from zero.
  const std::size_t before = rig.count("GET", "/me");
  // Holding the answer keeps the first reload running when the second click comes; with an
  // immediate answer the two could simply follow each other.
  rig.hold = true;
  auto* retry = rig.findAs<Gtk::Button>("off-retry");
  retry->clicked();
  retry->clicked();
  ASSERT_TRUE(rig.waitForRequest("GET", "/me", before + 1));
  EXPECT_TRUE(screen.retrying());
  EXPECT_TRUE(rig.shows("off-retry-spinner"));
  rig.h.server.releaseHeld();
  ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/more"; })) << "the screen closes";
  EXPECT_EQ(rig.count("GET", "/me"), before + 1) << "one reload, although the profile was cached a moment ago";
  // With no organisation selected there is no fleet to ask for, and the profile alone is enough to
  // close the page.
  EXPECT_EQ(rig.count("GET", "/vehicles"), 0u);
}

TEST(OfflineState, ACachedProfileIsNoAnswerFromTheServer) {
  OfflineRig rig;
  auto& screen = rig.open();
  // Set only after the sign-in and the opening, so that the cached profile is good and just the
  // retry meets the 503.
  rig.failing = true;
  const std::size_t before = rig.count("GET", "/me");
  ASSERT_TRUE(rig.press("off-retry"));
  ASSERT_TRUE(rig.waitShown("off-error"));
  EXPECT_EQ(rig.text("off-error"), "Could not load live data. Check connection and retry.");
  EXPECT_EQ(rig.count("GET", "/me"), before + 1) << "asked although the cached profile is under 300 s old";
  EXPECT_FALSE(screen.retrying());
  EXPECT_EQ(rig.router->location().path(), "/more/page") << "the screen stays";
  rig.failing = false;
  ASSERT_TRUE(rig.press("off-retry"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/more"; }));
  // One request over both tries: the failed one stopped at the profile and never reached the
  // vehicles, the second went on to them for the selected organisation.
  ASSERT_EQ(rig.count("GET", "/vehicles"), 1u);
  EXPECT_EQ(rig.requests("GET", "/vehicles")[0].queryValue("orgId"), "o1");
}

TEST(OfflineState, TheLastSyncLineShowsTheLastPullOrThatNoneHasBeen) {
  // Each pass builds a fresh rig, because the sync status is fixed by an override and the login
  // button leaves the page.
  for (const bool synced : {true, false}) {
    ProfileRig rig;
    app::SyncStatus status;
    if (synced) status.lastSyncedAt = Glib::DateTime::create_local(2026, 3, 1, 10, 5, 0);
    // Added before the container is first asked for, so the screen reads this status from the
    // start. In the second pass lastSyncedAt is left unset, which gives the "Not synchronized yet"
    // line.
    rig.h.extraOverrides.push_back(app::syncStatusProvider.overrideWithValue(status));
    rig.show(*Gtk::make_managed<app::OfflineStateScreen>(rig.container(), *rig.router));
    ASSERT_TRUE(rig.waitShown("off-sync"));
    // The date is made and shown in local time, so 10:05 holds in any time zone. The two escapes
    // are Unicode's left-to-right isolate and its end mark, which keep the digits in order inside
    // a right-to-left sentence.
    EXPECT_EQ(rig.text("off-sync"),
              synced ? "Last synchronized: \u20662026-03-01 10:05\u2069" : "Not synchronized yet");
    ASSERT_TRUE(rig.press("off-login"));
    EXPECT_EQ(rig.router->location().path(), "/login");
  }
}

}  // namespace
