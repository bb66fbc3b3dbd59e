#include <async/run_sync.h>
#include <async/spawn.h>
#include <engine/messenger.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <support/fake_secret_store.h>
#include <support/loopback_server.h>

#include <nlohmann/json.hpp>

#include "app/updates/fake_update_installer.h"
#include "app/updates/temp_folder.h"
#include "app/updates/update_test_keys.h"
#include "features/updates/update_controller.h"
#include "features/updates/update_install_exception.h"

using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using updatetest::TempFolder;
using updatetest::TestSigner;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using Phase = app::UpdatePhase;

std::string packageBytes() {
  std::string bytes(300 * 1024 + 3, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

class UpdateControllerTest : public ::testing::Test {
 public:
  UpdateControllerTest() {
    server.on("GET", "/api/v1/app-updates", [this](const RecordedRequest&) { return checkReply; });
    server.on("GET", "/files/pkg.AppImage", [this](const RecordedRequest& r) {
      if (auto range = r.header("range")) {
        const std::size_t from = std::stoul(range->substr(6));
        LoopbackReply reply = LoopbackReply::text(206, package.substr(from));
        return reply.withHeader("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                     std::to_string(package.size() - 1) + "/" +
                                                     std::to_string(package.size()));
      }
      return LoopbackReply::text(200, package);
    });
    offer(58);
  }

  // The server offers build `code`, optionally with a signed floor.
  void offer(std::int64_t code, std::optional<std::int64_t> signedFloor = std::nullopt) {
    fw::Json release = fw::Json::object();
    release["app"] = "operations";
    release["platform"] = "linux";
    release["version"] = "1." + std::to_string(code);
    release["versionCode"] = code;
    release["url"] = "/files/pkg.AppImage";
    release["sha256"] = updatetest::sha256Hex(package);
    release["sizeBytes"] = package.size();
    release["fileName"] = "pkg.AppImage";
    fw::Json signedPart = TestSigner::signedFieldsOf(release);
    if (signedFloor) {
      release["minSupportedVersionCode"] = *signedFloor;
      signedPart["minSupportedVersionCode"] = *signedFloor;
    }
    checkReply = LoopbackReply::json(200, signer.answer(release, signedPart).dump());
  }

  std::shared_ptr<app::UpdateController> make(std::string key = "<test key>", std::string build = "57") {
    if (key == "<test key>") key = signer.publicKeyBase64();
    app::UpdateController::Dependencies deps{
        .loadVersion = [build]() -> fw::Task<app::AppVersionInfo> { co_return app::appVersionInfoFrom("1.57", build); },
        .makeService =
            [this, key](std::int64_t code) {
              app::UpdateService::Options o;
              o.versionCode = code;
              o.apiOrigin = server.baseUrl();
              o.verifier = app::Ed25519UpdateVerifier::fromBase64(key);
              o.api = api.get();
              o.platformUpdatesDir = [this] { return folder.path(); };
              return std::make_shared<app::UpdateService>(std::move(o));
            },
        .installer = installer,
        .prefs = app::SecureUpdatePrefs(fw::SecretStorageClient(messenger)),
        .now = [this] { return now; },
    };
    auto controller = std::make_shared<app::UpdateController>(std::move(deps));
    subscription = controller->subscribe([this](const app::UpdateState& s) { states.push_back(s); });
    return controller;
  }

  std::shared_ptr<app::UpdateController> started(std::string key = "<test key>") {
    auto c = make(std::move(key));
    fw::runSync(c->start());
    return c;
  }

  std::size_t checks() const { return server.countOf("GET", "/api/v1/app-updates"); }
  std::string millisAgo(std::chrono::milliseconds ago) const { return std::to_string(app::epochMillis(now - ago)); }

  LoopbackServer server;
  std::unique_ptr<fw::HttpClient> api = std::make_unique<fw::HttpClient>(updatetest::apiOptions(server.url("/api/v1")));
  engine::Messenger messenger;
  testsupport::FakeSecretStore store{messenger};
  TestSigner signer;
  TempFolder folder;
  std::string package = packageBytes();
  LoopbackReply checkReply;
  std::shared_ptr<updatetest::FakeUpdateInstaller> installer = std::make_shared<updatetest::FakeUpdateInstaller>();
  std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point(1'800'000'000'000ms);
  std::vector<app::UpdateState> states;
  fw::Subscription subscription;
};

TEST_F(UpdateControllerTest, DisabledBuildsNeverAskTheServer) {
  auto noKey = started("");
  EXPECT_EQ(noKey->state().phase, Phase::disabled);
  EXPECT_EQ(noKey->state().currentVersion, "1.57");
  EXPECT_EQ(noKey->state().currentBuild, 57);
  fw::runSync(noKey->check(true));
  fw::runSync(noKey->onResume());
  EXPECT_EQ(noKey->state().phase, Phase::disabled);

  auto c = make(signer.publicKeyBase64(), "57-beta");
  fw::runSync(c->start());
  EXPECT_EQ(c->state().currentBuild, 0);
  EXPECT_EQ(c->state().phase, Phase::disabled);
  EXPECT_EQ(checks(), 0u);
}

TEST_F(UpdateControllerTest, StartUpChecksOnceAndShowsTheBanner) {
  auto c = make();
  auto first = c->start();
  auto second = c->start();
  fw::runSync(std::move(first));
  fw::runSync(std::move(second));
  EXPECT_EQ(checks(), 1u);
  EXPECT_EQ(c->state().phase, Phase::available);
  ASSERT_TRUE(c->state().update);
  EXPECT_EQ(c->state().update->release.version, "1.58");
  EXPECT_TRUE(c->state().showBanner());
  EXPECT_EQ(c->state().lastCheck, now);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return store.values.contains("ruruzidi_update_last_check"); }));
  EXPECT_EQ(store.values["ruruzidi_update_last_check"], std::to_string(app::epochMillis(now)));
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[states.size() - 2].phase, Phase::checking);
}

TEST_F(UpdateControllerTest, SnoozeHidesOnlyItsVersionForADay) {
  struct Case {
    std::string stored;
    bool snoozed;
  };
  const std::vector<Case> cases = {
      {"58:" + millisAgo(23h), true},
      {"58:" + millisAgo(25h), false},
      {"57:" + millisAgo(1h), false},
      {"58:" + millisAgo(-1h), false},  // a time in the future
      {"58:" + millisAgo(1h) + ":x", false},
      {"58", false},
      {"", false},
  };
  for (const auto& c : cases) {
    store.values["ruruzidi_update_later"] = c.stored;
    auto controller = started();
    EXPECT_EQ(controller->state().phase, Phase::available) << c.stored;
    EXPECT_EQ(controller->state().snoozed, c.snoozed) << c.stored;
    EXPECT_EQ(controller->state().showBanner(), !c.snoozed) << c.stored;
  }
}

TEST_F(UpdateControllerTest, ManualCheckClearsTheSnoozeAndLaterSetsIt) {
  store.values["ruruzidi_update_later"] = "58:" + millisAgo(2h);
  auto c = started();
  EXPECT_TRUE(c->state().snoozed);
  fw::runSync(c->check(true));
  EXPECT_FALSE(c->state().snoozed);
  EXPECT_EQ(store.values["ruruzidi_update_later"], "");
  fw::runSync(c->later());
  EXPECT_TRUE(c->state().snoozed);
  EXPECT_FALSE(c->state().showBanner());
  EXPECT_EQ(c->state().phase, Phase::available);
  EXPECT_EQ(store.values["ruruzidi_update_later"], "58:" + std::to_string(app::epochMillis(now)));
}

TEST_F(UpdateControllerTest, TriggersKeepTheirIntervals) {
  auto c = started();
  ASSERT_EQ(checks(), 1u);
  struct Step {
    std::chrono::minutes after;
    bool resume;  // else a sign-in
    std::size_t expectedChecks;
  };
  const std::vector<Step> steps = {
      {20min, false, 1}, {5h, true, 1}, {7h, true, 2}, {40min, false, 3}, {0min, false, 3},
  };
  for (const auto& step : steps) {
    now = *c->state().lastCheck + step.after;
    fw::runSync(step.resume ? c->onResume() : c->onSignedIn());
    EXPECT_EQ(checks(), step.expectedChecks) << step.after.count() << (step.resume ? " resume" : " sign-in");
  }
}

TEST_F(UpdateControllerTest, StoredLastCheckIsHonouredAfterARestart) {
  store.values["ruruzidi_update_last_check"] = millisAgo(10min);
  auto c = make();
  fw::runSync(c->start());  // the launch check itself always runs
  EXPECT_EQ(checks(), 1u);
  store.values["ruruzidi_update_last_check"] = "not a number";
  auto fresh = make();
  fw::runSync(fresh->start());
  EXPECT_EQ(checks(), 2u);
}

TEST_F(UpdateControllerTest, FailedChecksKeepWhatIsKnown) {
  auto c = started();
  ASSERT_EQ(c->state().phase, Phase::available);
  const auto before = c->state().lastCheck;
  checkReply = LoopbackReply::json(503, R"({"error":"down"})");
  now += 7h;
  fw::runSync(c->onResume());
  EXPECT_EQ(c->state().phase, Phase::available);
  EXPECT_TRUE(c->state().update);
  EXPECT_TRUE(c->state().checkFailed);
  EXPECT_EQ(c->state().errorKey, "updErrNetwork");
  EXPECT_EQ(c->state().lastCheck, before);
  // A good answer clears the failure.
  offer(58);
  fw::runSync(c->check(true));
  EXPECT_FALSE(c->state().checkFailed);
  EXPECT_FALSE(c->state().errorKey);
}

TEST_F(UpdateControllerTest, FailuresWithoutAKnownUpdate) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    bool manual;
    Phase phase;
    const char* key;
  };
  fw::Json tampered = fw::Json::parse(checkReply.body);
  tampered["signedPayload"] = tampered["signedPayload"].get<std::string>() + " ";
  const std::vector<Case> cases = {
      {"network, automatic", LoopbackReply::json(500, "{}"), false, Phase::idle, "updErrNetwork"},
      {"network, manual", LoopbackReply::json(500, "{}"), true, Phase::failed, "updErrNetwork"},
      {"rejected, automatic", LoopbackReply::json(200, tampered.dump()), false, Phase::idle, "updErrVerify"},
      {"rejected, manual", LoopbackReply::json(200, tampered.dump()), true, Phase::failed, "updErrVerify"},
  };
  for (const auto& k : cases) {
    checkReply = LoopbackReply::json(200, R"({"updateAvailable":false})");
    auto c = started();
    ASSERT_EQ(c->state().phase, Phase::upToDate);
    checkReply = k.reply;
    fw::runSync(c->check(k.manual));
    EXPECT_EQ(c->state().phase, k.phase) << k.name;
    EXPECT_EQ(c->state().errorKey, k.key) << k.name;
    EXPECT_TRUE(c->state().checkFailed) << k.name;
    EXPECT_FALSE(c->state().update) << k.name;
  }
}

TEST_F(UpdateControllerTest, ConcurrentChecksAreJoined) {
  auto c = started();
  server.clearRequests();
  checkReply.delay = 100ms;
  auto a = c->check(false);
  auto b = c->check(true);
  bool aDone = false;
  auto runA = [](fw::Task<void> t, bool* done) -> fw::Task<void> {
    co_await std::move(t);
    *done = true;
  };
  fw::spawn(runA(std::move(a), &aDone), "test: ");
  fw::runSync(std::move(b));
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return aDone; }));
  EXPECT_EQ(checks(), 1u);
}

TEST_F(UpdateControllerTest, DownloadWaitsForTheRestartAndInstalls) {
  auto c = started();
  states.clear();
  fw::runSync(c->startUpdate());
  EXPECT_EQ(c->state().phase, Phase::readyToInstall);
  EXPECT_EQ(c->state().received, static_cast<std::int64_t>(package.size()));
  EXPECT_EQ(c->state().progress(), 1.0);
  std::size_t downloadingStates = 0;
  for (const auto& s : states) downloadingStates += s.phase == Phase::downloading;
  EXPECT_GE(downloadingStates, 2u);
  EXPECT_LE(downloadingStates, 102u);  // at most one change per percent
  ASSERT_TRUE(installer->installed.empty());

  // A check in this phase does nothing.
  fw::runSync(c->check(true));
  EXPECT_EQ(checks(), 1u);

  // "Update now" again does not fetch twice.
  fw::runSync(c->startUpdate());
  EXPECT_EQ(server.countOf("GET", "/files/pkg.AppImage"), 1u);
  fw::runSync(c->install());
  ASSERT_EQ(installer->installed.size(), 1u);
  EXPECT_EQ(installer->installed[0], folder.path() / "58-pkg.AppImage");
  EXPECT_EQ(TempFolder::read(installer->installed[0]), package);
}

TEST_F(UpdateControllerTest, CancelledDownloadReturnsToAvailableAndResumes) {
  auto c = started();
  bool cancelled = false;
  auto watch = c->subscribe([&](const app::UpdateState& s) {
    if (s.phase == Phase::downloading && s.received > 0 && !cancelled) {
      cancelled = true;
      c->cancelDownload();
    }
  });
  fw::runSync(c->startUpdate());
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(c->state().phase, Phase::available);
  EXPECT_FALSE(c->state().errorKey);
  const fs::path part = folder.path() / "58-pkg.AppImage.part";
  ASSERT_TRUE(fs::exists(part));
  const auto kept = fs::file_size(part);
  watch.cancel();
  fw::runSync(c->startUpdate());
  EXPECT_EQ(c->state().phase, Phase::readyToInstall);
  EXPECT_EQ(server.requests().back().header("range"), "bytes=" + std::to_string(kept) + "-");
}

TEST_F(UpdateControllerTest, BadPackagesAndFailedInstallsEndInFailed) {
  auto c = started();
  package[100] ^= 1;  // the host now serves other bytes than were signed
  fw::runSync(c->startUpdate());
  EXPECT_EQ(c->state().phase, Phase::failed);
  EXPECT_EQ(c->state().errorKey, "updErrVerify");
  package[100] ^= 1;
  fw::runSync(c->retry());
  ASSERT_EQ(c->state().phase, Phase::readyToInstall);

  const std::vector<std::pair<std::string, std::string>> codes = {
      {"signature_mismatch", "updErrSignature"}, {"package_mismatch", "updErrVerify"}, {"not_newer", "updErrVerify"},
      {"no_installer", "updErrNoInstaller"},     {"failed", "updErrGeneric"},          {"", "updErrGeneric"}};
  for (const auto& [code, key] : codes) {
    installer->failWith = code.empty() ? std::string("<runtime>") : code;
    fw::runSync(c->install());
    EXPECT_EQ(c->state().phase, Phase::failed) << code;
    EXPECT_EQ(c->state().errorKey, key) << code;
  }
}

TEST_F(UpdateControllerTest, SignedFloorMakesItMandatoryAndLaterDoesNothing) {
  offer(58, 58);
  auto c = started();
  ASSERT_TRUE(c->state().update);
  EXPECT_TRUE(c->state().mandatory());
  EXPECT_FALSE(c->state().showBanner());
  fw::runSync(c->later());
  EXPECT_FALSE(c->state().snoozed);
  EXPECT_FALSE(store.values.contains("ruruzidi_update_later"));
}

TEST_F(UpdateControllerTest, DisposedControllerIsNeverChanged) {
  auto c = make();
  checkReply.delay = 100ms;
  bool ended = false;
  auto follow = [](fw::Task<void> t, bool* done) -> fw::Task<void> {
    co_await std::move(t);
    *done = true;
  };
  fw::spawn(follow(c->start(), &ended), "test: ");
  ASSERT_TRUE(server.waitForRequests(1));
  c->dispose();
  states.clear();
  // The start-up still ends (its answer arrives after the dispose) without a change.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return ended; }));
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(c->state().phase, Phase::checking);
}

}  // namespace
