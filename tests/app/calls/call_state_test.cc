// The call state's copies and clock text, the recording notice's language rule and its
// player on a test clock.
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>

#include "app/data/manual_clock.h"
#include "data/calls/call_notice.h"
#include "data/calls/voip_call_state.h"
#include "support/loopback_server.h"

using namespace std::chrono_literals;
using testsupport::LoopbackServer;

namespace {

// Nearly every optional field gets a value of its own, so a copy that loses or mixes up a field
// shows in the checks.
app::VoipCallState ringing() {
  app::VoipCallState s;
  s.callId = "c1";
  s.phase = app::CallPhase::incoming;
  s.role = app::CallRole::callee;
  s.remoteUserId = "u1";
  s.recordRequested = true;
  s.remoteName = "Lina";
  s.orderId = "o1";
  s.invite = true;
  s.pendingInviteName = "Karim";
  s.inviteErrorKey = "voipInviteFailed";
  s.errorKey = "voipMicDenied";
  return s;
}

// Builds a change set inside an initializer, so each table row can name just the fields it sets
// and leave the others unset.
app::VoipCallStateChanges changes(const std::function<void(app::VoipCallStateChanges&)>& set) {
  app::VoipCallStateChanges c;
  set(c);
  return c;
}

}  // namespace

TEST(VoipCallStateTest, CopiesNeverClearAFieldButThroughTheirFlags) {
  struct Case {
    const char* name;
    app::VoipCallStateChanges changes;
    std::function<void(const app::VoipCallState&)> check;
  };
  // An unset field means "keep", so assigning nullopt cannot clear anything. Only the clear flags
  // can, and a flag beats a value given in the same change: "Nadir" together with
  // clearPendingInvite leaves no name at all.
  const Case cases[] = {
      {"clearPendingInvite wins", changes([](auto& c) {
         c.pendingInviteName = "Nadir";
         c.clearPendingInvite = true;
       }),
       [](const app::VoipCallState& s) { EXPECT_FALSE(s.pendingInviteName); }},
      {"clearInviteError wins", changes([](auto& c) {
         c.inviteErrorKey = "voipInviteBusy";
         c.clearInviteError = true;
       }),
       [](const app::VoipCallState& s) {
         EXPECT_FALSE(s.inviteErrorKey);
         EXPECT_EQ(s.pendingInviteName, "Karim") << "the other flag is not set";
       }},
      {"errorKey none keeps the key", changes([](auto& c) { c.errorKey = std::nullopt; }),
       [](const app::VoipCallState& s) { EXPECT_EQ(s.errorKey, "voipMicDenied"); }},
      {"values replace", changes([](auto& c) {
         c.phase = app::CallPhase::active;
         c.muted = true;
         c.kind = "customer";
         c.joinedName = "Sofia";
       }),
       [](const app::VoipCallState& s) {
         EXPECT_EQ(s.phase, app::CallPhase::active);
         EXPECT_TRUE(s.muted);
         EXPECT_TRUE(s.isCustomerCall());
         EXPECT_EQ(s.joinedName, "Sofia");
         EXPECT_EQ(s.pendingInviteName, "Karim");
       }},
      {"false is a value", changes([](auto& c) {
         c.recording = false;
         c.speaker = false;
       }),
       [](const app::VoipCallState& s) { EXPECT_FALSE(s.recording); }},
  };
  // One constant source serves all the rows, so no row builds on the result of another, and the
  // check after the loop can show that copying left it alone.
  const app::VoipCallState before = ringing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::VoipCallState after = before.copyWith(c.changes);
    c.check(after);
    // What no copy changes.
    EXPECT_EQ(after.callId, "c1");
    EXPECT_EQ(after.role, app::CallRole::callee);
    EXPECT_TRUE(after.recordRequested);
    EXPECT_EQ(after.remoteName, "Lina");
    EXPECT_EQ(after.orderId, "o1");
    EXPECT_TRUE(after.invite);
    EXPECT_FALSE(after.transfer);
  }
  EXPECT_EQ(before.pendingInviteName, "Karim") << "the copied value is untouched";

  app::VoipCallState capital = before;
  // The kind is compared with its case, so "Customer" is not a customer call.
  capital.kind = "Customer";
  EXPECT_FALSE(capital.isCustomerCall());
}

TEST(VoipCallStateTest, ClockAndPrintedNames) {
  // Seconds are cut, not rounded, so 59.9 shows 0:59. Minutes run on past the hour instead of
  // turning into hours: 3725 s is 62 minutes and 5 seconds, shown as 62:05.
  const std::pair<double, const char*> clocks[] = {{0, "0:00"},    {59.9, "0:59"},  {65, "1:05"},
                                                   {600, "10:00"}, {3600, "60:00"}, {3725, "62:05"}};
  for (const auto& [seconds, text] : clocks)
    EXPECT_EQ(app::formatCallClock(std::chrono::duration<double>(seconds)), text) << seconds;
  // The numbers and order of the phases are part of the contract. Inserting or moving a phase
  // would break code that compares them.
  EXPECT_EQ(static_cast<int>(app::CallPhase::outgoing), 0);
  EXPECT_EQ(static_cast<int>(app::CallPhase::ended), 4);
  EXPECT_LT(app::CallPhase::connecting, app::CallPhase::active);
  EXPECT_EQ(app::toString(app::CallPhase::connecting), "CallPhase.connecting");
  EXPECT_EQ(app::toString(app::CallRole::callee), "CallRole.callee");
}

TEST(CallNoticeTest, LanguageRuleAndAssets) {
  // The part before "-" or "_" is compared in full and without regard to case. "AR_dz" therefore
  // gives ar, while "english" and "frx" match no language and fall back to French, as do
  // unsupported and empty codes.
  const std::pair<const char*, const char*> codes[] = {{"EN", "en"},      {"en-GB", "en"}, {"AR_dz", "ar"},
                                                       {"english", "fr"}, {"de", "fr"},    {"", "fr"},
                                                       {"frx", "fr"},     {"fr_FR", "fr"}, {"ar", "ar"}};
  for (const auto& [code, lang] : codes) EXPECT_EQ(app::callNoticeLang(code), lang) << code;
  EXPECT_EQ(app::callNoticeAsset("ar-DZ"), "assets/audio/call_notice_ar.mp3");
  EXPECT_EQ(app::callNoticeAsset("de"), "assets/audio/call_notice_fr.mp3");
}

namespace notice_testing {

// An audio player that the test ends by hand; every one made is kept to be inspected.
struct FakeAudio : app::NoticeAudio {
  // The path is recorded before the failure, and any path containing "missing" fails, so a test
  // picks the failing case through its data directory alone.
  void load(const std::string& path) override {
    loaded = path;
    if (path.find("missing") != std::string::npos) throw std::runtime_error("no such file");
  }
  void start(std::function<void()> done) override { ended = std::move(done); }
  void stop() override { stopped = true; }
  // The flag is shared and outlives the player object, which lets a test see the release after the
  // object is gone.
  ~FakeAudio() override { *released = true; }

  std::string loaded;
  std::function<void()> ended;
  bool stopped = false;
  std::shared_ptr<bool> released = std::make_shared<bool>(false);
};

class NoticePlayerTest : public ::testing::Test {
 protected:
  NoticePlayerTest() {
    app::AssetCallNoticePlayer::Options options;
    options.dataDir = "/bundle/data";
    options.timers = clock.timers();
    // The notice player owns the audio. The pointers in made are for inspection and dangle once
    // their audio is released; after that, only the matching flag in releases may be read.
    options.audio = [this]() -> std::unique_ptr<app::NoticeAudio> {
      auto audio = std::make_unique<FakeAudio>();
      made.push_back(audio.get());
      releases.push_back(audio->released);
      return audio;
    };
    player = std::make_unique<app::AssetCallNoticePlayer>(std::move(options));
  }
  // The player goes first, then any play still running is given time to end while the clock and
  // the lists are still there.
  ~NoticePlayerTest() override {
    player.reset();
    LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
  }

  // The language and the flag are taken by value, so they live in the coroutine and do not depend
  // on the caller. The flag turns true only when play has returned.
  static fw::Task<void> playInto(app::AssetCallNoticePlayer* p, std::string lang, std::shared_ptr<bool> done) {
    fw::Task<void> playing = p->play(std::move(lang));
    co_await std::move(playing);
    *done = true;
  }
  std::shared_ptr<bool> startPlay(std::string lang) {
    auto done = std::make_shared<bool>(false);
    fw::spawn(playInto(player.get(), std::move(lang), done), "test notice: ");
    return done;
  }

  sync_testing::ManualClock clock;
  std::vector<FakeAudio*> made;
  std::vector<std::shared_ptr<bool>> releases;
  std::unique_ptr<app::AssetCallNoticePlayer> player;
};

}  // namespace notice_testing

using notice_testing::NoticePlayerTest;

TEST_F(NoticePlayerTest, ANoticeThatEndsIsReleased) {
  auto done = startPlay("en-GB");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->loaded, "/bundle/data/assets/audio/call_notice_en.mp3");
  EXPECT_TRUE(player->playing());
  // The 15 s limit is set as soon as the notice starts. The check at the end that no timer is
  // pending shows that a normal end cancels it.
  EXPECT_EQ(clock.pendingDelays(), std::vector<std::chrono::milliseconds>{15s});
  made[0]->ended();
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return *done; }));
  EXPECT_TRUE(*releases[0]);
  EXPECT_FALSE(player->playing());
  EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(NoticePlayerTest, ANoticeThatNeverEndsIsReleasedAfterFifteenSeconds) {
  auto done = startPlay("ar");
  clock.advance(14s);
  // Runs everything the main loop has ready, without blocking. Only then does an unset flag prove
  // that 14 s was too early, rather than that the loop had not turned yet.
  while (g_main_context_iteration(nullptr, false)) {
  }
  EXPECT_FALSE(*done);
  EXPECT_TRUE(player->playing());
  clock.advance(1s);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return *done; }));
  EXPECT_TRUE(*releases[0]);
  EXPECT_FALSE(player->playing());
}

TEST_F(NoticePlayerTest, AMissingNoticeEndsAtOnce) {
  // The data directory is fixed when a player is made, so the fixture's player is replaced. With
  // "/missing" the joined path contains the word that makes the fake's load throw.
  player = nullptr;
  app::AssetCallNoticePlayer::Options options;
  options.dataDir = "/missing";
  options.timers = clock.timers();
  options.audio = [this]() -> std::unique_ptr<app::NoticeAudio> {
    auto audio = std::make_unique<notice_testing::FakeAudio>();
    releases.push_back(audio->released);
    return audio;
  };
  player = std::make_unique<app::AssetCallNoticePlayer>(std::move(options));
  auto done = startPlay("fr");
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return *done; }));
  // The audio must be released even though it never started, and play must end normally instead of
  // passing the failure on.
  EXPECT_TRUE(*releases[0]);
  EXPECT_FALSE(player->playing());
}

TEST_F(NoticePlayerTest, PlayDuringPlayStopsTheFirst) {
  auto first = startPlay("fr");
  auto second = startPlay("en");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(made[0]->stopped) << "stopped before the second starts";
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return *first; }));
  EXPECT_TRUE(*releases[0]);
  // The first play finishes after the second has begun. Its clean-up must not clear the state that
  // now belongs to the second.
  EXPECT_TRUE(player->playing()) << "the second holds the player";
  made[1]->ended();
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return *second; }));
  EXPECT_FALSE(player->playing());
}

TEST_F(NoticePlayerTest, StopDuringPlayLeavesThePlayerEmpty) {
  auto done = startPlay("fr");
  fw::runSync(player->stop());
  EXPECT_TRUE(made[0]->stopped);
  // Stopping also completes the play that was waiting. The fake never calls its end callback here,
  // and the clock does not move, so neither of those can have ended it.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return *done; }));
  EXPECT_TRUE(*releases[0]);
  EXPECT_FALSE(player->playing());
  fw::runSync(player->stop());  // nothing playing: nothing fails
}
