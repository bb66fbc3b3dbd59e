// The missions list and the sheet of a new mission under Xvfb against a loopback server:
// who gets the create button, the query that the chips and the search send, paging and
// the pull back to one page, the empty views, and the create bodies, dates and guards.
#include <async/spawn.h>
#include <gtest/gtest.h>

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/spinbutton.h>
#include <gtkmm/textview.h>
#include <router/router.h>
#include <ui/chip.h>
#include <ui/window_host.h>
#include <atomic>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sites/site_providers.h"
#include "features/missions/mission_clock.h"
#include "features/missions/mission_create_sheet.h"
#include "features/missions/missions_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;

// Runs the real missions screen and its create sheet in a window, with organisation, right,
// language and fleet lists fixed by provider overrides and the mission requests answered by a
// loopback server. Apart from the pure date check, each test builds a rig, sets the server's
// replies, calls open(), then acts on widgets found by name. Results are read from what shows,
// from the screen's own request state and from the requests the server recorded. Replies arrive
// while the main loop runs, so a test waits for a visible effect before it reads them.
const char* const kListPath = "/api/v1/missions";

// The one driver shares the id "d2" with the readiness reply in the rig's constructor, so choosing
// this driver is what brings up the override question. There is no co_await: the list comes
// without a request to the server.
fw::Task<std::vector<app::Driver>> blockedDriverList() {
  app::Driver d;
  d.id = "d2";
  d.name = "Lina";
  co_return std::vector<app::Driver>{d};
}
// Empty lists for the other overridden providers, which leaves d2 as the only record they supply.
fw::Task<std::vector<app::ApiVehicle>> noVehicles() { co_return std::vector<app::ApiVehicle>{}; }
fw::Task<std::vector<app::CompanySite>> noCompany() { co_return std::vector<app::CompanySite>{}; }
fw::Task<std::vector<app::ConstructionSite>> noConstruction() { co_return std::vector<app::ConstructionSite>{}; }

// Ids run from `from` to `from + count - 1`: missionsPage(101, 5) holds m101 to m105. `from` must
// carry on where the page before ended, or two cards would share a name.
std::string missionsPage(int from, int count) {
  Json list = Json::array();
  // A braced list of pairs that each start with a string becomes a JSON object, not an array; the
  // same holds for the wrapper returned below.
  for (int i = from; i < from + count; ++i)
    list.push_back(Json{{"id", "m" + std::to_string(i)}, {"missionNumber", "MSN-" + std::to_string(i)}});
  return Json{{"missions", list}}.dump();
}

class MissionsRig : public ui_test::PageWindow {
 public:
  // No `orgId` means a user without an organisation, and `manager` is the right to create
  // missions. The overrides are all collected here, before open() asks the harness for its
  // container. Without `now` the clock provider is left as it is.
  MissionsRig(std::optional<std::string> orgId, bool manager, std::optional<Glib::DateTime> now = std::nullopt) {
    h.storeTokens();
    auto& o = h.extraOverrides;
    // The date is captured by value, so the clock outlives the constructor's argument and gives
    // the same instant at each call.
    if (now) o.push_back(app::missionClockProvider.overrideWithValue(app::MissionClock([at = *now] { return at; })));
    o.push_back(app::localeProvider.overrideWithValue("en"));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::move(orgId)));
    o.push_back(app::canManageMissionsProvider.overrideWithValue(manager));
    // These overrides ignore the organisation they are asked for: each one gets the same list.
    o.push_back(
        app::vehiclesProvider.overrideWith([](fw::Ref&, const std::optional<std::string>&) { return noVehicles(); }));
    o.push_back(app::driversProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>&) { return blockedDriverList(); }));
    o.push_back(app::companySitesProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>&) { return noCompany(); }));
    o.push_back(app::constructionSitesProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>&) { return noConstruction(); }));
    // One reason against d2 together with `canOverride` lets a save with that driver go on once a
    // reason is given.
    h.server.on(
        "GET", "/api/v1/fleet/dispatch-readiness",
        LoopbackReply::json(200, R"({"drivers": {"d2": [{"code": "driver_medically_unfit"}]}, "canOverride": true})"));
    router = std::make_unique<fw::Router>(apptest::labelPages({"/missions"}, "/missions"));
  }
  // The screen was built on references to the harness's container and the router, so the window is
  // closed here, before those members are destroyed. The loop counts on close() taking a layer off
  // topModal() at once, as nothing pumps the main loop inside it.
  ~MissionsRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpPending();
    close();
  }

  // Set the server's replies before this call, since the screen may ask for its first page as soon
  // as it shows.
  app::MissionsScreen& open() {
    screen = Gtk::make_managed<app::MissionsScreen>(h.container(), *router);
    return show(*screen, 900, 1200);
  }

  // Raw queries of the list requests in the order recorded, other paths left out. Calling back()
  // on the result needs at least one request to have been made.
  std::vector<std::string> listQueries() {
    std::vector<std::string> queries;
    for (const auto& r : h.server.requests())
      if (r.method == "GET" && r.path == kListPath) queries.push_back(r.rawQuery);
    return queries;
  }

  // Checks that the button shows and is sensitive because clicked() emits the signal by itself and
  // would reach the handler of a disabled button too. The pump runs what is pending but does not
  // wait for a reply; callers wait for the effect they expect.
  bool press(const std::string& name) {
    if (!waitShown(name)) return false;
    auto* button = findAs<Gtk::Button>(name);
    if (!button || !button->get_sensitive()) return false;
    button->clicked();
    ui_test::pumpPending();
    return true;
  }

  // Declared before the router so that it is destroyed after it.
  apptest::AuthHarness h;
  std::unique_ptr<fw::Router> router;
  // Not owned: the widget is managed by its parent. Null until open() has run.
  app::MissionsScreen* screen = nullptr;
};

// 100 missions on page 1, 5 on page 2.
void serveTwoPages(MissionsRig& rig) {
  rig.h.server.on("GET", kListPath, [](const testsupport::RecordedRequest& r) {
    // Any query without page=2 gets the first hundred, filters included, so tests with a chip or a
    // search check the query sent and not which missions come back.
    const bool second = r.queryValue("page") == "2";
    return LoopbackReply::json(200, second ? missionsPage(101, 5) : missionsPage(1, 100));
  });
}

}  // namespace

// Each rig lacks one of the two conditions: the first has the right but no organisation, the
// second an organisation but no right. The first sets no list reply because no list request may be
// sent.
TEST(MissionsScreen, TheCreateButtonNeedsTheRightAndAnOrganisation) {
  MissionsRig noOrg(std::nullopt, true);
  noOrg.open();
  EXPECT_TRUE(noOrg.waitShown("live-empty-message"));
  EXPECT_FALSE(noOrg.shows("missions-create"));
  EXPECT_TRUE(noOrg.listQueries().empty());

  MissionsRig reader("org-1", false);
  reader.h.server.on("GET", kListPath, LoopbackReply::json(200, missionsPage(1, 2)));
  reader.open();
  EXPECT_TRUE(reader.waitShown("mission-card-m1"));
  EXPECT_FALSE(reader.shows("missions-create"));
}

TEST(MissionsScreen, ChipsSearchAndPages) {
  MissionsRig rig("org-1", true);
  serveTwoPages(rig);
  rig.open();
  ASSERT_TRUE(rig.waitShown("mission-card-m100"));
  EXPECT_TRUE(rig.shows("missions-create"));
  EXPECT_TRUE(rig.waitShown("load-more")) << "a full first page offers more";

  ASSERT_TRUE(rig.press("load-more"));
  ASSERT_TRUE(rig.waitShown("mission-card-m105"));
  EXPECT_TRUE(rig.shows("mission-card-m1")) << "both pages together";
  EXPECT_EQ(rig.listQueries().back(), "orgId=org-1&limit=100&page=2");

  // Two pages are loaded at this point, yet the query expected next has no page parameter: a new
  // filter starts again from the first page. The whole string is compared, so the order of the
  // parameters counts too.
  rig.findAs<fw::ui::Chip>("missions-chip-completed")->clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.listQueries().back() == "orgId=org-1&limit=100&status=completed"; }));
  rig.findAs<fw::ui::Chip>("missions-chip-all")->clicked();
  ASSERT_TRUE(rig.waitShown("mission-card-m1")) << "the unfiltered list again";
  EXPECT_EQ(rig.screen->request().filter.status, std::nullopt);
  // "All" is the absence of a status, so no query may carry an empty one ahead of another
  // parameter.
  for (const std::string& query : rig.listQueries()) EXPECT_EQ(query.find("status=&"), std::string::npos);

  const std::size_t asked = rig.listQueries().size();
  // The blanks around the text are dropped before it is sent, as the query expected below shows.
  rig.screen->searchField().set_text("  MSN-7 ");
  ui_test::pumpPending();
  EXPECT_EQ(rig.listQueries().size(), asked) << "typing alone sends nothing";
  rig.screen->searchField().activate();
  ASSERT_TRUE(rig.waitFor([&] { return rig.listQueries().back() == "orgId=org-1&limit=100&search=MSN-7"; }));
  rig.screen->searchField().set_text("   ");
  rig.screen->searchField().activate();
  ui_test::pumpPending();
  EXPECT_EQ(rig.screen->request().filter.search, std::nullopt) << "blanks are no search";
}

TEST(MissionsScreen, AFailedFirstPageOffersItsRetryAndAShortPageEndsTheList) {
  MissionsRig rig("org-1", true);
  // Atomic, so the count holds even if the server runs the handler on another thread.
  std::atomic<int> asked{0};
  rig.h.server.on("GET", kListPath, [&asked](const testsupport::RecordedRequest&) {
    return ++asked == 1 ? LoopbackReply::json(500, "{}") : LoopbackReply::json(200, missionsPage(1, 99));
  });
  rig.open();
  ASSERT_TRUE(rig.waitShown("live-error"));
  ASSERT_TRUE(rig.press("live-error-action"));
  ASSERT_TRUE(rig.waitShown("mission-card-m99"));
  // Lets pending work run first, so that a button added late would be seen by the check that none
  // shows.
  ui_test::pumpPending();
  EXPECT_FALSE(rig.shows("load-more")) << "99 missions are the whole list";
  // One failed request and one retry: nothing was retried unasked, and no second page was fetched.
  EXPECT_EQ(asked.load(), 2);
}

TEST(MissionsScreen, TheClearIconFollowsTheTyping) {
  MissionsRig rig("org-1", true);
  rig.h.server.on("GET", kListPath, LoopbackReply::json(200, missionsPage(1, 2)));
  rig.open();
  ASSERT_TRUE(rig.waitShown("mission-card-m1"));
  Gtk::Entry& search = rig.screen->searchField();
  // gtkmm gives an empty name when the entry has no icon.
  EXPECT_EQ(search.get_icon_name(Gtk::ENTRY_ICON_SECONDARY), "");
  search.set_text("MSN");
  ui_test::pumpPending();
  EXPECT_EQ(search.get_icon_name(Gtk::ENTRY_ICON_SECONDARY), "edit-clear-symbolic") << "before any Enter";
  search.set_text("");
  ui_test::pumpPending();
  EXPECT_EQ(search.get_icon_name(Gtk::ENTRY_ICON_SECONDARY), "");
}

TEST(MissionsScreen, AnEmptyFilteredListOffersToShowAll) {
  MissionsRig rig("org-1", true);
  // The reply is empty whatever the filter, so the show-all button can only come from the chip
  // being set.
  rig.h.server.on("GET", kListPath, LoopbackReply::json(200, R"({"missions": []})"));
  rig.open();
  ASSERT_TRUE(rig.waitShown("live-empty-message"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("live-empty-message")->get_text(), "No missions in this organization.");
  rig.findAs<fw::ui::Chip>("missions-chip-draft")->clicked();
  ASSERT_TRUE(rig.waitShown("missions-show-all"));
  ASSERT_TRUE(rig.press("missions-show-all"));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.shows("missions-show-all"); }));
  EXPECT_EQ(rig.screen->request().filter.status, std::nullopt);
  EXPECT_TRUE(rig.findAs<fw::ui::Chip>("missions-chip-all")->get_active());
}

TEST(MissionCreateSheet, APickedStartMovesAnEndThatIsNotAfterIt) {
  struct Case {
    int startHour;
    std::optional<int> endHour;
    int expectedEnd;
  };
  // With no end, 9 gives 11, two hours after the start. An end at 10 before a start at 12 moves to
  // 14, and one equal to the start, 10 and 10, moves to 12. An end already later, 8 and 10, stays.
  // The hours keep clear of midnight because only the hour is compared.
  for (const Case& c : std::vector<Case>{{9, std::nullopt, 11}, {12, 10, 14}, {8, 10, 10}, {10, 10, 12}}) {
    SCOPED_TRACE(c.startHour);
    const Glib::DateTime start = Glib::DateTime::create_local(2026, 3, 14, c.startHour, 0, 0);
    std::optional<Glib::DateTime> end;
    if (c.endHour) end = Glib::DateTime::create_local(2026, 3, 14, *c.endHour, 0, 0);
    EXPECT_EQ(app::MissionCreateSheet::endForPickedStart(start, end).get_hour(), c.expectedEnd);
  }
}

TEST(MissionCreateSheet, BodiesRefusalsAndTheGate) {
  MissionsRig rig("org-1", true);
  rig.h.server.on("GET", kListPath, LoopbackReply::json(200, R"({"missions": []})"));
  rig.h.server.on("POST", kListPath, LoopbackReply::json(201, R"({"mission": {"id": "new"}})"));
  rig.open();
  auto posted = [&] {
    std::vector<std::string> bodies;
    for (const auto& r : rig.h.server.requests())
      if (r.method == "POST" && r.path == kListPath) bodies.push_back(r.body);
    return bodies;
  };

  ASSERT_TRUE(rig.press("missions-create"));
  auto* save = rig.findAs<Gtk::Button>("mission-create-save");
  ASSERT_NE(save, nullptr);
  // Clicked directly and not through press(), which would pump the main loop in between and could
  // let the first save finish before the second.
  save->clicked();
  save->clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
  ASSERT_EQ(posted().size(), 1u) << "two quick saves send one request";
  // Fields left untouched are absent from the body, not sent as null or empty.
  EXPECT_EQ(posted()[0], R"({"orgId":"org-1","missionType":"concrete_delivery"})");
  EXPECT_EQ(rig.host.snackBars().text(), "Mission saved.");

  ASSERT_TRUE(rig.press("missions-create"));
  auto* driver = rig.findAs<Gtk::ComboBoxText>("mission-create-driver-combo");
  ASSERT_NE(driver, nullptr);
  // Row 1 is d2, the only driver, as the body checked below confirms.
  driver->set_active(1);
  // This save sends nothing yet: it asks for the reason, and the confirmation then sends driver
  // and reason in a single body.
  ASSERT_TRUE(rig.press("mission-create-save"));
  ASSERT_TRUE(rig.waitShown("hse-override-reason"));
  rig.findAs<Gtk::TextView>("ff-hse-override-reason-area")->get_buffer()->set_text("Back from leave");
  ASSERT_TRUE(rig.press("hse-override-confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return posted().size() == 2; }));
  EXPECT_EQ(posted()[1], R"({"orgId":"org-1","missionType":"concrete_delivery","driverId":"d2",)"
                         R"("dispatchOverride":{"reason":"Back from leave"}})");
}

TEST(MissionsScreen, APullAfterMorePagesGoesBackToTheFirstPageOnly) {
  MissionsRig rig("org-1", true);
  serveTwoPages(rig);
  rig.open();
  ASSERT_TRUE(rig.press("load-more"));
  ASSERT_TRUE(rig.waitShown("mission-card-m105"));
  // Forgets the requests for both pages, so the comparison at the end sees only what the pull
  // sent.
  rig.h.server.clearRequests();
  auto* list = rig.find("missions-list");
  ASSERT_NE(list, nullptr);
  // The signal a scrolled window gives when pulled past its top edge, emitted by hand in place of
  // a gesture.
  g_signal_emit_by_name(list->gobj(), "edge-overshot", GTK_POS_TOP);
  ASSERT_TRUE(rig.waitFor([&] { return !rig.shows("mission-card-m105"); })) << "the second page goes";
  EXPECT_TRUE(rig.waitShown("mission-card-m1"));
  // Waits until no background task is left, so a stray second request would already be recorded
  // when the list is compared.
  EXPECT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  ui_test::pumpPending();
  EXPECT_EQ(rig.listQueries(), std::vector<std::string>{"orgId=org-1&limit=100"}) << "the first page alone, once";
  EXPECT_TRUE(rig.shows("load-more")) << "the full first page still offers more";
}

TEST(MissionsScreen, ShowAllClearsTheSearchAndTheChip) {
  MissionsRig rig("org-1", true);
  rig.h.server.on("GET", kListPath, LoopbackReply::json(200, R"({"missions": []})"));
  rig.open();
  ASSERT_TRUE(rig.waitShown("live-empty-message"));
  rig.findAs<fw::ui::Chip>("missions-chip-assigned")->clicked();
  rig.screen->searchField().set_text("MSN-9");
  rig.screen->searchField().activate();
  ASSERT_TRUE(rig.waitFor([&] { return rig.screen->request().filter.search == std::optional<std::string>("MSN-9"); }));
  // The request state changes before the server has recorded the matching query, so each gets its
  // own wait.
  ASSERT_TRUE(rig.waitFor([&] { return rig.listQueries().back().find("search=MSN-9") != std::string::npos; }))
      << rig.listQueries().back();
  EXPECT_NE(rig.listQueries().back().find("status=assigned"), std::string::npos);
  ASSERT_TRUE(rig.press("missions-show-all"));
  ASSERT_TRUE(rig.waitFor([&] {
    // The label may be missing while the view is being replaced, hence the null check on each try.
    auto* message = rig.findAs<Gtk::Label>("live-empty-message");
    return message && message->get_text() == "No missions in this organization.";
  })) << "the unfiltered list again";
  EXPECT_EQ(std::string(rig.screen->searchField().get_text()), "");
  EXPECT_EQ(rig.screen->request().filter.search, std::nullopt);
  EXPECT_TRUE(rig.findAs<fw::ui::Chip>("missions-chip-all")->get_active());
  EXPECT_FALSE(rig.findAs<fw::ui::Chip>("missions-chip-assigned")->get_active());
}

TEST(MissionCreateSheet, AnEndBeforeTheStartIsRefusedAndSendsNothing) {
  // With now fixed at 08:00 UTC the start opens on 09:00 and the end on 11:00, in UTC. Taking 4
  // off gives 07:00 on the same day, which a real clock shortly after midnight would not allow.
  MissionsRig rig("org-1", true, Glib::DateTime::create_utc(2026, 3, 14, 8, 0, 0));
  rig.h.server.on("GET", kListPath, LoopbackReply::json(200, R"({"missions": []})"));
  // A body sent by mistake would be accepted and counted, so the zero checked at the end means
  // that the sheet itself held it back.
  rig.h.server.on("POST", kListPath, LoopbackReply::json(201, R"({"mission": {"id": "new"}})"));
  rig.open();
  ASSERT_TRUE(rig.press("missions-create"));
  // The start: the day and the time it opens on, an hour from the fixed now.
  ASSERT_TRUE(rig.waitShown("mission-create-start"));
  // A pointer click at a point inside the field, as press() handles only buttons.
  ui_test::click(*rig.find("mission-create-start"), 10, 10);
  ASSERT_TRUE(rig.press("day-dialog-ok"));
  ASSERT_TRUE(rig.press("time-dialog-ok"));
  // The end is picked in a dialog with the same widget names, so the first one must be gone before
  // the next steps look for them.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("time-dialog") == nullptr; }));
  ASSERT_TRUE(rig.press("mission-create-details"));
  // The end: the same day, two hours before the start.
  ASSERT_TRUE(rig.waitShown("mission-create-end"));
  ui_test::click(*rig.find("mission-create-end"), 10, 10);
  ASSERT_TRUE(rig.press("day-dialog-ok"));
  ASSERT_TRUE(rig.waitShown("time-dialog-hour"));
  auto* hour = rig.findAs<Gtk::SpinButton>("time-dialog-hour");
  ASSERT_NE(hour, nullptr);
  hour->set_value(hour->get_value() - 4);
  ASSERT_TRUE(rig.press("time-dialog-ok"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("time-dialog") == nullptr; }));
  ASSERT_TRUE(rig.press("mission-create-save"));
  ASSERT_TRUE(rig.waitShown("mission-create-error"));
  EXPECT_EQ(std::string(rig.findAs<Gtk::Label>("mission-create-error")->get_text()),
            "The end must be after the start.");
  ui_test::pumpPending();
  EXPECT_EQ(rig.h.server.countOf("POST", kListPath), 0u);
  EXPECT_TRUE(rig.shows("mission-create-save")) << "the sheet stays open";
}
