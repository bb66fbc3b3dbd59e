/*
 * Shows the update gate and the settings tile in a real GTK window and checks what they display
 * for a build without updates, a mandatory update and an optional one. Except in the
 * disabled-build test, a loopback server returns an answer signed with a key made for that test,
 * and a controller put into the harness's container fetches it through the real update service.
 * The gate and the tile are built on that same container, so one controller feeds both. Tests call
 * offer() before they build the window, because the handler returns whatever reply holds when the
 * request arrives. The check runs asynchronously, so each test waits with waitUntil before it
 * asserts on widgets.
 */
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <http/http_client.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "app/updates/fake_update_installer.h"
#include "app/updates/temp_folder.h"
#include "app/updates/update_test_keys.h"
#include "base/i18n/locale_provider.h"
#include "data/device/app_version_info.h"
#include "features/updates/mandatory_update_page.h"
#include "features/updates/update_build_settings.h"
#include "features/updates/update_controller_provider.h"
#include "features/updates/update_gate.h"
#include "features/updates/update_settings_tile.h"

using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using updatetest::TestSigner;

namespace {

// The gate around a stand-in page, and the settings tile, in one window.
class GateWindow {
 public:
  // A width of -1 leaves the window at its natural size; only the layout test asks for a fixed
  // one.
  explicit GateWindow(fw::ProviderContainer& container, int width = -1) : gate(container, page), tile(container) {
    page.set_name("routed-page");
    window.set_default_size(width, -1);
    box.pack_start(gate, Gtk::PACK_EXPAND_WIDGET);
    box.pack_start(tile, Gtk::PACK_SHRINK);
    window.add(box);
    window.show_all();
  }
  // Searches from the window down, so it reaches the gate and the tile alike. The result can be
  // null, so callers test it before they use it.
  template <class T = Gtk::Widget>
  T* find(const std::string& name) {
    return fw::ui::findWidgetAs<T>(window, name);
  }
  std::string subtitle() {
    auto* label = find<Gtk::Label>("update-check-tile-subtitle");
    return label ? std::string(label->get_text()) : std::string("<none>");
  }
  // True only when the slot is visible, lies inside the gate and holds the update body. The
  // ancestry checks keep a body found elsewhere in the window from passing as the banner.
  bool bannerShown() {
    auto* slot = find(app::UpdateGate::kBanner);
    return slot && slot->get_visible() && find("update-body") && slot->is_ancestor(gate) &&
           find("update-body")->is_ancestor(*slot);
  }

  // Order matters: gate takes page in its constructor, so page has to come first. Destruction runs
  // backwards, so the tile and the gate go before the box and the window that hold them.
  Gtk::Window window;
  Gtk::Box box{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Label page{"the application"};
  app::UpdateGate gate;
  app::UpdateSettingsTile tile;
};

TEST(UpdateGateTest, DefaultBuildLeavesThePageAloneAndSaysUpdatesAreOff) {
  // The expectations below hold only without a compiled-in key, so a build that has one skips the
  // test instead of failing.
  if (!app::updatePublicKey().empty()) GTEST_SKIP() << "this build was configured with an update key";
  apptest::AuthHarness h;
  h.extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
  GateWindow w(h.container());
  auto controller = h.container().read(app::updateControllerProvider.notifier());
  ASSERT_TRUE(
      LoopbackServer::waitUntil([&] { return w.subtitle().find("Updates are not enabled") != std::string::npos; }));
  const app::AppVersionInfo running = app::AppVersionInfo::running();
  EXPECT_EQ(w.subtitle(), "Version " + running.version + " (build " + std::to_string(running.buildNumber) +
                              ")\nUpdates are not enabled in this build.");
  EXPECT_EQ(controller->state().phase, app::UpdatePhase::disabled);
  EXPECT_EQ(w.gate.get_visible_child_name(), app::UpdateGate::kContent);
  EXPECT_TRUE(w.page.is_visible() && w.page.get_mapped());
  EXPECT_FALSE(w.bannerShown());
  auto* row = w.find(app::UpdateSettingsTile::kKey);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->get_sensitive());
  // The harness may have made other requests; only the update address must be absent.
  for (const auto& r : h.server.requests()) EXPECT_NE(r.path, "/api/v1/app-updates");
}

class UpdateGateFixture : public ::testing::Test {
 public:
  UpdateGateFixture() {
    // The handler reads reply at each request, so offer() can change the answer after the route is
    // registered.
    server.on("GET", "/api/v1/app-updates", [this](const testsupport::RecordedRequest&) { return reply; });
    harness.extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
    // Pins the running build to 57 whatever the real build number is, and uses an installer that
    // is a fake. The service itself is the real one and checks answers with the public half of
    // signer's key.
    harness.extraOverrides.push_back(app::updateControllerProvider.overrideWith([this](fw::Ref&) {
      auto c = std::make_shared<app::UpdateController>(app::UpdateController::Dependencies{
          .loadVersion = []() -> fw::Task<app::AppVersionInfo> {
            co_return app::AppVersionInfo{"1.57", 57};
          },
          .makeService =
              [this](std::int64_t code) {
                app::UpdateService::Options o;
                o.versionCode = code;
                o.apiOrigin = server.baseUrl();
                o.verifier = app::Ed25519UpdateVerifier::fromBase64(signer.publicKeyBase64());
                o.api = client.get();
                o.platformUpdatesDir = [this] { return folder.path(); };
                return std::make_shared<app::UpdateService>(std::move(o));
              },
          .installer = std::make_shared<updatetest::FakeUpdateInstaller>(),
          .prefs = app::SecureUpdatePrefs(fw::SecretStorageClient(harness.messenger)),
      });
      // Started but not awaited: the provider hands out the controller at once and the result of
      // the check reaches the widgets later.
      fw::spawn(c->start(), "test: ");
      return c;
    }));
  }

  // Offers build 58 to the running build 57. The floor goes into both the release and the signed
  // payload, since signedFieldsOf() does not copy it and only a signed floor can make an update
  // mandatory: 58 is above 57 and forces it, nullopt leaves it optional.
  void offer(std::optional<std::int64_t> signedFloor, const std::string& version = "1.58") {
    fw::Json release = fw::Json::parse(R"({"app":"operations","platform":"linux","version":"1.58","versionCode":58,
      "url":"/files/p.AppImage","sizeBytes":73400320,"notes":{"en":"Faster maps"}})");
    // Set before the signed fields are copied, so both sides carry the same version.
    release["version"] = version;
    // Any 64 hex digits will do, as no test here downloads the file.
    release["sha256"] = std::string(64, 'a');
    fw::Json signedPart = TestSigner::signedFieldsOf(release);
    if (signedFloor) {
      release["minSupportedVersionCode"] = *signedFloor;
      signedPart["minSupportedVersionCode"] = *signedFloor;
    }
    reply = LoopbackReply::json(200, signer.answer(release, signedPart).dump());
  }

  // The client is built from the server's address, so the server comes first. The harness is
  // declared last and so destroyed first, while the members that the provider's lambdas reach
  // through `this` still exist.
  LoopbackServer server;
  std::unique_ptr<fw::HttpClient> client =
      std::make_unique<fw::HttpClient>(updatetest::apiOptions(server.url("/api/v1")));
  TestSigner signer;
  updatetest::TempFolder folder;
  LoopbackReply reply;
  apptest::AuthHarness harness;
};

TEST_F(UpdateGateFixture, MandatoryUpdateReplacesTheApplication) {
  offer(58);
  GateWindow w(harness.container());
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return w.find(app::MandatoryUpdatePage::kKey) != nullptr; }));
  EXPECT_EQ(w.gate.get_visible_child_name(), app::UpdateGate::kMandatory);
  EXPECT_FALSE(w.page.get_mapped());  // mounted, off screen
  EXPECT_TRUE(w.page.is_ancestor(w.gate));
  EXPECT_FALSE(w.bannerShown());
  auto* body = w.find<Gtk::Label>("update-mandatory-body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->get_text(), "This version of the app is no longer supported. Install version 1.58 to continue.");
  EXPECT_NE(w.find("update-button-updNow"), nullptr);
  EXPECT_EQ(w.find("update-button-updLater"), nullptr);   // no snooze for a mandatory update
  EXPECT_EQ(w.find("update-mandatory-logout"), nullptr);  // nobody is signed in
  auto* size = w.find<Gtk::Label>("update-size");
  ASSERT_NE(size, nullptr);
  // 73400320 / (1024 * 1024) = 70.0, so a megabyte here is 1048576 bytes.
  EXPECT_EQ(size->get_text(), "Download: 70.0 MB");
}

TEST_F(UpdateGateFixture, LaterHidesTheBannerButNotTheTileLine) {
  offer(std::nullopt);
  GateWindow w(harness.container());
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return w.bannerShown(); }));
  EXPECT_EQ(w.gate.get_visible_child_name(), app::UpdateGate::kContent);
  EXPECT_TRUE(w.page.get_mapped());
  EXPECT_EQ(w.subtitle(), "Version 1.57 (build 57)\nUpdate available 1.58");
  auto* later = w.find<Gtk::Button>("update-button-updLater");
  ASSERT_NE(later, nullptr);
  // Emits the button's clicked signal directly, with no pointer event.
  later->clicked();
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return !w.bannerShown(); }));
  EXPECT_EQ(w.subtitle(), "Version 1.57 (build 57)\nUpdate available 1.58");
  // The stored value begins with the build that was put off, 58. What follows the colon is left
  // open.
  EXPECT_TRUE(harness.store.values["ruruzidi_update_later"].starts_with("58:"));
}

// The banner keeps to the middle of the window, 12 px below its top, 12 px from its sides
// and never wider than 560 px, even when its title alone would be wider.
TEST_F(UpdateGateFixture, BannerIsCentredAndAtMost560PixelsWide) {
  offer(std::nullopt, "1.58.0-release-candidate-of-the-north-yard-depots-with-the-new-map-layers-and-printing");
  GateWindow w(harness.container(), 1400);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return w.bannerShown(); }));
  auto* slot = w.find(app::UpdateGate::kBanner);
  ASSERT_NE(slot, nullptr);
  for (const int width : {1400, 480}) {
    SCOPED_TRACE(width);
    w.window.resize(width, 700);
    // The smaller of the cap and the room between the margins. A gate 1400 wide gives min(560,
    // 1376) = 560, one 480 wide gives min(560, 456) = 456, so the two widths cover both branches.
    const auto expectedWidth = [&] {
      return std::min(app::UpdateGate::kBannerMaxWidth,
                      w.gate.get_allocated_width() - 2 * app::UpdateGate::kBannerMargin);
    };
    // Laid out on later frames: wait, bounded, for the window's new width to reach the banner.
    LoopbackServer::waitUntil([&] {
      return std::abs(w.gate.get_allocated_width() - width) < 100 && slot->get_allocated_width() == expectedWidth();
    });
    // The outcome of the wait is not asserted: if it ran out, the checks below fail and show the
    // actual widths.
    const int gateWidth = w.gate.get_allocated_width();
    const int bannerWidth = slot->get_allocated_width();
    int x = -1;
    int y = -1;
    // Gives the banner's top left corner in the gate's coordinates; it returns false when the two
    // widgets cannot be related, for instance when one is not realized.
    ASSERT_TRUE(slot->translate_coordinates(w.gate, 0, 0, x, y));
    EXPECT_LT(std::abs(gateWidth - width), 100) << "the window took the width asked";
    EXPECT_EQ(bannerWidth, expectedWidth()) << "in a gate " << gateWidth << " wide";
    // One pixel of slack for the halving of an odd remainder. In a gate 1400 wide, x is (1400 -
    // 560) / 2 = 420.
    EXPECT_NEAR(x, (gateWidth - bannerWidth) / 2, 1) << "centred";
    EXPECT_EQ(y, app::UpdateGate::kBannerMargin);
  }
}

}  // namespace
