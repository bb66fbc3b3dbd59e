// One mission's screen under Xvfb against a loopback server: which actions a manager gets
// and in what order, the status history in both directions, and the edit, status and
// assignment sheets with the bodies they send, what they refuse and what a failure leaves.
#include <async/spawn.h>
#include <gtest/gtest.h>

#include <gtkmm/comboboxtext.h>
#include <gtkmm/textview.h>
#include <router/router.h>
#include <ui/action_button.h>
#include <ui/window_host.h>
#include <set>

#include <nlohmann/json.hpp>
#include <set>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "components/pending_badge.h"
#include "data/fleet/fleet_providers.h"
#include "data/missions/mission.h"
#include "data/missions/mission_labels.h"
#include "data/orgs/org_providers.h"
#include "data/sites/site_providers.h"
#include "data/sync/sync_providers.h"
#include "features/missions/mission_detail_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;

// Used both to register replies and to look requests up in sent(), which compares the whole path.
// The edit's PATCH goes to this same path, so method and path together tell a load from a save.
const char* const kMissionPath = "/api/v1/missions/m1";
const char* const kReadinessPath = "/api/v1/fleet/dispatch-readiness";

// The ids come by value so that the coroutine owns its copy. The override passes a temporary,
// which a reference parameter could outlive.
fw::Task<std::set<std::string>> pendingOf(std::set<std::string> ids) { co_return ids; }
fw::Task<std::vector<app::CompanySite>> noCompanySites() { co_return std::vector<app::CompanySite>{}; }
// The only site the pickers can offer. Its id differs on purpose from the "cs-unknown" of the edit
// test, which needs a mission whose site is not in this list.
fw::Task<std::vector<app::ConstructionSite>> oneConstructionSite() {
  app::ConstructionSite site;
  site.id = "cs1";
  site.name = "Tower";
  site.reference = "T-7";
  co_return std::vector<app::ConstructionSite>{site};
}
// v1 is the vehicle missionJson() assigns, so it is the starting choice of the assignment sheet.
// v2 has no plate.
fw::Task<std::vector<app::ApiVehicle>> twoVehicles() {
  app::ApiVehicle a;
  a.id = "v1";
  a.name = "Mixer 1";
  a.plate = "111";
  app::ApiVehicle b;
  b.id = "v2";
  b.name = "Mixer 2";
  co_return std::vector<app::ApiVehicle>{a, b};
}
// d1 is the driver missionJson() assigns and d2 the one the readiness answer in MissionRig blocks.
// Changing an id here means changing it there and in the expected bodies too.
fw::Task<std::vector<app::Driver>> twoDrivers() {
  app::Driver a;
  a.id = "d1";
  a.name = "Karim";
  app::Driver b;
  b.id = "d2";
  b.name = "Lina";
  co_return std::vector<app::Driver>{a, b};
}

// Runs one mission screen against the scripted server. A test sets the public flags and calls
// serve() before open(), then acts through press(), type() and choose() and reads the result from
// textOf(), actions() or sent(). The provider overrides and the readiness handler capture this, so
// the rig must stay where it was built.
class MissionRig : public ui_test::PageWindow {
 public:
  explicit MissionRig(bool manager = true, std::string language = "en") {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    o.push_back(app::canManageMissionsProvider.overrideWithValue(manager));
    o.push_back(app::companySitesProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>&) { return noCompanySites(); }));
    o.push_back(app::constructionSitesProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>&) { return oneConstructionSite(); }));
    o.push_back(
        app::vehiclesProvider.overrideWith([](fw::Ref&, const std::optional<std::string>&) { return twoVehicles(); }));
    o.push_back(
        app::driversProvider.overrideWith([](fw::Ref&, const std::optional<std::string>&) { return twoDrivers(); }));
    // Only the "missions" scope gets the ids; another scope gets an empty set. pendingMissions is
    // read when the provider runs, not here, so a test can fill it after construction.
    o.push_back(app::pendingRowIdsProvider.overrideWith([this](fw::Ref&, const std::string& scope) {
      return pendingOf(scope == "missions" ? pendingMissions : std::set<std::string>());
    }));
    // The flags are read at each request, so they can be set after construction. A failure wins
    // over holding: with both set, the 500 goes out at once.
    h.server.on("GET", kReadinessPath, [this](const testsupport::RecordedRequest&) {
      if (readinessFails) return LoopbackReply::json(500, R"({"message": "down"})");
      // Lina has one block and canOverride is true, which leads a save to the dialog asking for a
      // reason. Karim and both vehicles have no entry and so no blocks.
      LoopbackReply answer = LoopbackReply::json(200, R"({"drivers": {"d2": [{"code": "driver_medically_unfit"}]},
                                                         "vehicles": {}, "canOverride": true})");
      return readinessHeld ? LoopbackReply::heldUntilReleased(answer) : answer;
    });
    router = std::make_unique<fw::Router>(apptest::labelPages({"/missions/m1"}, "/missions/m1"));
  }
  // Sheets and dialogs are closed from the top down, then pending events run, and the window
  // closes last. All this happens in the destructor's body, while the router and the other members
  // that the screen refers to still exist.
  ~MissionRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpPending();
    close();
  }

  std::set<std::string> pendingMissions;
  // How the readiness answers: blocks for Lina (d2), an error, or held until released.
  bool readinessFails = false;
  bool readinessHeld = false;

  // The body is fixed at the call: later changes to the Json do not reach the server. Every load
  // gets the same answer, so a reload after a saved change still shows the old mission.
  void serve(Json mission) { h.server.on("GET", kMissionPath, LoopbackReply::json(200, mission.dump())); }

  app::MissionsDetailScreen& open() {
    auto* screen = Gtk::make_managed<app::MissionsDetailScreen>(h.container(), *router, "m1");
    show(*screen, 900, 1200);
    // The number appearing is the sign that the mission has loaded, so tests can read the rows
    // straight after open(). It is EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(waitShown("mission-number"));
    return *screen;
  }

  // The action buttons, in their order, "f" marking a filled one.
  std::string actions() {
    std::string shown;
    // Walks the widget tree depth first, each container's children in the order it gives them, so
    // the string shows the buttons' order on screen. It is a std::function because the lambda
    // calls itself.
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      if (auto* button = dynamic_cast<fw::ui::ActionButton*>(&w)) {
        const std::string name = w.get_name();
        // The prefix "mission-" is 8 characters long, so a filled "mission-change-status" becomes
        // "change-status(f) ". Each entry ends with a space, the last one too, and the expected
        // strings must keep it. Unmapped buttons are left out.
        if (name.rfind("mission-", 0) == 0 && w.get_mapped())
          shown += name.substr(8) + (button->kind() == fw::ui::ActionButton::Kind::filled ? "(f)" : "") + " ";
      }
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* child : c->get_children()) walk(*child);
    };
    walk(host);
    return shown;
  }

  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    // A missing label gives a text of its own, so that it cannot pass for a label that is there
    // but empty.
    return label ? std::string(label->get_text()) : "<missing>";
  }

  bool press(const std::string& name) {
    // False for a button that never shows, is no button or is insensitive, so
    // ASSERT_TRUE(press(...)) also checks that the action was enabled. Only pending events are run
    // after the click; what depends on the server's answer needs a waitFor().
    if (!waitShown(name)) return false;
    auto* button = findAs<Gtk::Button>(name);
    if (!button || !button->get_sensitive()) return false;
    button->clicked();
    ui_test::pumpPending();
    return true;
  }

  void type(const std::string& area, const std::string& text) {
    auto* view = findAs<Gtk::TextView>(area);
    // A failed ASSERT leaves this helper only, and the calling test goes on. The same holds for
    // choose().
    ASSERT_NE(view, nullptr) << area;
    view->get_buffer()->set_text(text);
  }

  void choose(const std::string& picker, const std::string& label) {
    auto* combo = findAs<Gtk::ComboBoxText>(picker + "-combo");
    ASSERT_NE(combo, nullptr) << picker;
    // Tries the options from the first on and stops at the first whose text starts with the label,
    // so "Lina" matches whatever follows the name. Each option tried on the way is really
    // selected, and the screen sees those changes as well. Options past the twentieth are not
    // reached.
    for (int i = 0; i < 20; ++i) {
      combo->set_active(i);
      if (combo->get_active_text().raw().rfind(label, 0) == 0) return;
    }
    FAIL() << "no option " << label << " in " << picker;
  }

  // Copies of the matching requests in the order the server recorded them, including those it
  // answered with an error.
  std::vector<testsupport::RecordedRequest> sent(const std::string& method, const std::string& path) {
    std::vector<testsupport::RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.method == method && r.path == path) found.push_back(r);
    return found;
  }

  // Counts every modal, so a dialog above the sheet also makes this true. To check that the sheet
  // itself stayed, wait first until the dialog is gone.
  bool sheetOpen() { return host.openModals() > 0; }

  apptest::AuthHarness h;
  std::unique_ptr<fw::Router> router;
};

Json missionJson(const std::string& status, bool vehicle, bool driver) {
  // The version 2 is what the edit test expects back in If-Match. The vehicle and the driver are
  // given as ids alone, without names, and a false flag leaves the key out rather than sending
  // null.
  Json m{{"id", "m1"},       {"organizationId", "org-1"},  {"missionNumber", "MSN-7"},
         {"status", status}, {"missionType", "transport"}, {"version", 2}};
  if (vehicle) m["vehicleId"] = "v1";
  if (driver) m["driverId"] = "d1";
  return m;
}

}  // namespace

// A mission with a change still in the outbox says so in its header, as its card does.
TEST(MissionsDetailScreen, AQueuedChangeShowsThePendingBadge) {
  for (const bool queued : {true, false}) {
    SCOPED_TRACE(queued);
    MissionRig rig;
    if (queued) rig.pendingMissions = {"m1"};
    rig.serve(missionJson("assigned", true, true));
    rig.open();
    const std::string badge = app::PendingBadge::keyFor("missions", "m1");
    if (queued)
      EXPECT_TRUE(rig.waitShown(badge));
    else
      EXPECT_FALSE(rig.shows(badge));
  }
}

TEST(MissionsDetailScreen, ActionsByStatusRightsAndAssignment) {
  struct Case {
    const char* name;
    bool manager;
    Json mission;
    std::string actions;
  };
  // The order in each string matters as much as the names. Without a driver, assigning comes first
  // and is the filled button; with a status the app does not know, changing the status is not
  // offered even when vehicle and driver are set.
  const std::vector<Case> cases = {
      {"completed shows none to a manager", true, missionJson("completed", true, true), ""},
      {"cancelled shows none", true, missionJson("cancelled", true, true), ""},
      {"no right shows none", false, missionJson("draft", true, true), ""},
      {"a staffed draft changes status first", true, missionJson("draft", true, true), "change-status(f) assign edit "},
      {"no driver: assign first", true, missionJson("draft", true, false), "assign(f) change-status edit "},
      {"an unknown status: assign and edit", true, missionJson("paused", true, true), "assign(f) edit "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MissionRig rig(c.manager);
    rig.serve(c.mission);
    rig.open();
    EXPECT_EQ(rig.actions(), c.actions);
  }
  // v1 and d1 are both in the provider lists, yet neither name appears: these rows show what the
  // mission itself carries and do not look the ids up. The unknown status is shown as the server
  // sent it.
  MissionRig raw;
  raw.serve(missionJson("paused", true, true));
  raw.open();
  EXPECT_EQ(raw.textOf("mission-status"), "paused");
  EXPECT_EQ(raw.textOf("mission-row-vehicle-value"), "—") << "an id without its reference";
  EXPECT_EQ(raw.textOf("mission-row-driver-value"), "Unassigned");
  EXPECT_EQ(raw.textOf("mission-row-origin-value"), "Not chosen yet");
}

// The list reads a mission bound for a construction site as going there: so does its detail.
TEST(MissionsDetailScreen, TheDestinationIsTheConstructionSiteTheCardShows) {
  Json mission = missionJson("assigned", true, true);
  // The mission's own name for cs1 is "Tour A" while the provider's list calls it "Tower", so the
  // expected text shows which of the two the row uses.
  mission["constructionSite"] = {{"id", "cs1"}, {"name", "Tour A"}};
  MissionRig rig;
  rig.serve(mission);
  rig.open();
  EXPECT_EQ(rig.textOf("mission-row-destination-value"), "Tour A");
  EXPECT_EQ(app::missionRouteLabelIn(app::Mission::fromJson(mission), "en"), "Tour A");
}

TEST(MissionsDetailScreen, HistoryInBothDirections) {
  Json mission = missionJson("assigned", true, true);
  // The first entry has no previous status, so it shows the new one alone, without an arrow. The
  // second has no time and must still be listed.
  mission["statusHistory"] =
      Json::array({Json{{"id", "h1"}, {"newStatus", "draft"}, {"changedAt", "2026-03-14T06:00:00Z"}},
                   Json{{"id", "h2"}, {"previousStatus", "draft"}, {"newStatus", "assigned"}}});
  MissionRig english;
  english.serve(mission);
  english.open();
  EXPECT_EQ(english.textOf("mission-history-0-text"), "Draft");
  EXPECT_EQ(english.textOf("mission-history-1-text"), "Draft → Assigned");
  // In Arabic the old status still comes first in the string, which right-to-left layout puts on
  // the right. The arrow therefore points left, towards the new status.
  MissionRig arabic(true, "ar");
  arabic.serve(mission);
  arabic.open();
  EXPECT_EQ(arabic.textOf("mission-history-1-text"), "مسودة ← مُسندة");

  MissionRig none;
  none.serve(missionJson("draft", false, false));
  none.open();
  EXPECT_TRUE(none.shows("mission-no-history"));
}

TEST(MissionsDetailScreen, EditSendsOnlyChangesAndKeepsTheSheetOnAFailure) {
  Json mission = missionJson("draft", true, true);
  mission["notes"] = "old";
  mission["constructionSiteId"] = "cs-unknown";
  MissionRig rig;
  rig.serve(mission);
  rig.open();

  ASSERT_TRUE(rig.press("mission-edit"));
  ASSERT_TRUE(rig.press("mission-edit-save"));
  // Waiting for the sheet to close comes before the check on requests; checked earlier, an empty
  // list would prove nothing.
  EXPECT_TRUE(rig.waitFor([&] { return !rig.sheetOpen(); })) << "no change closes the sheet";
  EXPECT_TRUE(rig.sent("PATCH", kMissionPath).empty());

  rig.h.server.on("PATCH", kMissionPath, LoopbackReply::json(409, R"({"message": "Changed by someone else"})"));
  ASSERT_TRUE(rig.press("mission-edit"));
  // Spaces alone count as cleared notes. As the mission had "old", this is a change and goes out
  // as null rather than being left out.
  rig.type("ff-missionNotes-area", "   ");
  ASSERT_TRUE(rig.press("mission-edit-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PATCH", kMissionPath).size() == 1; }));
  // The mission's site is not among those the picker can offer. Were the field sent all the same,
  // a save about the notes could wipe the site.
  EXPECT_EQ(rig.sent("PATCH", kMissionPath)[0].body, R"({"notes":null})")
      << "the unknown site is not changed, the cleared notes are";
  // The version the mission was loaded with goes along, so the server can answer 409 when someone
  // else has changed it since.
  EXPECT_EQ(rig.sent("PATCH", kMissionPath)[0].header("If-Match"), "2");
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().showing(); }));
  EXPECT_EQ(rig.host.snackBars().text(), "Changed by someone else");
  EXPECT_TRUE(rig.sheetOpen());
  auto* save = rig.findAs<Gtk::Button>("mission-edit-save");
  ASSERT_TRUE(rig.waitFor([&] { return save->get_sensitive(); })) << "saving can be tried again";
}

TEST(MissionsDetailScreen, TransitionNeedsAChoiceAndSendsNoBlankNotes) {
  MissionRig rig;
  rig.serve(missionJson("assigned", true, true));
  rig.h.server.on("POST", "/api/v1/missions/m1/transition",
                  LoopbackReply::json(200, R"({"mission": {"id": "m1", "status": "in_progress"}})"));
  rig.open();
  ASSERT_TRUE(rig.press("mission-change-status"));
  // The pointer is kept across the presses below, so this also relies on the sheet keeping the
  // same button while the choice changes.
  auto* save = rig.findAs<Gtk::Button>("mission-move-save");
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->get_sensitive());
  ASSERT_TRUE(rig.press("mission-move-in_progress"));
  EXPECT_TRUE(save->get_sensitive());
  ASSERT_TRUE(rig.press("mission-move-in_progress"));
  EXPECT_FALSE(save->get_sensitive()) << "a second press clears the choice";
  ASSERT_TRUE(rig.press("mission-move-in_progress"));
  rig.type("ff-missionMoveNotes-area", "  ");
  ASSERT_TRUE(rig.press("mission-move-save"));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.sheetOpen(); }));
  const auto posted = rig.sent("POST", "/api/v1/missions/m1/transition");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].body, R"({"to":"in_progress"})");
  // The first GET is the one from open(), the second the reload after the transition.
  EXPECT_TRUE(rig.waitFor([&] { return rig.sent("GET", kMissionPath).size() >= 2; })) << "the mission reloads";
  // An extra reload could still be on its way when the second GET arrives. Letting the detached
  // tasks finish and the events run first gives the exact count below its meaning.
  EXPECT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  ui_test::pumpPending();
  EXPECT_EQ(rig.sent("GET", kMissionPath).size(), 2u) << "once";
}

TEST(MissionsDetailScreen, AssignRefusesABackwardWindowAndGatesANewDriver) {
  Json mission = missionJson("draft", true, true);
  // Start and end are the same instant: an empty window is refused just like a backward one.
  mission["scheduledStart"] = "2026-03-14T07:00:00Z";
  mission["scheduledEnd"] = "2026-03-14T07:00:00Z";
  MissionRig rig;
  rig.serve(mission);
  rig.h.server.on("PATCH", "/api/v1/missions/m1/assign", LoopbackReply::json(200, R"({"mission": {"id": "m1"}})"));
  rig.open();

  ASSERT_TRUE(rig.press("mission-assign"));
  ASSERT_TRUE(rig.press("mission-assign-save"));
  EXPECT_EQ(rig.textOf("mission-assign-error"), "The end must be after the start.");
  EXPECT_TRUE(rig.sent("PATCH", "/api/v1/missions/m1/assign").empty());

  // Without an end there is nothing to compare the start with, so the next save passes the window
  // check and reaches the driver's blocks.
  ASSERT_TRUE(rig.press("mission-assign-end-clear"));
  rig.choose("mission-assign-vehicle", "No vehicle assigned");
  rig.choose("mission-assign-driver", "Lina");
  EXPECT_TRUE(rig.waitShown("hse-dispatch-blocks")) << "the chosen driver's blocks show";
  ASSERT_TRUE(rig.press("mission-assign-save"));
  ASSERT_TRUE(rig.waitShown("hse-override-reason"));
  auto* area = rig.findAs<Gtk::TextView>("ff-hse-override-reason-area");
  ASSERT_NE(area, nullptr);
  area->get_buffer()->set_text("Medical renewed today");
  ASSERT_TRUE(rig.press("hse-override-confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PATCH", "/api/v1/missions/m1/assign").size() == 1; }));
  // The body is compared as text, so the order of the keys counts too. The vehicle is null because
  // v1 was removed, and the reason typed in the dialog travels with the assignment in the same
  // request.
  EXPECT_EQ(rig.sent("PATCH", "/api/v1/missions/m1/assign")[0].body,
            R"({"vehicleId":null,"driverId":"d2","scheduledEnd":null,)"
            R"("dispatchOverride":{"reason":"Medical renewed today"}})")
      << "the untouched start is not sent, the cleared end is null";
  EXPECT_TRUE(rig.waitFor([&] { return !rig.sheetOpen(); }));
}

namespace {

const char* const kAssignPath = "/api/v1/missions/m1/assign";

// Opens the assignment of a draft mission with Mixer 1 and Karim, chooses Lina (blocked)
// and saves.
void saveLinaOnTheAssignment(MissionRig& rig) {
  // The readiness flags must be set before this call. It returns right after the press on save,
  // with the gate possibly still waiting for the server or for an answer in a dialog, so callers
  // wait for what they expect next.
  rig.serve(missionJson("draft", true, true));
  rig.h.server.on("PATCH", kAssignPath, LoopbackReply::json(200, R"({"mission": {"id": "m1"}})"));
  rig.open();
  ASSERT_TRUE(rig.press("mission-assign"));
  rig.choose("mission-assign-driver", "Lina");
  ASSERT_TRUE(rig.press("mission-assign-save"));
}

// The save button usable again once the gate stopped, and nothing sent.
void expectNothingSentAndTheSheetKept(MissionRig& rig) {
  // The button becoming usable marks the end of the gate's work. Only after that does an empty
  // list of requests show that nothing was sent.
  EXPECT_TRUE(rig.waitFor([&] { return rig.findAs<Gtk::Button>("mission-assign-save")->get_sensitive(); }))
      << "saving can be tried again";
  ui_test::pumpPending();
  EXPECT_TRUE(rig.sent("PATCH", kAssignPath).empty());
  EXPECT_TRUE(rig.sheetOpen());
}

}  // namespace

// What the assignment's gate sends, asks and leaves: a dismissed override and a refused
// unchecked dispatch send nothing, an unchanged blocked driver is not asked about, and a
// sheet closed while the gate waits sends nothing once the answer comes.
TEST(MissionsDetailScreen, AssignGateOutcomes) {
  {
    SCOPED_TRACE("a dismissed override");
    MissionRig rig;
    saveLinaOnTheAssignment(rig);
    ASSERT_TRUE(rig.press("hse-override-cancel"));
    // The dialog must be gone before the helper runs, since it would itself count as an open sheet
    // there.
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("hse-dispatch-override-dialog") == nullptr; }));
    expectNothingSentAndTheSheetKept(rig);
  }
  {
    SCOPED_TRACE("a blocked driver left as he was");
    // Built without a driver and then given d2, so the mission starts with the blocked driver
    // already assigned. Only the notes change, and the body holds neither a driver nor an
    // override.
    Json mission = missionJson("draft", true, false);
    mission["driverId"] = "d2";
    mission["notes"] = "old";
    MissionRig rig;
    rig.serve(mission);
    rig.h.server.on("PATCH", kAssignPath, LoopbackReply::json(200, R"({"mission": {"id": "m1"}})"));
    rig.open();
    ASSERT_TRUE(rig.press("mission-assign"));
    rig.type("ff-missionAssignNotes-area", "Gate B");
    ASSERT_TRUE(rig.press("mission-assign-save"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PATCH", kAssignPath).size() == 1; }));
    EXPECT_EQ(rig.sent("PATCH", kAssignPath)[0].body, R"({"notes":"Gate B"})");
    EXPECT_EQ(rig.find("hse-dispatch-override-dialog"), nullptr);
    EXPECT_EQ(rig.find("hse-dispatch-blocked-dialog"), nullptr);
  }
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed ? "an unchecked dispatch confirmed" : "an unchecked dispatch refused");
    MissionRig rig;
    // The readiness answers 500, so the blocks are unknown and the user is asked whether to go on.
    rig.readinessFails = true;
    saveLinaOnTheAssignment(rig);
    ASSERT_TRUE(rig.waitShown("fleet-confirm")) << "a readiness that could not load is asked about";
    ASSERT_TRUE(rig.press(confirmed ? "confirm" : "cancel"));
    if (!confirmed) {
      expectNothingSentAndTheSheetKept(rig);
      continue;
    }
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PATCH", kAssignPath).size() == 1; }));
    // Confirming an unchecked dispatch sends the driver alone. There is no dispatchOverride,
    // unlike the save where known blocks were overridden with a reason.
    EXPECT_EQ(rig.sent("PATCH", kAssignPath)[0].body, R"({"driverId":"d2"})");
  }
  {
    SCOPED_TRACE("a sheet closed while the gate waits");
    MissionRig rig;
    rig.readinessHeld = true;
    saveLinaOnTheAssignment(rig);
    // The request must have reached the server before the sheet closes, otherwise the gate might
    // not be waiting yet and the case would test nothing.
    ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() > 0; }));
    rig.host.topModal()->close();
    ASSERT_TRUE(rig.waitFor([&] { return !rig.sheetOpen(); }));
    // Released only once the sheet is gone, so the answer comes back to a gate whose sheet no
    // longer exists. The wait for the detached tasks then lets the gate run to its end before the
    // checks that nothing was sent or shown.
    rig.h.server.releaseHeld();
    EXPECT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
    ui_test::pumpPending();
    EXPECT_TRUE(rig.sent("PATCH", kAssignPath).empty());
    EXPECT_FALSE(rig.sheetOpen()) << "no dialog opens for a closed sheet";
    EXPECT_FALSE(rig.host.snackBars().showing());
  }
}
