/*
 * Checks share links from the plain functions up to the sheet on screen: deriving the web origin,
 * reading answers, the client's requests, then the sheet itself. The fixture joins a provider
 * container to a loopback server and a real window, so requests are judged as the server received
 * them and the sheet by widgets found by name. Tests that need a list answer register it before
 * open(), because opening the sheet already reads the list. The sheet's work runs as tasks on the
 * main loop, so a test pumps that loop until a condition holds before it checks the result.
 */
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/window.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "components/share_link_providers.h"
#include "components/share_link_sheet.h"
#include "components/share_links.h"
#include "components/url_opener_provider.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/ui_test_support.h"

namespace {

using testsupport::LoopbackReply;

// A host beginning with "api." becomes "gps.", while "myapi.example.com" stays as it is, so the
// label must match whole. The path is dropped, the scheme and port are kept, and an address that
// cannot be read gives an empty origin.
TEST(ShareLinkValuesTest, TheWebOriginComesFromTheApiAddress) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://api.kavri.example/api/v1", "https://gps.kavri.example"},
      {"http://127.0.0.1:8080/api/v1", "http://127.0.0.1:8080"},
      {"https://fleet.example.com:8443/base", "https://fleet.example.com:8443"},
      {"https://myapi.example.com", "https://myapi.example.com"},
      {"not an address", ""},
      {"", ""},
  };
  for (const auto& [base, origin] : cases) EXPECT_EQ(app::shareWebOrigin(base), origin) << base;
}

TEST(ShareLinkValuesTest, AnswersAreReadForTheirTokenAndLinks) {
  using nlohmann::ordered_json;
  struct Case {
    const char* name;
    fw::Json answer;
    std::string url;
    bool shortened;
  };
  const std::vector<Case> cases = {
      {"token", fw::Json::parse(R"({"link":{"token":"t1","expiresAt":"x"},"shortened":true})"), "https://gps.k/s/t1", true},
      {"shortened as text", fw::Json::parse(R"({"link":{"token":"t1"},"shortened":"true"})"), "https://gps.k/s/t1", false},
      {"no link", fw::Json::parse(R"({"shortened":true})"), "", true},
      {"link not an object", fw::Json::parse(R"({"link":"t1"})"), "", false},
      {"not an object", fw::Json::parse(R"(["t1"])"), "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto created = app::CreatedShareLink::fromAnswer(c.answer, "https://gps.k");
    EXPECT_EQ(created.url, c.url);
    EXPECT_EQ(created.shortened, c.shortened);
  }
  // The stray 7 between the two objects is skipped without losing the row after it, and a row
  // without an expiry gets an empty one. An object in place of the array gives an empty list.
  const auto rows = app::ShareLinkRow::listFromAnswer(
      fw::Json::parse(R"({"links":[{"id":"a","expiresAt":"2030-01-01T00:00:00Z"},7,{"id":"b"}]})"));
  const std::vector<app::ShareLinkRow> expected = {{"a", "2030-01-01T00:00:00Z"}, {"b", ""}};
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(app::ShareLinkRow::listFromAnswer(fw::Json::parse(R"({"links":{}})")).empty());
}

// A window over a loopback backend whose user may manage share links of org-1.
class ShareLinksTest : public ::testing::Test {
 protected:
  // The overrides are set before a test first asks the harness for its container. The permission
  // callback reads granted_ when it runs, so a test can still withdraw the permission after this
  // and before open(). A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    harness_.storeTokens();
    harness_.extraOverrides = {
        app::localeProvider.overrideWithValue("en"),
        app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("org-1")),
        app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")),
        app::hasOrgPermissionProvider.overrideWith(
            [this](fw::Ref&, const std::string& key) { return granted_ && key == "fleet.share.manage"; }),
        app::urlOpenerProvider.overrideWithValue(app::UrlOpener([this](std::string url) { return opened(url); })),
    };
    host_.setContent(page_);
    window_.set_default_size(520, 760);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  // The sheet's task writes into this fixture: it must have ended before the fixture goes.
  void TearDown() override {
    while (auto* layer = host_.topModal()) layer->close();
    // Closing the layers lets the awaited sheet call end, and finish() then sets closed_. A test
    // that opened nothing has spawned_ false and passes straight through.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return !spawned_ || closed_; }));
  }

  // Takes the place of the real opener: it keeps the addresses in the order they came and reports
  // success.
  fw::Task<bool> opened(std::string url) {
    opened_.push_back(url);
    co_return true;
  }

  // The flag is set after the awaited task has ended, so it means that the sheet's call is over.
  // If the task throws, the flag stays false and the wait in TearDown cannot succeed.
  static fw::Task<void> finish(fw::Task<void> task, bool* done) {
    co_await std::move(task);
    *done = true;
  }

  // Waits for either outcome, because without the permission the task ends and no sheet appears;
  // waiting for the sheet alone would then run to the limit. Returns null when there is no sheet,
  // so callers check for it first.
  app::ShareLinkSheet* open() {
    spawned_ = true;
    fw::spawn(finish(app::showShareLinkSheet(page_, harness_.container(), "v-12", "Truck 12"), &closed_), "share: ");
    ui_test::pumpUntil([&] { return closed_ || fw::ui::findWidget(host_, "share-link-sheet"); });
    return fw::ui::findWidgetAs<app::ShareLinkSheet>(host_, "share-link-sheet");
  }

  std::string text(const std::string& key) {
    auto* label = fw::ui::findWidgetAs<Gtk::Label>(host_, key);
    return label ? std::string(label->get_text()) : std::string("<none>");
  }
  // In GTK is_visible() also looks at the parents, so a widget inside a hidden box counts as not
  // shown, as does one that does not exist.
  bool shown(const std::string& key) {
    auto* widget = fw::ui::findWidget(host_, key);
    return widget && widget->is_visible();
  }
  std::string api(const std::string& path) { return "/api/v1" + path; }

  // Declared first and so destroyed last: the page, host and window go before the harness that
  // holds the container and the server.
  apptest::AuthHarness harness_;
  bool granted_ = true;
  std::vector<std::string> opened_;
  bool closed_ = false;
  bool spawned_ = false;
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Button page_{"Page"};
};

TEST_F(ShareLinksTest, TheClientSendsTheRequestsAsTheBackendExpects) {
  auto& server = harness_.server;
  server.on("POST", api("/share-links"), LoopbackReply::json(201, R"({"link":{"token":"abc"}})"));
  server.on("GET", api("/share-links"), LoopbackReply::json(200, R"({"links":[{"id":"L1"}]})"));
  // The slash of the id "a/b" has to arrive escaped. Left plain it would split the path in two and
  // miss this route.
  server.on("DELETE", api("/share-links/a%2Fb"), LoopbackReply::json(403, R"({"message":"Not yours"})"));
  const auto links = harness_.container().read(app::shareLinksProvider);
  EXPECT_EQ(links->webOrigin(), server.baseUrl());

  const auto created = fw::runSync(links->create(6, "org-1", "v 1"));
  EXPECT_EQ(created.url, server.baseUrl() + "/s/abc");
  ASSERT_EQ(server.countOf("POST", api("/share-links")), 1u);
  // Compared as text, so the order of the keys and the compact form are part of what is expected.
  EXPECT_EQ(server.requests().back().body, R"({"orgId":"org-1","vehicleId":"v 1","expiresInHours":6})");

  const auto rows = fw::runSync(links->list("v 1"));
  ASSERT_EQ(rows.size(), 1u);
  // In the query the space becomes "+", unlike the percent escapes in the path.
  EXPECT_EQ(server.requests().back().rawQuery, "vehicleId=v+1");

  try {
    fw::runSync(links->revoke("a/b"));
    // Reached if revoke() returns normally; without this line a swallowed 403 would pass the test.
    ADD_FAILURE() << "a refused revoke must fail";
  } catch (const app::ApiFailure& failure) {
    EXPECT_EQ(failure.statusCode(), 403);
  }
  EXPECT_EQ(server.countOf("DELETE", api("/share-links/a%2Fb")), 1u);
}

TEST_F(ShareLinksTest, WithoutThePermissionThereIsNoSheet) {
  granted_ = false;
  EXPECT_EQ(open(), nullptr);
  EXPECT_TRUE(closed_);
  EXPECT_EQ(host_.openModals(), 0);
  EXPECT_TRUE(harness_.server.requests().empty());
}

TEST_F(ShareLinksTest, CreatesCopiesSendsAndListsLinks) {
  auto& server = harness_.server;
  // The first answer serves the opening of the sheet, the second the reading that follows a
  // successful creation.
  server.on("GET", api("/share-links"),
            testsupport::LoopbackServer::sequence({LoopbackReply::json(200, R"({"links":[{"id":"old"}]})"),
                                      LoopbackReply::json(200, R"({"links":[{"id":"old"},
                                          {"id":"new","expiresAt":"2999-01-01T10:00:00Z"}]})")}));
  server.on("POST", api("/share-links"), LoopbackReply::json(201, R"({"link":{"token":"tok9"},"shortened":true})"));
  auto* sheet = open();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "share-link-old") != nullptr; }));
  EXPECT_EQ(text("share-link-old-title"), "");  // no expiry: empty title, and expired
  EXPECT_EQ(text("share-link-old-subtitle"), "Expired");
  EXPECT_EQ(sheet->chosenHours(), 24);
  EXPECT_FALSE(shown("share-url"));
  EXPECT_FALSE(shown("share-copy"));

  // The durations exclude one another: choosing 6 must also release the preset 24.
  fw::ui::findWidgetAs<Gtk::Button>(host_, "share-hours-6")->clicked();
  EXPECT_EQ(sheet->chosenHours(), 6);
  EXPECT_TRUE(fw::ui::findWidgetAs<Gtk::ToggleButton>(host_, "share-hours-6")->get_active());
  EXPECT_FALSE(fw::ui::findWidgetAs<Gtk::ToggleButton>(host_, "share-hours-24")->get_active());
  fw::ui::findWidgetAs<Gtk::Button>(host_, "share-create")->clicked();
  EXPECT_TRUE(sheet->busy());
  // The click has already set busy() before it returned, so this call falls while the first
  // request is still under way.
  sheet->create();  // a second press while busy sends nothing
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !sheet->busy(); }));
  ASSERT_EQ(server.countOf("POST", api("/share-links")), 1u);
  // Request 0 is the list read on opening, so the creation is request 1.
  const auto body = nlohmann::json::parse(server.requests().at(1).body);
  EXPECT_EQ(body.at("expiresInHours").get<int>(), 6);
  const std::string url = server.baseUrl() + "/s/tok9";
  EXPECT_EQ(text("share-url"), url);
  EXPECT_TRUE(shown("share-url"));
  // This message follows from "shortened":true in the answer.
  EXPECT_EQ(host_.snackBars().text(), "The link was cut to the maximum allowed lifetime.");

  // The list is read again and shows the new link, in the organisation's time.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "share-link-new") != nullptr; }));
  // 10:00 UTC is 11:00 in Africa/Algiers, which is one hour ahead. The far year keeps the link
  // from being marked expired.
  EXPECT_EQ(text("share-link-new-title"), "2999-01-01 11:00");
  EXPECT_EQ(text("share-link-new-subtitle"), "");

  sheet->copy();
  EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), url);
  EXPECT_EQ(host_.snackBars().text(), "Link copied");
  sheet->send();
  sheet->openLink();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return opened_.size() == 2; }));
  EXPECT_EQ(opened_[0], app::ShareLinkSheet::whatsAppShareUrl("Truck 12 · " + url));
  EXPECT_EQ(opened_[0].find(' '), std::string::npos);
  // Spaces must be %20 here, not "+", and the middle dot is the two UTF-8 bytes C2 B7.
  EXPECT_NE(opened_[0].find("text=Truck%2012%20%C2%B7%20http"), std::string::npos);
  EXPECT_EQ(opened_[1], url);
}

TEST_F(ShareLinksTest, FailuresBecomeTheErrorLine) {
  auto& server = harness_.server;
  server.on("GET", api("/share-links"), LoopbackReply::json(200, R"({"links":[{"id":"L1"}]})"));
  // One answer for each of the three create() calls below, in this order: success without a token,
  // a failure with a message, a failure with an empty body.
  server.on("POST", api("/share-links"),
            testsupport::LoopbackServer::sequence({LoopbackReply::json(201, R"({"link":{}})"),
                                      LoopbackReply::json(500, R"({"message":"Vehicle not tracked"})"),
                                      LoopbackReply::json(500, "")}));
  server.on("DELETE", api("/share-links/L1"), LoopbackReply::json(403, R"({"message":"nope"})"));
  auto* sheet = open();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "share-link-L1") != nullptr; }));

  sheet->create();  // an answer without a token: no address and no buttons
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !sheet->busy(); }));
  ASSERT_TRUE(sheet->lastCreated().has_value());
  EXPECT_EQ(sheet->lastCreated()->url, "");
  EXPECT_FALSE(shown("share-url"));
  EXPECT_FALSE(shown("share-send"));

  // The first line is the server's own message; the second is the fallback when the body carries
  // none.
  const std::vector<std::string> lines = {"Vehicle not tracked", "The link could not be created."};
  for (const auto& line : lines) {
    sheet->create();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !sheet->busy(); }));
    EXPECT_EQ(sheet->errorLine(), line);
    EXPECT_EQ(sheet->chosenHours(), 24);
  }

  fw::ui::findWidgetAs<Gtk::Button>(host_, "share-link-L1-revoke")->clicked();
  // For a 403 the sheet shows its own wording and not the server's "nope".
  ASSERT_TRUE(ui_test::pumpUntil([&] { return sheet->errorLine() == "Not in your role"; }));
  // Lets waiting work run first, so that a row removed late would be noticed by the next check.
  ui_test::pumpPending();
  EXPECT_NE(fw::ui::findWidget(host_, "share-link-L1"), nullptr);
}

// A failed list does not keep the sheet from opening; its message sits in a label of its own.
TEST_F(ShareLinksTest, AFailedListShowsItsOwnText) {
  harness_.server.on("GET", api("/share-links"), LoopbackReply::json(500, ""));
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return shown("share-links-shareListFailed"); }));
  EXPECT_EQ(text("share-links-shareListFailed"), "Active links could not be read.");
}

}  // namespace
