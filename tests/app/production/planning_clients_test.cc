// The planning customers and one customer's history under Xvfb against a loopback server,
// on a clock of the test's own: one request per pause in typing, the pending one dropped
// with the screen, the cards, the create button by right, the title bar outside the
// planning home only, a create anyway after a possible duplicate; the history's months,
// total, cards that open their delivery note and the call button.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <router/router.h>
#include <ui/find_widget.h>
#include <ui/list_row.h>
#include <ui/window_host.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/data/manual_clock.h"
#include "app/data/shared_data_rig.h"
#include "app/production/lazy_dividers.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "components/url_opener_provider.h"
#include "data/orgs/org_providers.h"
#include "features/production/customer_history_screen.h"
#include "features/production/embedded_section.h"
#include "features/production/lazy_rows.h"
#include "features/production/planning_clients_screen.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/route_table_provider.h"

using namespace shared_data;

namespace {

// The odd ones matter most: an empty name, a name whose first letter carries a vowel mark, a count
// that is not whole, and a customer without id.
const char* const kCustomers = R"({"customers": [
  {"id": "c1", "name": "ACME Béton", "phone": "0555", "taxId": "99", "_count": {"requests": 3}},
  {"id": "c2", "name": ""},
  {"id": "c3", "name": "مُحمد للبناء", "_count": {"requests": 12.7}},
  {"name": "Sans id"}]})";

// The parameters live in the coroutine's frame, which captures of a coroutine lambda would not.
// The fixture's list is filled through the pointer.
fw::Task<bool> openedBy(std::vector<std::string>* opened, std::string url) {
  opened->push_back(std::move(url));
  co_return true;
}

// A test calls join, or openClients which does so itself, then registers the server's answers,
// puts a screen into page_ and shows it. The host displays page_ but the fixture owns it, which
// decides the order of the clean-up.
class PlanningClientsTest : public ::testing::Test {
 protected:
  // To be called once and before the first rig_.container(), since it works by adding overrides
  // that the container is made with.
  void join(std::vector<std::string> permissions) {
    rig_.withoutStore();
    app::OrgMembership member;
    member.orgId = kOrg;
    member.organization.id = kOrg;
    member.permissions = std::move(permissions);
    rig_.extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
    rig_.extraOverrides.push_back(
        app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({member})));
    rig_.extraOverrides.push_back(app::urlOpenerProvider.overrideWithValue(
        app::UrlOpener([this](std::string url) { return openedBy(&opened_, std::move(url)); })));
  }
  void SetUp() override {
    router_.go("/home");
    // Held by pointer, so that TearDown can destroy it while the window still exists.
    host_ = std::make_unique<fw::ui::WindowHost>();
    window_.set_default_size(800, 900);
    window_.add(*host_);
  }
  void TearDown() override {
    while (auto* layer = host_->topModal()) layer->close();
    // With the sheets closed, running work is left to end while the page it may refer to is still
    // alive.
    ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 0; });
    window_.remove();
    // The page goes before the host that shows it, and both after the window has let go of the
    // host.
    page_.reset();
    host_.reset();
  }
  // Shows `page` (managed or owned by the test) in the window.
  void show(Gtk::Widget& page) {
    host_->setContent(page);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }
  // Returns with the list loaded and one request sent, on which the counts in the tests are based.
  app::PlanningClientsScreen& openClients(std::vector<std::string> permissions = {"planning.manage"}) {
    join(std::move(permissions));
    rig_.server.on("GET", "/api/v1/customers", LoopbackReply::json(200, kCustomers));
    page_ = std::make_unique<app::PlanningClientsScreen>(rig_.container(), router_, clock_.timers());
    show(*page_);
    // An EXPECT, because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return found("client-c1") != nullptr; }));
    return static_cast<app::PlanningClientsScreen&>(*page_);
  }
  Gtk::Widget* found(const std::string& name) { return fw::ui::findWidget(*host_, name); }
  // A missing label is told apart from an empty one: tests below expect "" from labels that exist.
  std::string text(const std::string& name) {
    auto* label = fw::ui::findWidgetAs<Gtk::Label>(*host_, name);
    return label ? std::string(label->get_text()) : "<" + name + " missing>";
  }
  // is_visible also asks the parents, so a widget inside a hidden box counts as not shown.
  bool shown(const std::string& name) {
    auto* widget = found(name);
    return widget && widget->is_visible();
  }
  // The raw queries in the order sent, so a test can check which parameters are left out and not
  // just those present.
  std::vector<std::string> searches() {
    std::vector<std::string> sent;
    for (const auto& r : rig_.requestsTo("GET", "/api/v1/customers")) sent.push_back(r.rawQuery);
    return sent;
  }
  std::vector<std::string> months() {
    std::vector<std::string> sent;
    for (const auto& r : rig_.requestsTo("GET", "/api/v1/concrete-requests")) sent.push_back(r.rawQuery);
    return sent;
  }
  // A reference into the router's stack, to be read before the router moves on; the tests call it
  // anew each time.
  const fw::RoutePage& topPage() { return router_.stack().root().back(); }

  // Members are destroyed from the last to the first, so the page and the host go before the
  // window, the router, the clock and the rig that they use.
  DataRig rig_;
  sync_testing::ManualClock clock_;
  std::vector<std::string> opened_;
  fw::Router router_{apptest::labelPages({"/home", "/more/plan/trip/:tripId/note"}, "/home")};
  Gtk::Window window_;
  std::unique_ptr<fw::ui::WindowHost> host_;
  std::unique_ptr<Gtk::Widget> page_;
};

}  // namespace

TEST_F(PlanningClientsTest, TheSearchWaitsForAPauseOf350Ms) {
  app::PlanningClientsScreen& screen = openClients();
  // Without a typed text the "search" parameter is left out, not sent empty.
  EXPECT_EQ(searches(), (std::vector<std::string>{"orgId=org-1&limit=200"}));
  screen.search().setText("a");
  screen.search().setText("ab");
  clock_.advance(std::chrono::milliseconds(200));
  // Each key starts the delay again. This one comes 200 ms after the others, so at 349 ms more,
  // 549 ms after the first key, there must still be one request.
  screen.search().setText("abc");
  clock_.advance(std::chrono::milliseconds(349));
  // Lets a request sent too early reach the server, so that the count below would show it.
  ui_test::pumpPending();
  EXPECT_EQ(searches().size(), 1u);
  clock_.advance(std::chrono::milliseconds(1));
  // The query changes as soon as the timer fires, before the server has answered.
  EXPECT_EQ(screen.query(), "abc");
  // Two in all: the first load and this search. "a" and "ab" were never asked for.
  ASSERT_TRUE(rig_.server.waitForRequests(2));
  EXPECT_EQ(searches().back(), "orgId=org-1&search=abc&limit=200");
  struct Case {
    const char* typed;
    const char* query;
  };
  // The text is trimmed before it is sent: spaces alone search for nothing and ask for the whole
  // list, and " ab " asks for "ab".
  for (const Case& c :
       std::vector<Case>{{"   ", "orgId=org-1&limit=200"}, {" ab ", "orgId=org-1&search=ab&limit=200"}}) {
    SCOPED_TRACE(c.typed);
    // Counted for each case, so that the wait ends with this case's own request and not an earlier
    // one.
    const std::size_t before = searches().size();
    screen.search().setText(c.typed);
    clock_.advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(ui_test::pumpUntil([&] { return searches().size() == before + 1; }));
    EXPECT_EQ(searches().back(), c.query);
  }
}

TEST_F(PlanningClientsTest, ClosingTheScreenDropsThePendingSearch) {
  app::PlanningClientsScreen& screen = openClients();
  screen.search().setText("x");
  // The delay is running. Without this check the zero below would prove nothing.
  EXPECT_EQ(clock_.pendingCount(), 1u);
  // The host gets other content first, so that it no longer shows the page when the page is
  // destroyed.
  host_->setContent(*Gtk::manage(new Gtk::Label("gone")));
  page_.reset();
  EXPECT_EQ(clock_.pendingCount(), 0u);
  // Well past the 350 ms: a timer that outlived the screen would fire here and send a second
  // request.
  clock_.advance(std::chrono::milliseconds(500));
  ui_test::pumpPending();
  EXPECT_EQ(searches().size(), 1u);
}

TEST_F(PlanningClientsTest, TheCards) {
  openClients();
  struct Case {
    const char* id;
    const char* avatar;
    const char* subtitle;
    const char* orders;
  };
  // The avatar is the first letter with its vowel mark, or "?" without a name. The subtitle joins
  // the phone and the tax number and is empty without them; the isolates around the phone keep its
  // digits in order beside Arabic text. A count of 12.7 is cut to 12 and a missing one is 0.
  for (const Case& c : std::vector<Case>{{"c1", "A", "\u20660555\u2069 · NIF 99", "3 orders"},
                                         {"c2", "?", "", "0 orders"},
                                         {"c3", "مُ", "", "12 orders"},
                                         {"", "S", "", "0 orders"}}) {
    SCOPED_TRACE(c.id);
    // For the customer without id the key is just "client-".
    const std::string key = std::string("client-") + c.id;
    EXPECT_EQ(text(key + "-avatar"), c.avatar);
    EXPECT_EQ(text(key + "-subtitle"), c.subtitle);
    EXPECT_EQ(text(key + "-orders"), c.orders);
  }
  EXPECT_EQ(text("client-c1-title"), "ACME Béton");
  // A customer without id opens no history; one with an id opens it as a page of its own.
  static_cast<Gtk::Widget*>(found("client-"))->activate();
  ui_test::pumpPending();
  // The page on top is still "/home", so the press opened nothing.
  EXPECT_EQ(topPage().kind, fw::RoutePage::Kind::page);
  found("client-c1")->activate();
  ui_test::pumpPending();
  ASSERT_EQ(topPage().kind, fw::RoutePage::Kind::detached);
  // Registered before the page is built, as the history asks for its month by itself.
  rig_.server.on("GET", "/api/v1/concrete-requests", LoopbackReply::json(200, R"({"requests": [], "trips": []})"));
  // The router only keeps the builder of a detached page. The test runs it to see which screen the
  // card leads to, and owns the result.
  std::unique_ptr<Gtk::Widget> history(topPage().builder(router_, topPage().match));
  auto* screen = dynamic_cast<app::CustomerHistoryScreen*>(history.get());
  ASSERT_NE(screen, nullptr);
  // Searched from the screen, which is not inside the host.
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*screen, "customer-history-bar-title")->get_text(), "ACME Béton");
  // The list's request and the month's.
  ASSERT_TRUE(rig_.server.waitForRequests(2));
  // The "&" closes the id, so "c10" would not pass for "c1".
  EXPECT_NE(months().at(0).find("customerId=c1&"), std::string::npos);
  history.reset();
  ui_test::pumpPending();
}

TEST_F(PlanningClientsTest, TheNewCustomerButtonFollowsTheRight) {
  struct Case {
    std::vector<std::string> permissions;
    bool shown;
  };
  // Either of the two rights is enough to create a customer; reading the planning is not.
  for (const Case& c : std::vector<Case>{
           {{"planning.read"}, false}, {{"concrete.requests.create"}, true}, {{"planning.manage"}, true}}) {
    SCOPED_TRACE(testing::PrintToString(c.permissions));
    // The permissions are fixed once the container exists, so each case gets a rig of its own and
    // leaves the fixture's alone.
    DataRig rig;
    rig.withoutStore();
    app::OrgMembership member;
    member.orgId = kOrg;
    member.organization.id = kOrg;
    member.permissions = c.permissions;
    rig.extraOverrides.push_back(
        app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({member})));
    rig.server.on("GET", "/api/v1/customers", LoopbackReply::json(200, kCustomers));
    app::PlanningClientsScreen screen(rig.container(), router_, clock_.timers());
    screen.show();
    // The screen stands in no window here, so the button's own flag is read.
    EXPECT_EQ(fw::ui::findWidget(screen, "planning-clients-new")->get_visible(), c.shown);
    // Waits for the list, so that the screen is not destroyed in the middle of its first load.
    ui_test::pumpUntil([&] { return fw::ui::findWidget(screen, "client-c1") != nullptr; });
  }
}

TEST_F(PlanningClientsTest, NoTitleBarInsideThePlanningHome) {
  join({});
  rig_.server.on("GET", "/api/v1/customers", LoopbackReply::json(200, R"({"customers": []})"));
  // The screen is told nothing about where it stands; being inside this section is the one
  // difference from the second half of the test.
  auto section = std::make_unique<app::EmbeddedSection>();
  auto* screen = Gtk::make_managed<app::PlanningClientsScreen>(rig_.container(), router_, clock_.timers());
  section->add(*screen);
  // page_ owns the section, and the section its managed screen.
  page_ = std::move(section);
  show(*page_);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return found("planning-clients-none") != nullptr; }));
  EXPECT_FALSE(shown("planning-clients-bar"));
  EXPECT_EQ(text("planning-clients-none"), "No customer found.");
  // Destroying the section takes its screen along, so the names looked up next belong to the
  // second screen.
  page_.reset();
  // This one is managed and handed to the host, so page_ stays empty.
  auto* alone = Gtk::make_managed<app::PlanningClientsScreen>(rig_.container(), router_, clock_.timers());
  show(*alone);
  EXPECT_TRUE(shown("planning-clients-bar"));
  EXPECT_EQ(text("planning-clients-bar-title"), "Customers & BL history");
}

TEST_F(PlanningClientsTest, AFailedLoadRetriesTheCurrentSearch) {
  join({});
  // The handler reads the flag at each request, so the same route can fail first and answer later.
  bool failing = true;
  rig_.server.on("GET", "/api/v1/customers", [&failing](const RecordedRequest&) {
    return failing ? LoopbackReply::json(500, "{}") : LoopbackReply::json(200, kCustomers);
  });
  page_ = std::make_unique<app::PlanningClientsScreen>(rig_.container(), router_, clock_.timers());
  show(*page_);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return found("load-failed-retry") != nullptr; }));
  // Set before the press, as the retry sends its request at once or soon after.
  failing = false;
  fw::ui::findWidgetAs<Gtk::Button>(*host_, "load-failed-retry")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return found("client-c1") != nullptr; }));
  // The same query twice: the retry repeats the search as it stands, and nothing else asked in
  // between.
  EXPECT_EQ(searches(), (std::vector<std::string>{"orgId=org-1&limit=200", "orgId=org-1&limit=200"}));
}

TEST_F(PlanningClientsTest, APossibleDuplicateCreatedAnywayReloadsTheList) {
  openClients();
  rig_.server.on("POST", "/api/v1/customers", [](const RecordedRequest& request) {
    // The presence of the key decides, so a second request sent without the confirmation would be
    // refused again.
    if (Json::parse(request.body).contains("confirmDuplicate"))
      return LoopbackReply::json(201, R"({"customer": {"id": "n1"}})");
    return LoopbackReply::json(409, R"({"error": "possible_duplicate", "matches": [{"id": "c1", "label": "ACME"}]})");
  });
  fw::ui::findWidgetAs<Gtk::Button>(*host_, "planning-clients-new")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return found("customer-create-dialog") != nullptr; }));
  fw::ui::findWidgetAs<fw::ui::TextField>(*host_, "prod-client-name")->setText("ACME SARL");
  // Looked up inside the dialog, since a name as plain as "save" could be found elsewhere in the
  // host.
  fw::ui::findWidgetAs<Gtk::Button>(*found("customer-create-dialog"), "save")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return found("customer-create-anyway") != nullptr; }));
  fw::ui::findWidgetAs<Gtk::Button>(*host_, "customer-create-anyway")->clicked();
  // The first attempt, refused with 409, and the one sent by "create anyway".
  ASSERT_TRUE(ui_test::pumpUntil([&] { return rig_.requestsTo("POST", "/api/v1/customers").size() == 2; }));
  // The list is not patched with the new customer but asked for again.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return searches().size() >= 2; }));
  ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 0; });
  EXPECT_EQ(searches().back(), "orgId=org-1&limit=200");
  EXPECT_EQ(host_->topModal(), nullptr);
}

namespace {

// Three trips, of which two count. The cancelled one has a note number, so a screen that chose by
// the number instead of the status would be caught.
const char* const kMonth = R"({
  "requests": [{"id": "r1", "deliveryDate": "2025-12-04", "mix": {"code": "B25"},
                "constructionSite": {"name": "Tour B"}}],
  "trips": [
    {"id": "t1", "requestId": "r1", "status": "delivered", "deliveredVolumeM3": 7.5, "deliveryNoteNumber": "BL-7",
     "vehicle": {"name": "Toupie 1"}},
    {"id": "t2", "requestId": "r1", "status": "planned", "plannedVolumeM3": 8},
    {"id": "t3", "requestId": "r1", "status": "cancelled", "plannedVolumeM3": 8, "deliveryNoteNumber": "BL-8"}]})";

}  // namespace

TEST_F(PlanningClientsTest, TheHistoryOfAMonth) {
  join({});
  std::vector<std::string> notesOpened;
  app::RouteTable table;
  table.deliveryNotePage = [&notesOpened](fw::ProviderContainer&, std::string tripId) -> fw::PageBuilder {
    notesOpened.push_back(tripId);
    return [tripId](fw::Router&, const fw::RouteMatch&) -> Gtk::Widget* {
      return Gtk::make_managed<Gtk::Label>("note " + tripId);
    };
  };
  // Added before the container is first asked for, when the screen is made below.
  rig_.extraOverrides.push_back(app::routeTableProvider.overrideWithValue(table));
  rig_.extraOverrides.push_back(app::routeAccessProvider.overrideWithValue(
      app::RouteAccess{app::AuthStatus::authenticated, true, true, true, {"planning.read"}}));
  // December has loads, February fails and any other month is empty, so walking the months meets
  // the three states of the screen.
  rig_.server.on("GET", "/api/v1/concrete-requests", [](const RecordedRequest& request) {
    if (request.rawQuery.find("from=2025-12-01") != std::string::npos) return LoopbackReply::json(200, kMonth);
    if (request.rawQuery.find("from=2026-02-01") != std::string::npos) return LoopbackReply::json(500, "{}");
    return LoopbackReply::json(200, R"({"requests": [], "trips": []})");
  });
  app::PlantCustomer customer{"c1", "ACME Béton", 3, "99", "+213555123456"};
  page_ =
      std::make_unique<app::CustomerHistoryScreen>(rig_.container(), router_, customer, app::HistoryMonth{2025, 12});
  show(*page_);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return found("customer-history-total") != nullptr; }));
  EXPECT_EQ(text("customer-history-month"), "2025-12");
  // 7.5 delivered and 8 planned make 15.5; the planned trip counts as a note although it has no
  // number yet.
  EXPECT_EQ(text("customer-history-total"), "Total: 2 delivery notes · 15.5 m³");
  EXPECT_EQ(text("history-note-0-title"), "BL-7");
  EXPECT_EQ(text("history-note-0-subtitle"), "04/12/2025 · B25 · Tour B · Toupie 1")
      << "the day as every screen writes it";
  EXPECT_EQ(text("history-note-0-volume"), "7.5 m³");
  // The planned trip: a dash stands for the missing number.
  EXPECT_EQ(text("history-note-1-title"), "—");
  // The cancelled trip gets no card.
  EXPECT_EQ(found("history-note-2"), nullptr);
  // A trip without number does not react; one with a number opens its delivery note.
  found("history-note-1")->activate();
  ui_test::pumpPending();
  EXPECT_TRUE(notesOpened.empty());
  // Above this page, which stays below it for Back.
  found("history-note-0")->activate();
  ui_test::pumpPending();
  // The page is asked for by the trip's id, not by "BL-7". One entry also shows that the press on
  // the other card asked for nothing.
  EXPECT_EQ(notesOpened, (std::vector<std::string>{"t1"}));
  ASSERT_EQ(router_.stack().root().back().kind, fw::RoutePage::Kind::detached);
  EXPECT_EQ(router_.stack().root().back().match.path(), "/more/plan/trip/t1/note");
  // A detached page lies on the stack without changing the router's location.
  EXPECT_EQ(router_.location().path(), "/home");

  // The call button hands the number's tel: link to the desktop.
  fw::ui::findWidgetAs<Gtk::Button>(*host_, "customer-history-call")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !opened_.empty(); }));
  // The leading "+" is kept in the link.
  EXPECT_EQ(opened_, (std::vector<std::string>{"tel:+213555123456"}));

  // December goes to January of the next year and back; there is no limit either way.
  struct Step {
    const char* button;
    const char* month;
    const char* shows;
  };
  // The way back passes through January again, after the failed month, so a failure must not block
  // the buttons or stay on screen.
  for (const Step& step : std::vector<Step>{{"customer-history-next", "2026-01", "customer-history-empty"},
                                            {"customer-history-next", "2026-02", "load-failed"},
                                            {"customer-history-previous", "2026-01", "customer-history-empty"},
                                            {"customer-history-previous", "2025-12", "customer-history-total"}}) {
    SCOPED_TRACE(step.month);
    fw::ui::findWidgetAs<Gtk::Button>(*host_, step.button)->clicked();
    // Checked without a wait: the month changes with the press, while its content comes with the
    // answer.
    EXPECT_EQ(text("customer-history-month"), step.month);
    ASSERT_TRUE(ui_test::pumpUntil([&] { return found(step.shows) != nullptr; }));
  }
  const std::vector<std::string> asked = months();
  // The first three are certain. Whether the two steps back ask again or use what is already there
  // is left open.
  ASSERT_GE(asked.size(), 3u);
  // The range runs from the first to the last day of the month, both included: 31 days in December
  // and January, 28 in February 2026.
  EXPECT_EQ(asked[0], "orgId=org-1&customerId=c1&from=2025-12-01&to=2025-12-31&limit=500");
  EXPECT_EQ(asked[1], "orgId=org-1&customerId=c1&from=2026-01-01&to=2026-01-31&limit=500");
  EXPECT_EQ(asked[2], "orgId=org-1&customerId=c1&from=2026-02-01&to=2026-02-28&limit=500");
}

TEST_F(PlanningClientsTest, TheIdentityLineShowsWhatTheCustomerHas) {
  join({});
  rig_.server.on("GET", "/api/v1/concrete-requests", LoopbackReply::json(200, R"({"requests": [], "trips": []})"));
  struct Case {
    std::optional<std::string> taxId, phone;
    bool line, call;
    const char* text;
  };
  // The line needs at least one of the two, the call button needs the phone. The separator appears
  // when both are there.
  for (const Case& c : std::vector<Case>{{std::nullopt, std::nullopt, false, false, ""},
                                         {"99", std::nullopt, true, false, "NIF 99"},
                                         {"99", "0555", true, true, "\u20660555\u2069 · NIF 99"}}) {
    SCOPED_TRACE(c.text);
    page_ = std::make_unique<app::CustomerHistoryScreen>(
        rig_.container(), router_, app::PlantCustomer{"c1", "ACME", 0, c.taxId, c.phone}, app::HistoryMonth{2025, 3});
    show(*page_);
    EXPECT_EQ(shown("customer-history-identity"), c.line);
    EXPECT_EQ(shown("customer-history-call"), c.call);
    if (c.line) {
      auto* identity = found("customer-history-identity");
      std::string said;
      // The box may hold icons beside the text. They are left out by their own type, because the
      // cast to a label alone might let them through.
      for (Gtk::Widget* child : static_cast<Gtk::Box*>(identity)->get_children())
        if (auto* label = dynamic_cast<Gtk::Label*>(child); label && !dynamic_cast<fw::ui::Icon*>(child))
          said = label->get_text();
      EXPECT_EQ(said, c.text);
    }
    // The empty month means that the load has ended, so the page can go.
    ui_test::pumpUntil([&] { return found("customer-history-empty") != nullptr; });
    // The next case reuses page_, so the host is given something else to show before the page is
    // destroyed.
    host_->setContent(*Gtk::manage(new Gtk::Label("next")));
    page_.reset();
  }
}

namespace {

// Runs the frames of a lazy list of `count` rows until it has made all it wants for now:
// every row, or rows that reach more than a page past the view, with no more to come.
bool settle(app::LazyRows& rows, std::size_t count) {
  // The view ends at value + page, so this asks for more than one further page below it. With a
  // page of 300 at the top, rows up to 700 are enough (600 < 700), rows up to 600 are not.
  const auto farFromTheEnd = [&] {
    const auto view = rows.get_vadjustment();
    return view->get_value() + 2 * view->get_page_size() < view->get_upper();
  };
  for (int round = 0; round < 50; ++round) {
    // Neither all rows nor enough of them within the wait: the list is stuck.
    if (!ui_test::pumpUntil([&] { return rows.built() == count || farFromTheEnd(); })) return false;
    const std::size_t built = rows.built();
    // The condition is never true, so this just runs frames for 150 ms. If the count has not moved
    // by then, the list has settled; otherwise another round follows.
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(150));
    if (rows.built() == built) return true;
  }
  // Still growing after 50 rounds.
  return false;
}

}  // namespace

TEST(LazyRows, RowsAreBuiltAsTheyComeIntoView) {
  Gtk::Window window;
  window.set_default_size(400, 300);
  // Counts the calls of the row maker. Equal to built(), it shows that no row was made twice or
  // made and dropped.
  std::size_t asked = 0;
  app::LazyRows rows("lazy", 100, [&asked](std::size_t index) {
    ++asked;
    return Gtk::make_managed<fw::ui::ListRow>("lazy-" + std::to_string(index), "Row " + std::to_string(index));
  });
  window.add(rows);
  ASSERT_TRUE(ui_test::showAndWait(window));
  // The first screenful comes at once, the rest of its batches over the next frames, until
  // the view is more than a page from the end of the rows made.
  ASSERT_TRUE(settle(rows, 100));
  EXPECT_GE(rows.built(), app::LazyRows::kBatch);
  // A list that made all its rows at once would fail here.
  EXPECT_LT(rows.built(), 100u);
  EXPECT_EQ(asked, rows.built());
  // Rows are numbered from 0, so the name with the number built() is the first one not yet made.
  EXPECT_EQ(fw::ui::findWidget(rows, "lazy-" + std::to_string(rows.built())), nullptr);
  // Scrolled to the end again and again, the list grows a batch at a time up to the last row.
  for (int scrolls = 0; scrolls < 10 && rows.built() < 100; ++scrolls) {
    const auto adjustment = rows.get_vadjustment();
    const std::size_t before = rows.built();
    // The height before the scroll, against which the new rows are measured.
    const double upper = adjustment->get_upper();
    // The lowest position is the full height less one page.
    adjustment->set_value(upper - adjustment->get_page_size());
    // A batch is made a few rows a frame: its last row comes some frames after the scroll.
    ASSERT_TRUE(
        ui_test::pumpUntil([&] { return rows.built() >= std::min<std::size_t>(100, before + app::LazyRows::kBatch); }));
    // The new rows laid out, the list is longer than the view again.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return adjustment->get_upper() > upper; }));
  }
  // The loop also ends after ten scrolls, so the full count is checked here.
  EXPECT_EQ(rows.built(), 100u);
  EXPECT_EQ(asked, 100u);
  EXPECT_NE(fw::ui::findWidget(rows, "lazy-99"), nullptr);
  window.remove();
}

TEST(LazyRows, DividersStandBetweenEveryTwoBuiltRowsOnlyWhenAsked) {
  struct Case {
    const char* name;
    bool divided;
    std::size_t count;
  };
  // The 45 rows are meant to need scrolling, which tries the dividers across batches too. The
  // single row has no neighbour and so no divider, even when asked.
  for (const Case& c : {Case{"undivided", false, 45}, Case{"divided", true, 45}, Case{"one row", true, 1}}) {
    SCOPED_TRACE(c.name);
    Gtk::Window window;
    window.set_default_size(400, 300);
    app::LazyRows rows("lazy", c.count, [](std::size_t index) {
      return Gtk::make_managed<fw::ui::ListRow>("lazy-" + std::to_string(index), "Row " + std::to_string(index));
    });
    // Asked for before the window is shown, so before the rows are laid out.
    if (c.divided) rows.divideRows();
    window.add(rows);
    ASSERT_TRUE(ui_test::showAndWait(window));
    ASSERT_TRUE(settle(rows, c.count));
    // A function, as the count grows with each scroll. n rows have n - 1 gaps: 44 for 45 rows, 0
    // for one. The cast comes first, to subtract in signed numbers and match the -1 that
    // shownDividers gives for a wrong list.
    const auto expected = [&] { return c.divided ? static_cast<int>(rows.built()) - 1 : 0; };
    // With one row the list cannot reach a full batch, hence the smaller of the two.
    ASSERT_GE(rows.built(), std::min(c.count, app::LazyRows::kBatch));
    EXPECT_EQ(production_test::shownDividers(rows, "lazy"), expected());
    // The rows of the next batch are divided from the last built one and from each other.
    // A frame builds rows for a bounded time, so a loaded machine may need more scrolls.
    for (int scrolls = 0; scrolls < 60 && rows.built() < c.count; ++scrolls) {
      const std::size_t before = rows.built();
      const auto adjustment = rows.get_vadjustment();
      adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
      // Any growth is enough for this scroll; the loop goes on until all rows are there.
      ASSERT_TRUE(ui_test::pumpUntil([&] { return rows.built() > before; }));
      ui_test::pumpPending();
    }
    // An ASSERT, as the last check is about the dividers of the complete list.
    ASSERT_EQ(rows.built(), c.count);
    EXPECT_EQ(production_test::shownDividers(rows, "lazy"), expected());
    window.remove();
  }
}
