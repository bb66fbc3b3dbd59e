// The customer search sheet under Xvfb against a loopback server, on a clock of the test's
// own: one request per pause in typing, the pending one dropped with the sheet, the add
// row hidden for a loaded customer's name, and the rows' avatars.
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include "app/data/manual_clock.h"
#include "app/data/shared_data_rig.h"
#include "components/customer_search_sheet.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/ui_test_support.h"

using namespace shared_data;

namespace {

// Ends at once with no customer, which is enough for tests that never press the add row.
fw::Task<std::optional<app::CustomerChoice>> noCustomer() { co_return std::nullopt; }

}  // namespace

class CustomerSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_.withoutStore();
    app::OrgMembership member;
    member.orgId = kOrg;
    member.organization.id = kOrg;
    member.permissions = {"planning.manage"};
    rig_.extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
    rig_.extraOverrides.push_back(
        app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({member})));
    rig_.server.on("GET", "/api/v1/customers",
                   LoopbackReply::json(200, R"({"customers": [{"id": "c1", "name": "ACME Béton", "phone": "0555",
                                               "taxId": "99"}, {"id": "c2", "name": ""}]})"));
    host_ = std::make_unique<fw::ui::WindowHost>();
    window_.set_default_size(800, 900);
    window_.add(*host_);
    sheet_ = std::make_unique<app::CustomerSearchSheet>(
        rig_.container(), [](Gtk::Widget&, std::string) { return noCustomer(); }, clock_.timers());
    host_->setContent(*sheet_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
    // The first, unfiltered load is over before a test begins, so the request counts in the tests
    // start at one.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(*sheet_, "customer-row-c1") != nullptr; }));
  }
  void TearDown() override {
    // The window lets go of the host first, and the sheet goes before the host that displays it.
    window_.remove();
    sheet_.reset();
    host_.reset();
  }
  std::vector<std::string> searches() {
    std::vector<std::string> sent;
    for (const auto& r : rig_.requestsTo("GET", "/api/v1/customers")) sent.push_back(r.rawQuery);
    return sent;
  }
  bool addShown() {
    auto* row = fw::ui::findWidget(*sheet_, "customer-add-list");
    return row && row->get_visible();
  }

  DataRig rig_;
  sync_testing::ManualClock clock_;
  Gtk::Window window_;
  std::unique_ptr<fw::ui::WindowHost> host_;
  std::unique_ptr<app::CustomerSearchSheet> sheet_;
};

TEST_F(CustomerSearchTest, ThreeKeysWithinTheDebounceSendOneRequest) {
  EXPECT_EQ(searches(), (std::vector<std::string>{"orgId=org-1&limit=200"}));
  for (const char* typed : {"a", "ac", "acm"}) {
    sheet_->search().setText(typed);
    // The keys fall at 0, 100 and 200 ms and the clock stops at 300 ms, 100 ms after the last.
    // Each key replaces the pending timer instead of adding one, so one is left and nothing more
    // has been sent.
    clock_.advance(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(clock_.pendingCount(), 1u);
  ui_test::pumpPending();
  EXPECT_EQ(searches().size(), 1u);
  // Now 300 ms after the last key: the timer has fired, and the search goes out with the final
  // text alone.
  clock_.advance(std::chrono::milliseconds(200));
  EXPECT_EQ(sheet_->activeQuery(), "acm");
  ASSERT_TRUE(rig_.server.waitForRequests(2));
  EXPECT_EQ(searches().back(), "orgId=org-1&search=acm&limit=200");
}

TEST_F(CustomerSearchTest, ClosingTheSheetDropsThePendingSearch) {
  sheet_->search().setText("x");
  EXPECT_EQ(clock_.pendingCount(), 1u);
  // The host gets other content before the sheet is destroyed, so that it does not go on
  // displaying a widget that is gone.
  window_.remove();
  host_->setContent(*Gtk::manage(new Gtk::Label("gone")));
  sheet_.reset();
  EXPECT_EQ(clock_.pendingCount(), 0u);
  // Well past the pause in typing, so a timer that outlived the sheet would show as a second
  // request.
  clock_.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(searches().size(), 1u);
}

TEST_F(CustomerSearchTest, TheAddRowHidesForALoadedName) {
  struct Case {
    const char* typed;
    bool shown;
    std::string title;
  };
  // Case and extra spaces do not count, É and é included, so "  acme   béton " equals the loaded
  // "ACME Béton". "acme" is just the start of that name, so the row stays. The clock is not moved
  // here: the row follows the typed text, not the delayed search.
  for (const Case& c : std::vector<Case>{{"", true, "New customer"},
                                         {"  acme   béton ", false, ""},
                                         {"ACME BÉTON", false, ""},
                                         {"acme", true, "Add “acme” as a new customer"}}) {
    SCOPED_TRACE(c.typed);
    sheet_->search().setText(c.typed);
    EXPECT_EQ(addShown(), c.shown);
    if (c.shown) EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*sheet_, "customer-add-title")->get_text(), c.title);
  }
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*sheet_, "customer-avatar-c1")->get_text(), "A");
  // A customer with an empty name has no first letter to show.
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*sheet_, "customer-avatar-c2")->get_text(), "?");
  // U+2066 and U+2069 are Unicode's left-to-right isolate and its end; they keep the phone number
  // in order inside right-to-left text.
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*sheet_, "customer-row-c1-subtitle")->get_text(),
            "\u20660555\u2069 · NIF 99");
}
