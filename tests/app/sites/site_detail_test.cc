// The detail sheets under Xvfb against the harness's loopback server: the edit button,
// a pour site's missions and vehicles, the mission rows and their taps, and the pin copy
// with its dialog.
#include <gtest/gtest.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include "app/sites/sites_screen_rig.h"
#include "data/missions/mission_lifecycle.h"
#include "data/missions/mission_labels.h"
#include "features/sites/copy_site_pin.h"
#include "features/sites/site_create_sheets.h"
#include "features/sites/site_detail_sheets.h"
#include "features/sites/site_mission_row.h"
#include "components/site_sheet_kit.h"

using sitestest::SitesRig;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace {

// Drives the detail sheets through a rig that opens the sites screen, shows a sheet on it and
// reads the outcome back from named widgets, the snack bar, the router and the server's request
// log. The replies for the two lists are shared with the server's handlers, so a test can swap one
// between requests. Rights and route keys are set before the sheet is shown. Answers arrive
// asynchronously, so tests wait for a widget or a message before they check it. The paths name
// site p1, the id that pourAt gives its site.
constexpr const char* kMissions = "/api/v1/construction-sites/p1/missions";
constexpr const char* kVehicles = "/api/v1/construction-sites/p1/vehicles";
constexpr const char* kSameName = "/api/v1/construction-sites/p1/same-name";
constexpr const char* kCopyPin = "/api/v1/construction-sites/p1/copy-pin";

app::ConstructionSite pourAt(std::optional<double> latitude, std::optional<double> longitude) {
  app::ConstructionSite site;
  site.id = "p1";
  site.organizationId = "o1";
  site.name = "Tour A";
  site.latitude = latitude;
  site.longitude = longitude;
  return site;
}

nlohmann::json missions(int count) {
  // Starting from an explicit array keeps a count of 0 an empty list; a default json value would
  // be sent as null.
  nlohmann::json list = nlohmann::json::array();
  for (int i = 1; i <= count; ++i)
    list.push_back({{"id", "m" + std::to_string(i)},
                    {"missionNumber", "MS-" + std::to_string(i)},
                    {"status", "en_route"},
                    {"missionType", "concrete_delivery"},
                    {"vehicle", {{"id", "v1"}, {"name", "Toupie 3"}, {"plate", "123-45"}}}});
  return {{"missions", list}};
}

// The visits carry no time on purpose of the "—" check, and their ids run from v1 to v<count>.
nlohmann::json visits(int count) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 1; i <= count; ++i)
    list.push_back({{"vehicle", {{"id", "v" + std::to_string(i)}, {"name", "Camion " + std::to_string(i)}}}});
  return {{"vehicles", list}};
}

struct DetailRig : SitesRig {
  DetailRig(int missionCount = 0, int visitCount = 0)
      : missionsReply(std::make_shared<LoopbackReply>(LoopbackReply::json(200, missions(missionCount).dump()))),
        vehiclesReply(std::make_shared<LoopbackReply>(LoopbackReply::json(200, visits(visitCount).dump()))) {
    // The server may still answer while the rig goes, so it shares the replies.
    h.server.on("GET", kMissions, [reply = missionsReply](const RecordedRequest&) { return *reply; });
    // The reply is read at each request, so assigning to *vehiclesReply changes the next answer
    // without registering the route again.
    h.server.on("GET", kVehicles, [reply = vehiclesReply](const RecordedRequest&) { return *reply; });
  }
  // Opens the sites screen on the first call and reuses it afterwards. The sheet is managed by its
  // GTK parent, so the returned reference holds only as long as the sheet exists.
  app::ConstructionSiteDetailSheet& showPour(const app::ConstructionSite& site) {
    if (!screen_) screen_ = &open();
    auto& sheet = *Gtk::make_managed<app::ConstructionSiteDetailSheet>(container(), site);
    app::showSiteSheet(*screen_, sheet);
    // This throws because a fatal gtest assertion needs a function returning void, and this one
    // returns the sheet.
    if (!waitFor([&] { return sheet.get_mapped(); })) throw std::runtime_error("the sheet did not show");
    return sheet;
  }
  // The names of the mapped widgets inside `root` that start with `prefix`, in order.
  std::vector<std::string> named(Gtk::Widget& root, const std::string& prefix) {
    std::vector<std::string> names;
    // A std::function rather than auto, since the lambda has to name itself to walk down the
    // children.
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      const std::string name = w.get_name();
      // rfind with position 0 can match only at the start, which makes it a prefix test. Unmapped
      // widgets are left out, but their children are still walked.
      if (name.rfind(prefix, 0) == 0 && w.get_mapped()) names.push_back(name);
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* child : c->get_children()) walk(*child);
    };
    walk(root);
    return names;
  }
  // Gives the row names only. The labels inside a row share the prefix "site-mission-" and are
  // filtered by name, so a mission whose id is "number", "status" or "line" would be dropped too.
  // The block's own name does not match, having an "s" where the prefix has its last dash.
  std::vector<std::string> missionRows() {
    auto* block = find("site-missions-block");
    if (!block) return {};
    std::vector<std::string> rows;
    for (const auto& name : named(*block, "site-mission-"))
      if (name != "site-mission-number" && name != "site-mission-status" && name != "site-mission-line")
        rows.push_back(name);
    return rows;
  }
  // Works like missionRows, with the two labels inside a visit row taken out; an absent block
  // gives an empty list, so it can be polled while the sheet loads.
  std::vector<std::string> visitRows() {
    auto* block = find("site-vehicles-block");
    if (!block) return {};
    std::vector<std::string> rows;
    for (const auto& name : named(*block, "site-visit-"))
      if (name != "site-visit-label" && name != "site-visit-time") rows.push_back(name);
    return rows;
  }
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  // Waits for the exact text, so a different message still showing does not end the wait early.
  bool waitSnack(const std::string& text) {
    return waitFor([&] { return snack() == text; });
  }

  std::shared_ptr<LoopbackReply> missionsReply;
  std::shared_ptr<LoopbackReply> vehiclesReply;
  // Null until the first showPour; a test that shows another sheet on *screen_ itself must call
  // showPour first.
  app::SitesScreen* screen_ = nullptr;
};

}  // namespace

TEST(SiteDetailBlocks, TheFirstTenMissionsAndTwelveVehiclesShow) {
  // Both counts lie above what the sheet shows, 15 against 10 and 20 against 12, so the cut is
  // visible in both blocks.
  DetailRig rig(15, 20);
  rig.showPour(pourAt(std::nullopt, std::nullopt));
  // The two lists come from separate requests and may arrive in either order, so the wait needs a
  // row in both.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.missionRows().empty() && !rig.visitRows().empty(); }));
  const auto rows = rig.missionRows();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.front(), "site-mission-m1");
  EXPECT_EQ(rows.back(), "site-mission-m10");
  const auto visitRows = rig.visitRows();
  ASSERT_EQ(visitRows.size(), 12u);
  EXPECT_EQ(visitRows.back(), "site-visit-v12");
  // A visit without a time reads "—".
  auto* time = fw::ui::findWidgetAs<Gtk::Label>(*rig.find("site-visit-v1"), "site-visit-time");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->get_text(), "—");
}

TEST(SiteDetailBlocks, EmptyAndFailedBlocks) {
  DetailRig rig;
  *rig.vehiclesReply = LoopbackReply::json(500, "");
  // The failing reply has to be in place before the sheet is shown, as showing it leads to the
  // request.
  rig.showPour(pourAt(std::nullopt, std::nullopt));
  // Collects the mapped labels of a block in tree order, and nothing if the block is not found,
  // which lets the wait below call it early.
  const auto texts = [&](const std::string& block) {
    std::vector<std::string> shown;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      if (auto* l = dynamic_cast<Gtk::Label*>(&w); l && l->get_mapped()) shown.push_back(l->get_text());
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* child : c->get_children()) walk(*child);
    };
    if (auto* root = rig.find(block)) walk(*root);
    return shown;
  };
  ASSERT_TRUE(rig.waitFor([&] { return rig.shows("live-error") && !texts("site-missions-block").empty(); }));
  EXPECT_EQ(texts("site-missions-block"), std::vector<std::string>{"No mission has delivered here yet."});
  // The failure stays inside its block; its retry asks again.
  auto* vehiclesBlock = rig.find("site-vehicles-block");
  const auto errors = rig.named(*vehiclesBlock, "live-error");
  // named() matches by prefix, so the list also holds "live-error-action"; counting the exact name
  // tells one failure from its button.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "live-error"), 1);
  // Taken before the retry, so that the last check proves one more request and not just a block
  // that filled itself.
  const auto asked = rig.h.server.countOf("GET", kVehicles);
  *rig.vehiclesReply = LoopbackReply::json(200, visits(1).dump());
  ASSERT_TRUE(rig.press("live-error-action"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.visitRows().size() == 1; }));
  EXPECT_EQ(rig.h.server.countOf("GET", kVehicles), asked + 1);
}

TEST(SiteDetailBlocks, MissionRowsOpenTheirMissionOnlyWithTheRight) {
  for (const bool mayOpen : {true, false}) {
    DetailRig rig(2, 0);
    if (mayOpen) rig.routeKeys = {"missions.read"};
    rig.showPour(pourAt(std::nullopt, std::nullopt));
    ASSERT_TRUE(rig.waitFor([&] { return rig.missionRows().size() == 2; }));
    auto* row = rig.findAs<app::SiteMissionRow>("site-mission-m2");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->tappable(), mayOpen);
    // Emitted for the untappable row as well, to show that a click without the right changes
    // nothing.
    row->clicked();
    ui_test::pumpPending();
    EXPECT_EQ(rig.router->location().path(), mayOpen ? "/missions/m2" : "/more/sites");
    // Opening the mission takes the sheet away, leaving no modal; without the right the sheet
    // stays open, so both sides of the comparison are false.
    EXPECT_EQ(rig.host.openModals() == 0, mayOpen);
  }
}

TEST(SiteDetailBlocks, AMissionIdOpensItsOwnMission) {
  DetailRig rig(0, 0);
  nlohmann::json list = missions(1);
  // Put into a path as it stands, this id would add a segment at "/" and start a query at "?".
  list["missions"][0]["id"] = "m/1?x";
  *rig.missionsReply = LoopbackReply::json(200, list.dump());
  rig.routeKeys = {"missions.read"};
  rig.showPour(pourAt(std::nullopt, std::nullopt));
  ASSERT_TRUE(rig.waitFor([&] { return rig.missionRows().size() == 1; }));
  // The widget's name keeps the raw id; only the route is encoded, "/" as %2F and "?" as %3F.
  auto* row = rig.findAs<app::SiteMissionRow>("site-mission-m/1?x");
  ASSERT_NE(row, nullptr);
  row->clicked();
  ui_test::pumpPending();
  EXPECT_EQ(rig.router->location().uri(), "/missions/m%2F1%3Fx");
}

TEST(SiteMissionRow, NumberStatusAndLine) {
  app::Mission mission;
  mission.id = "m1";
  mission.missionType = "pump";
  mission.status = "cancelled";
  EXPECT_EQ(app::siteMissionLine(mission, "en"), "Pump • No vehicle assigned");
  mission.vehicle.emplace();
  mission.vehicle->id = "v1";
  mission.vehicle->name = "Toupie 3";
  // A plate that is set but empty counts as none, so the line falls back to the vehicle's name;
  // once there is a plate, it is shown instead of the name.
  mission.vehicle->plate = "";
  EXPECT_EQ(app::siteMissionLine(mission, "en"), "Pump • Toupie 3");
  mission.vehicle->plate = "123-45";
  // An unknown mission type reads "Other".
  mission.missionType = "crane";
  EXPECT_EQ(app::siteMissionLine(mission, "en"), "Other • 123-45");
  app::SiteMissionRow row(mission, "en", {});
  // The mission has no number here, and this text stands in its place.
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(row, "site-mission-number")->get_text(), "Site details");
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(row, "site-mission-status")->get_text(), "Cancelled");

  struct Status {
    std::string status, label;
    std::uint32_t color;
  };
  // The last row is an unknown status: its label is the raw status and its colour the one that
  // "completed" has.
  for (const Status& s : std::vector<Status>{{"draft", "Draft", 0xFF6364F1},
                                             {"assigned", "Assigned", 0xFF3B82F6},
                                             {"unloading", "Unloading", 0xFF14B8A7},
                                             {"completed", "Completed", 0xFF94A3B8},
                                             {"cancelled", "Cancelled", 0xFFF87171},
                                             {"on_hold", "on_hold", 0xFF94A3B8}}) {
    EXPECT_EQ(app::missionStatusLabelIn(s.status, "en"), s.label);
    EXPECT_EQ(app::missionStatusColor(s.status), s.color) << s.status;
  }
  EXPECT_EQ(app::missionTypeLabelIn("concrete_delivery", "fr"), "Livraison de béton");
}

TEST(SiteDetailSheets, EditAndCopyButtonsFollowTheRightAndTheCoordinates) {
  struct Case {
    bool manage;
    std::optional<double> latitude, longitude;
    bool edit, copy;
  };
  // Editing needs only the right, while copying also needs both coordinates: a latitude alone
  // leaves no position to copy. Without the right, full coordinates bring neither button.
  for (const Case& c : std::vector<Case>{{true, 36.7, 3.05, true, true},
                                         {true, 36.7, std::nullopt, true, false},
                                         {false, 36.7, 3.05, false, false}}) {
    DetailRig rig;
    if (c.manage) rig.rights = {"sites.manage"};
    rig.showPour(pourAt(c.latitude, c.longitude));
    EXPECT_EQ(rig.shows("site-edit"), c.edit);
    EXPECT_EQ(rig.shows(app::CopySitePinButton::kKey), c.copy);
  }
}

// A pour site the map cannot show says so on its coordinates line; one with a pin shows it.
TEST(SiteDetailSheets, APourSiteWithoutPinSaysSo) {
  struct Case {
    std::optional<double> latitude, longitude;
    const char* line;
  };
  // A latitude without a longitude counts as no pin and gives the same line as no coordinates at
  // all.
  for (const Case& c : std::vector<Case>{{std::nullopt, std::nullopt, "Not placed on the map yet"},
                                         {36.7, std::nullopt, "Not placed on the map yet"},
                                         {36.7, 3.05, "36.70000, 3.05000"}}) {
    SCOPED_TRACE(c.line);
    DetailRig rig;
    auto& sheet = rig.showPour(pourAt(c.latitude, c.longitude));
    Gtk::Widget* field = fw::ui::findWidget(sheet, "site-field-sitesCoords");
    ASSERT_TRUE(field && field->get_mapped());
    auto* value = fw::ui::findWidgetAs<Gtk::Label>(*field, "site-field-value");
    ASSERT_NE(value, nullptr);
    // The line has five decimals, so 36.7 reads 36.70000; the copy dialog shows the same point
    // with six.
    EXPECT_EQ(value->get_text(), c.line);
  }
}

TEST(SiteDetailSheets, EditClosesTheDetailsAndOpensTheSiteInItsSheet) {
  DetailRig rig;
  rig.rights = {"sites.manage"};
  auto site = pourAt(36.7, 3.05);
  site.reference = "R-9";
  rig.showPour(site);
  ASSERT_TRUE(rig.press("site-edit"));
  ASSERT_TRUE(rig.waitShown("construction-site-form"));
  EXPECT_EQ(rig.find("construction-site-sheet"), nullptr);
  // One modal, not two: the form takes the place of the details and does not stack on them.
  EXPECT_EQ(rig.host.openModals(), 1);
  auto* form = rig.findAs<app::ConstructionSiteCreateSheet>("construction-site-form");
  EXPECT_EQ(form->title(), "Edit site");
  EXPECT_EQ(form->reference().text(), "R-9");
  // The field holds the short form of the number, without the padding zeros of the details line.
  EXPECT_EQ(form->latitude().text(), "36.7");

  // A company site opens its own sheet.
  app::CompanySite plant;
  plant.id = "c1";
  plant.organizationId = "o1";
  plant.name = "Centrale";
  plant.type = "depot";
  rig.host.topModal()->close();
  // The form must be gone before the next sheet is shown, or the searches by name would run with
  // two modals open.
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
  app::showSiteSheet(*rig.screen_, *Gtk::make_managed<app::CompanySiteDetailSheet>(rig.container(), plant));
  ASSERT_TRUE(rig.press("site-edit"));
  ASSERT_TRUE(rig.waitShown("company-site-form"));
  EXPECT_EQ(rig.findAs<app::CompanySiteCreateSheet>("company-site-form")->type().selected(), "depot");
  EXPECT_EQ(rig.find(app::CopySitePinButton::kKey), nullptr);
}

namespace {

// A pour site with coordinates whose copy button the test presses, with the same-name
// answer given.
struct CopyRig : DetailRig {
  // The rights and the same-name answer come before showPour, because the copy button appears only
  // with "sites.manage" and its press asks for that answer.
  explicit CopyRig(LoopbackReply sameName) {
    rights = {"sites.manage"};
    h.server.on("GET", kSameName, std::move(sameName));
    showPour(pourAt(36.7, 3.05));
  }
  // Null while no dialog is open, which the tests use to tell that it stayed shut or has closed.
  app::CopyPinDialog* dialog() { return findAs<app::CopyPinDialog>("copy-pin-dialog"); }
  std::size_t copies() { return h.server.countOf("POST", kCopyPin); }
};

// The two names differ in case and in a trailing space, so the dialog has to keep them apart;
// their counts add up to 5.
const char* kGroups =
    R"({"name":"Tour A","latitude":36.7,"longitude":3.05,"groups":[{"name":"Tour A","count":3},
        {"name":"TOUR A ","count":2}]})";

}  // namespace

TEST(CopySitePin, AnswersThatNeverOpenTheDialog) {
  struct Case {
    LoopbackReply reply;
    std::string message;
  };
  // In the first row "tooGeneral" decides although a group of 4 came with it; the others are an
  // empty list and a failed request.
  for (const Case& c : std::vector<Case>{
           {LoopbackReply::json(200, R"({"tooGeneral":true,"groups":[{"name":"Tour","count":4}]})"),
            "This name is too general to copy a position by it."},
           {LoopbackReply::json(200, R"({"groups":[]})"), "No other site with this name needs a position."},
           {LoopbackReply::json(500, ""), "Could not copy the position. Check the connection and try again."},
       }) {
    CopyRig rig(c.reply);
    ASSERT_TRUE(rig.press(app::CopySitePinButton::kKey));
    EXPECT_TRUE(rig.waitSnack(c.message)) << rig.snack();
    EXPECT_EQ(rig.dialog(), nullptr);
    // The button is free again after each of these answers, so the user can try once more.
    EXPECT_FALSE(rig.findAs<app::CopySitePinButton>(app::CopySitePinButton::kKey)->busy());
    EXPECT_EQ(rig.copies(), 0u);
  }
}

TEST(CopySitePin, TheDialogSumsTheTickedGroupsAndSendsTheirNames) {
  CopyRig rig(LoopbackReply::json(200, kGroups));
  // The answer says 5 although only the group of 2 will be ticked, which shows that the final
  // message takes its number from the server and not from the ticks.
  rig.h.server.on("POST", kCopyPin, LoopbackReply::json(200, R"({"updated":5})"));
  ASSERT_TRUE(rig.press(app::CopySitePinButton::kKey));
  ASSERT_TRUE(rig.waitShown("copy-pin-dialog"));
  auto& dialog = *rig.dialog();
  EXPECT_EQ(rig.findAs<Gtk::Label>("copy-pin-point")->get_text(), "36.700000, 3.050000");
  // Both groups start ticked: 3 + 2 = 5. Unticking the first leaves 2, and unticking the second
  // leaves 0, which disables the button.
  EXPECT_EQ(dialog.applyButton().labelText(), "Apply to 5 sites");
  auto* first = rig.findAs<Gtk::CheckButton>("copy-pin-Tour A");
  auto* second = rig.findAs<Gtk::CheckButton>("copy-pin-TOUR A ");
  ASSERT_TRUE(first && second);
  first->set_active(false);
  EXPECT_EQ(dialog.applyButton().labelText(), "Apply to 2 sites");
  second->set_active(false);
  EXPECT_EQ(dialog.applyButton().labelText(), "Apply to 0 sites");
  EXPECT_FALSE(dialog.applyButton().get_sensitive());
  second->set_active(true);
  ASSERT_TRUE(rig.press("copy-pin-apply"));
  ASSERT_TRUE(rig.waitSnack("Position copied to 5 sites."));
  ASSERT_EQ(rig.copies(), 1u);
  // The name goes out exactly as it came, trailing space included. back() is the copy request as
  // long as nothing was asked after it.
  EXPECT_EQ(rig.h.server.requests().back().body, R"({"names":["TOUR A "]})");
}

TEST(CopySitePin, CancelSendsNothingAndAnAnswerWithoutACountReportsNone) {
  CopyRig rig(LoopbackReply::json(200, kGroups));
  // An answer without "updated" still counts as a success, with 0 as its number.
  rig.h.server.on("POST", kCopyPin, LoopbackReply::json(200, "{}"));
  ASSERT_TRUE(rig.press(app::CopySitePinButton::kKey));
  ASSERT_TRUE(rig.press("cancel"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.dialog() == nullptr; }));
  // Lets pending work run, so a request wrongly sent by the cancel has a chance to show up before
  // the count.
  ui_test::pumpPending();
  EXPECT_EQ(rig.copies(), 0u);
  EXPECT_FALSE(rig.findAs<app::CopySitePinButton>(app::CopySitePinButton::kKey)->busy());

  // The same button is pressed again, which would fail if the cancelled dialog had left it busy.
  ASSERT_TRUE(rig.press(app::CopySitePinButton::kKey));
  ASSERT_TRUE(rig.press("copy-pin-apply"));
  ASSERT_TRUE(rig.waitSnack("Position copied to 0 sites."));
  EXPECT_EQ(rig.copies(), 1u);
}

TEST(CopySitePin, MessagesFillTheirNumber) {
  EXPECT_EQ(app::sitePinText("sitesCopyPinCount", "en", 3), "3 sites");
  // With no number the placeholder is filled with nothing, leaving two spaces; the "0 sites" after
  // an answer without a count therefore comes from a 0 passed in.
  EXPECT_EQ(app::sitePinText("sitesCopyPinDone", "en", std::nullopt), "Position copied to  sites.");
  EXPECT_EQ(app::sitePinText("sitesCopyPinApply", "fr", 12), "Appliquer à 12 sites");
}
