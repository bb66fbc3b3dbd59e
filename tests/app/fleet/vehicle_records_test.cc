// The vehicle file's history sections under Xvfb over a loopback backend: pages of 50
// with their load-more row, a reload from page 1 after a write, the inspection sheet and
// what it sends, the inspection, odometer and status rows, and the status change with
// its choices and reloads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/fleet/vehicle_file_rig.h"
#include "components/fleet_row_card.h"
#include "components/load_more_row.h"
#include "features/fleet/vehicle_records_inspection_sheet.h"
#include "ui/dropdown.h"
#include "ui/text_field.h"

using fw::Json;
using testsupport::LoopbackReply;
using vehfiletest::VehicleFileRig;

namespace {

const std::vector<std::string> kRecordsReader = {"vehicles.read"};
const std::vector<std::string> kRecordsEditor = {"vehicles.read", "vehicles.update"};

// A list answer under `member` with `count` rows made by `row` from their index.
LoopbackReply rowsAnswer(const char* member, int count, const std::function<Json(int)>& row) {
  // The rows go under the member name the section reads, "readings" for example; with a count of 0
  // the list is present but empty.
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(row(i));
  return LoopbackReply::json(200, Json{{member, list}}.dump());
}
// Index and value run together, r0 with 1000 and r49 with 1049, so each row is distinct.
Json readingRow(int i) { return Json{{"id", "r" + std::to_string(i)}, {"readingValue", 1000 + i}}; }

// The pages the backend answers for `tail`, by page number; page 1 when not given.
void answerPages(VehicleFileRig& rig, const std::string& tail, std::map<std::string, LoopbackReply> byPage) {
  // The rig asks its handlers before its lists, so this takes over the tail entirely. The pages
  // are copied into the handler, which outlives this call.
  rig.handlers[tail] = [byPage](const testsupport::RecordedRequest& request) {
    for (const auto& [page, reply] : byPage)
      if (request.rawQuery == "page=" + page + "&limit=50") return reply;
    // A page without an entry is answered by an object that holds no list.
    return LoopbackReply::json(200, "{}");
  };
}

// What one row card shows, as plain text. An empty badge stands for a card without one.
struct RowTexts {
  std::string title;
  std::string badge;
  std::vector<std::string> lines;
};
RowTexts rowTexts(VehicleFileRig& rig, const std::string& name) {
  RowTexts texts;
  auto* card = rig.findAs<app::FleetRowCard>(name);
  if (!card) return {"<none>", "", {}};
  texts.title = card->titleLabel().get_text();
  if (card->badge()) texts.badge = card->badge()->get_text();
  for (Gtk::Label* line : card->detailLabels()) texts.lines.push_back(line->get_text());
  return texts;
}

// Searches depth first and counts the root itself, so the result is the first button in the order
// of the children. Null when there is none.
Gtk::Button* firstButtonUnder(Gtk::Widget& root) {
  if (auto* button = dynamic_cast<Gtk::Button*>(&root)) return button;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root))
    for (Gtk::Widget* child : container->get_children())
      if (Gtk::Button* found = firstButtonUnder(*child)) return found;
  return nullptr;
}

// Counts the rows of the dropdown's model. A dropdown that is not there also gives 0, which
// matches none of the expected counts.
std::size_t optionCount(VehicleFileRig& rig, const std::string& name) {
  auto* dropdown = rig.findAs<fw::ui::Dropdown>(name);
  return dropdown ? dropdown->combo().get_model()->children().size() : 0;
}

// Both the name and the type have to match; a widget of another type under the same name keeps the
// wait going. Null once the wait gives up.
app::InspectionSheet* waitForInspectionSheet(VehicleFileRig& rig) {
  if (!rig.waitFor([&] { return dynamic_cast<app::InspectionSheet*>(rig.find("ops-sheet")) != nullptr; }))
    return nullptr;
  return dynamic_cast<app::InspectionSheet*>(rig.find("ops-sheet"));
}

// The inspections section over an empty list, and its sheet opened; none when it does not open.
app::InspectionSheet* openInspectionSheet(VehicleFileRig& rig) {
  // Registered before the screen opens, so that the section's first read already gets the empty
  // list.
  answerPages(rig, "/inspections", {{"1", LoopbackReply::json(200, R"({"inspections": []})")}});
  rig.open();
  // The button for a new inspection needs the update right, so a rig without it ends here with
  // null.
  if (!rig.openTab("vfTabInspections") || !rig.waitShown("vf-inspections-new")) return nullptr;
  rig.findAs<Gtk::Button>("vf-inspections-new")->clicked();
  return waitForInspectionSheet(rig);
}

// Counts the reads of one page by their exact query. A first load makes one read of page 1, and a
// second one is how the tests recognise a reload.
std::size_t pageRequests(VehicleFileRig& rig, const std::string& tail, int page) {
  std::size_t count = 0;
  for (const auto& r : rig.sent("GET", tail))
    if (r.rawQuery == "page=" + std::to_string(page) + "&limit=50") ++count;
  return count;
}

}  // namespace

TEST(VehicleHistoryPaging, AFullPageOffersTheNextOneAShortPageDoesNot) {
  // A page holds 50 rows. Exactly 50 means there may be more, 49 means the list has ended.
  for (const int first : {50, 49}) {
    SCOPED_TRACE(first);
    VehicleFileRig rig(kRecordsReader);
    answerPages(rig, "/odometer",
                {{"1", rowsAnswer("readings", first, readingRow)}, {"2", rowsAnswer("readings", 0, readingRow)}});
    rig.open();
    ASSERT_TRUE(rig.openTab("vfTabOdometer"));
    ASSERT_TRUE(rig.waitShown("vf-reading-0"));
    EXPECT_EQ(fleettest::namesUnder(rig.window, "vf-reading-").size(), static_cast<std::size_t>(first));
    // The short page is settled without a click: all 49 rows are there and nothing offers more.
    if (first < 50) {
      EXPECT_EQ(rig.find("load-more-row"), nullptr);
      continue;
    }
    ASSERT_TRUE(rig.waitShown("load-more"));
    rig.findAs<Gtk::Button>("load-more")->clicked();
    // One click asks for page 2 once.
    ASSERT_TRUE(rig.waitFor([&] { return pageRequests(rig, "/odometer", 2) == 1; }));
    // Page 2 is empty and therefore short, so the row that offers more goes away.
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("load-more-row") == nullptr; }));
    // The rows of page 1 stay when the next page arrives: 50 and 0 make 50.
    EXPECT_EQ(fleettest::namesUnder(rig.window, "vf-reading-").size(), 50u);
  }
}

TEST(VehicleHistoryPaging, ARefusalShowsTheRoleViewAFailureRetriesFromPageOne) {
  VehicleFileRig rig(kRecordsReader);
  // The two sections fail in different ways, which shows that each one keeps its own state.
  answerPages(rig, "/status-history", {{"1", LoopbackReply::json(403, R"({"error": "forbidden"})")}});
  answerPages(rig, "/inspections", {{"1", LoopbackReply::json(500, R"({"message": "down"})")}});
  rig.open();
  ASSERT_TRUE(rig.openTab("vfTabStatus"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.text("role-locked-title") == "Not in your role"; }));
  ASSERT_TRUE(rig.openTab("vfTabInspections"));
  ASSERT_TRUE(rig.waitShown("live-error"));
  // The retry button is found by its place inside the error view, as the first button there.
  auto* retry = firstButtonUnder(*rig.find("live-error"));
  ASSERT_NE(retry, nullptr);
  retry->clicked();
  // The failed load and the retry make two reads of page 1.
  EXPECT_TRUE(rig.waitFor([&] { return pageRequests(rig, "/inspections", 1) == 2; }));
}

TEST(VehicleInspectionsSection, ShowsTypeBadgeIssuesAndNotesOfEachInspection) {
  VehicleFileRig rig(kRecordsReader);
  // The rows mix known and unknown codes with missing fields. The first has an empty date and a
  // point without a result, the second a type and a point the screen has no names for, the third
  // no type and no date.
  answerPages(rig, "/inspections", {{"1", LoopbackReply::json(200, R"({"inspections": [
                  {"id": "a", "inspectionType": "periodic", "inspectionDate": "", "odometer": 12000.5,
                   "notes": "left door", "items": [{"checklistItem": "horn", "result": "issue", "notes": "weak"},
                   {"checklistItem": "tires"}, {"checklistItem": "brakes", "result": "issue"}]},
                  {"id": "b", "inspectionType": "yearly", "inspectionDate": "2026-03-01T08:00:00Z",
                   "items": [{"checklistItem": "winch", "result": "issue"}]},
                  {"id": "c", "items": [{"checklistItem": "tires", "result": "ok"}]}]})")}});
  rig.open();
  ASSERT_TRUE(rig.openTab("vfTabInspections"));
  ASSERT_TRUE(rig.waitShown("vf-inspection-2"));
  const RowTexts a = rowTexts(rig, "vf-inspection-0");
  EXPECT_EQ(a.title, "Periodic inspection");
  // Only points with the result "issue" are counted: horn and brakes. The tires, without a result,
  // do not count.
  EXPECT_EQ(a.badge, "2 issues");
  // The empty date becomes a dash. The odometer follows, then one line for each issue with its
  // note when it has one, and the inspection's own notes come last.
  EXPECT_EQ(a.lines, (std::vector<std::string>{"\u2014", "12000.5 km", "\u26a0 Horn \u2014 weak", "\u26a0 Brakes",
                                               "left door"}));
  const RowTexts b = rowTexts(rig, "vf-inspection-1");
  // An unknown type is shown as it was sent, and so is the unknown point "winch" below, while
  // "horn" above became "Horn".
  EXPECT_EQ(b.title, "yearly");
  EXPECT_EQ(b.badge, "1 issue") << "one issue, in the singular";
  // The rig sets the organisation's time zone to Africa/Algiers, one hour ahead of UTC, so 08:00Z
  // is shown as 09:00.
  EXPECT_EQ(b.lines, (std::vector<std::string>{"\u20662026-03-01 09:00\u2069", "\u26a0 winch"}));
  const RowTexts c = rowTexts(rig, "vf-inspection-2");
  // An inspection without a type is read as a pre-trip check.
  EXPECT_EQ(c.title, "Pre-trip check");
  // Without issues the badge says OK in place of a count.
  EXPECT_EQ(c.badge, "OK");
  // Reading only: no way to record one.
  EXPECT_EQ(rig.find("vf-inspections-new"), nullptr);
}

TEST(VehicleInspectionsSection, TheSheetSendsEveryPointAndChecksTheOdometer) {
  // The sent odometer has three states: none when the sheet refuses the input, "" when the body is
  // sent without an odometer, and otherwise the number as JSON text.
  struct Case {
    const char* name;
    std::string odometer;
    std::function<void(app::InspectionSheet&)> act;
    std::optional<std::string> sentOdometer;  // the JSON text; none: refused
    std::string brakes;                       // the sent "brakes" item
  };
  const std::string okBrakes = R"({"checklistItem":"brakes","result":"ok"})";
  // An empty odometer is allowed and left out. A comma works as the decimal sign, so "12,5"
  // becomes 12.5, and " 0 " is trimmed and accepted. A negative number or a word is refused.
  const std::vector<Case> cases = {
      {"untouched", "", [](app::InspectionSheet&) {}, "", okBrakes},
      {"12,5", "12,5", [](app::InspectionSheet&) {}, "12.5", okBrakes},
      {"0", " 0 ", [](app::InspectionSheet&) {}, "0.0", okBrakes},
      {"-3", "-3", [](app::InspectionSheet&) {}, std::nullopt, ""},
      {"abc", "abc", [](app::InspectionSheet&) {}, std::nullopt, ""},
      {"an issue set back to ok keeps its note", "",
       [](app::InspectionSheet& sheet) {
         sheet.mark("brakes", "issue");
         // A fatal check inside the lambda leaves only the lambda, so the case itself goes on. It
         // stands before the cast result is used on the next line.
         ASSERT_NE(fw::ui::findWidget(sheet, "ff-note-brakes"), nullptr);
         fw::ui::findWidgetAs<fw::ui::TextField>(sheet, "ff-note-brakes")->setText(" pads worn ");
         // Going back to ok does not clear the note: it is still sent, trimmed to "pads worn".
         sheet.mark("brakes", "ok");
       },
       "", R"({"checklistItem":"brakes","result":"ok","notes":"pads worn"})"},
      {"a blank note is not sent", "",
       [](app::InspectionSheet& sheet) {
         sheet.mark("brakes", "issue");
         // A note of blanks is empty once trimmed, so the item carries no notes member.
         fw::ui::findWidgetAs<fw::ui::TextField>(sheet, "ff-note-brakes")->setText("   ");
       },
       "", R"({"checklistItem":"brakes","result":"issue"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleFileRig rig(kRecordsEditor);
    app::InspectionSheet* sheet = openInspectionSheet(rig);
    ASSERT_NE(sheet, nullptr);
    fw::ui::findWidgetAs<fw::ui::TextField>(*sheet, "ff-odometer")->setText(c.odometer);
    c.act(*sheet);
    sheet->submit();
    if (!c.sentOdometer) {
      // The number is checked in the sheet itself, so the error is there right after submit() and
      // the sheet never becomes busy.
      EXPECT_EQ(sheet->errorLine(), "Enter a number");
      EXPECT_FALSE(sheet->busy());
      // Gives a request the chance to go out before its absence is checked.
      ui_test::pumpPending();
      EXPECT_TRUE(rig.sent("POST", "/inspections").empty());
      continue;
    }
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("POST", "/inspections").size() == 1; }));
    const Json body = Json::parse(rig.sent("POST", "/inspections")[0].body);
    EXPECT_EQ(body.at("inspectionType"), "pre_trip");
    EXPECT_EQ(body.at("status"), "completed");
    // All 13 points are sent, including the ones nobody touched; those go as ok. The first, second
    // and last are pinned by position.
    ASSERT_EQ(body.at("items").size(), 13u);
    EXPECT_EQ(body.at("items")[0].at("checklistItem"), "tires");
    EXPECT_EQ(body.at("items")[12].at("checklistItem"), "body");
    for (const Json& item : body.at("items")) {
      // The case may have changed this point, so it is compared separately below.
      if (item.at("checklistItem") == "brakes") continue;
      // An untouched point has exactly these two members. Comparing the whole text also rules out
      // an empty notes member.
      const Json plain{{"checklistItem", item.at("checklistItem")}, {"result", "ok"}};
      EXPECT_EQ(item.dump(), plain.dump());
    }
    EXPECT_EQ(body.at("items")[1].dump(), c.brakes);
    // The refused cases have left the loop body by now, so the optional holds a value here. An
    // empty text means that the member has to be missing altogether, not null.
    EXPECT_EQ(body.contains("odometer"), !c.sentOdometer->empty());
    if (!c.sentOdometer->empty()) {
      // Compared as text because the number is sent as a floating one: 0 has to appear as 0.0.
      EXPECT_EQ(body.at("odometer").dump(), *c.sentOdometer);
    }
    // The notes for the whole inspection were left empty, so they are not sent.
    EXPECT_FALSE(body.contains("notes"));
    // Recorded: the sheet closes and the list reads page 1 again.
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("ops-sheet") == nullptr; }));
    // The load on opening and the reload after the save make two reads.
    EXPECT_TRUE(rig.waitFor([&] { return pageRequests(rig, "/inspections", 1) == 2; }));
  }
}

TEST(VehicleInspectionsSection, ARefusalKeepsTheSheetAndACancelReloadsNothing) {
  VehicleFileRig rig(kRecordsEditor);
  // Set before the sheet opens; every write of this rig is answered with the refusal.
  rig.writeReply = LoopbackReply::json(422, R"({"message": "Odometer below the last reading"})");
  app::InspectionSheet* sheet = openInspectionSheet(rig);
  ASSERT_NE(sheet, nullptr);
  sheet->mark("horn", "issue");
  sheet->submit();
  // The sheet is first busy with the request. Only when it is free again with an error line has
  // the refusal arrived.
  ASSERT_TRUE(rig.waitFor([&] { return !sheet->busy() && !sheet->errorLine().empty(); }));
  EXPECT_EQ(sheet->errorLine(), "Odometer below the last reading");
  // The note field of the marked point is still there, so the refusal did not reset what was
  // entered.
  EXPECT_TRUE(rig.shows("ff-note-horn"));
  sheet->cancel();
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("ops-sheet") == nullptr; }));
  // Once no task is left running, a reload caused by the cancel would already have been counted.
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  // The one read is the load on opening. A refused write followed by a cancel changed nothing on
  // the server.
  EXPECT_EQ(pageRequests(rig, "/inspections", 1), 1u);
}

TEST(VehicleOdometerSection, ListsReadingsAndAddsOnlyReadingsAboveZero) {
  VehicleFileRig rig(kRecordsEditor);
  // The second reading lacks its time, and the first lacks its source.
  answerPages(rig, "/odometer", {{"1", LoopbackReply::json(200, R"({"readings": [
                  {"id": "a", "readingValue": 1234.5, "recordedAt": "2026-03-01T08:00:00Z"},
                  {"id": "b", "readingValue": 1200, "source": "gps_estimate"}]})")}});
  rig.open();
  ASSERT_TRUE(rig.openTab("vfTabOdometer"));
  ASSERT_TRUE(rig.waitShown("vf-reading-1"));
  const RowTexts a = rowTexts(rig, "vf-reading-0");
  // A whole value is shown without decimals, 1200 km, and another with them, 1234.5 km.
  EXPECT_EQ(a.title, "1234.5 km");
  // A reading without a source is taken as entered by hand.
  EXPECT_EQ(a.badge, "Manual");
  EXPECT_EQ(a.lines, (std::vector<std::string>{"\u20662026-03-01 09:00\u2069"}));
  const RowTexts b = rowTexts(rig, "vf-reading-1");
  EXPECT_EQ(b.title, "1200 km");
  EXPECT_EQ(b.badge, "GPS estimate");
  EXPECT_EQ(b.lines, (std::vector<std::string>{"\u2014"}));

  // Zero is refused here, unlike in the inspection sheet, which accepts an odometer of 0.
  for (const char* refused : {"0", "-4"}) {
    SCOPED_TRACE(refused);
    rig.findAs<Gtk::Button>("vf-odometer-add")->clicked();
    app::FleetFormSheet* sheet = rig.waitForSheet();
    ASSERT_NE(sheet, nullptr);
    rig.fillAndSubmit(*sheet, {{"value", refused}});
    ASSERT_TRUE(rig.waitFor([&] { return !sheet->saving() && !sheet->errorLine().empty(); }));
    EXPECT_EQ(sheet->errorLine(), "Enter a number");
    sheet->cancel();
    // The closed sheet has to be gone before the next pass, or waitForSheet() would find the old
    // one under the same name.
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-form-sheet") == nullptr; }));
  }
  // Both inputs were stopped in the form, so the server saw neither.
  EXPECT_TRUE(rig.sent("POST", "/odometer").empty());

  // A reading below the last one goes like any other.
  for (const char* typed : {"1234,5", "900"}) {
    SCOPED_TRACE(typed);
    // Taken anew in each pass, because every saved reading adds one more read of page 1.
    const std::size_t before = pageRequests(rig, "/odometer", 1);
    ASSERT_TRUE(rig.waitShown("vf-odometer-add"));
    rig.findAs<Gtk::Button>("vf-odometer-add")->clicked();
    app::FleetFormSheet* sheet = rig.waitForSheet();
    ASSERT_NE(sheet, nullptr);
    rig.fillAndSubmit(*sheet, {{"value", typed}});
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-form-sheet") == nullptr; }));
    // Each save causes a reload from page 1, where a new reading belongs.
    EXPECT_TRUE(rig.waitFor([&] { return pageRequests(rig, "/odometer", 1) == before + 1; }));
  }
  ASSERT_EQ(rig.sent("POST", "/odometer").size(), 2u);
  EXPECT_EQ(rig.sent("POST", "/odometer")[0].body, R"({"readingValue":1234.5,"source":"manual"})");
  // The value goes out as a floating number, so the typed 900 is sent as 900.0, and the comma in
  // "1234,5" became a point above.
  EXPECT_EQ(rig.sent("POST", "/odometer")[1].body, R"({"readingValue":900.0,"source":"manual"})");
}

// A save sent again after a failure is the same reading: the server must see the same
// key. A reading entered in a new form is another one.
TEST(VehicleOdometerSection, AReadingKeepsItsIdempotencyKeyAcrossAttempts) {
  VehicleFileRig rig(kRecordsEditor);
  answerPages(rig, "/odometer", {{"1", LoopbackReply::json(200, R"({"readings": []})")}});
  rig.open();
  ASSERT_TRUE(rig.openTab("vfTabOdometer"));
  ASSERT_TRUE(rig.waitShown("vf-odometer-add"));

  // The server fails the first attempt, so the sheet stays open with the reading still in it.
  rig.writeReply = LoopbackReply::json(503, R"({"message": "Busy"})");
  rig.findAs<Gtk::Button>("vf-odometer-add")->clicked();
  app::FleetFormSheet* sheet = rig.waitForSheet();
  ASSERT_NE(sheet, nullptr);
  rig.fillAndSubmit(*sheet, {{"value", "1500"}});
  ASSERT_TRUE(rig.waitFor([&] { return !sheet->saving() && !sheet->errorLine().empty(); }));
  rig.writeReply = LoopbackReply::json(201, "{}");
  // The second attempt is made from the same sheet, with the same value, and now succeeds.
  rig.fillAndSubmit(*sheet, {{"value", "1500"}});
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-form-sheet") == nullptr; }));

  ASSERT_TRUE(rig.waitShown("vf-odometer-add"));
  rig.findAs<Gtk::Button>("vf-odometer-add")->clicked();
  // The first sheet has closed, so the pointer is replaced before it is used again.
  sheet = rig.waitForSheet();
  ASSERT_NE(sheet, nullptr);
  rig.fillAndSubmit(*sheet, {{"value", "1600"}});
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-form-sheet") == nullptr; }));
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));

  const auto posts = rig.sent("POST", "/odometer");
  // The failed attempt, its repetition and the reading from the second form, in that order.
  ASSERT_EQ(posts.size(), 3u);
  const std::optional<std::string> first = posts[0].header("Idempotency-Key");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size(), 36u);
  // The key belongs to the form and not to the attempt, so a server that stored the first try can
  // recognise the second.
  EXPECT_EQ(posts[1].header("Idempotency-Key"), first);
  ASSERT_TRUE(posts[2].header("Idempotency-Key").has_value());
  // Another form has another key, so its reading cannot be taken for a repetition of the earlier
  // one.
  EXPECT_NE(posts[2].header("Idempotency-Key"), first);
}

TEST(VehicleStatusSection, TheCurrentStatusComesFromTheNewestRowElseTheFleetList) {
  // Pairs the two sources of the status, the history's newest row and the fleet list, with what
  // the header and the form make of them.
  struct Case {
    const char* name;
    const char* history;
    std::optional<std::string> listed;  // the vehicle's status in the fleet list
    const char* header;
    std::size_t choices;
    std::optional<std::string> left;  // the status the form leaves out
  };
  // There are six statuses in all. The current one is left out of the form, so a known status
  // leaves 5 choices and an unknown one all 6. In the last case the two sources disagree: the list
  // says maintenance, the newest row says operating, and the row wins.
  for (const Case& c :
       {Case{"an empty history, in maintenance", "[]", "maintenance", "Operational status: In maintenance", 5,
             "maintenance"},
        Case{"an empty history, no status", "[]", std::nullopt, "Operational status: No status set", 6, std::nullopt},
        Case{"the newest row wins", R"([{"id": "s", "newStatus": "operating"}])", "maintenance",
             "Operational status: Operating", 5, "operating"}}) {
    SCOPED_TRACE(c.name);
    VehicleFileRig rig(kRecordsEditor);
    Json vehicle{{"id", "v/1"}, {"name", "T7"}};
    // Without a listed status the member is missing altogether, which is not the same as an empty
    // text.
    if (c.listed) vehicle["operationalStatus"] = *c.listed;
    rig.vehicles = {app::ApiVehicle::fromJson(vehicle)};
    answerPages(rig, "/status-history",
                {{"1", LoopbackReply::json(200, std::string(R"({"history": )") + c.history + "}")}});
    rig.open();
    ASSERT_TRUE(rig.openTab("vfTabStatus"));
    // The history has to be in first, since its newest row decides the header.
    ASSERT_TRUE(rig.waitShown(std::string(c.history) == "[]" ? "live-empty" : "vf-status-0"));
    // Waited for, because the fallback status comes with the fleet list, a separate load.
    EXPECT_TRUE(rig.waitFor([&] { return rig.text("vf-status-current") == c.header; }))
        << rig.text("vf-status-current");
    rig.findAs<Gtk::Button>("vf-status-change")->clicked();
    ASSERT_NE(rig.waitForSheet(), nullptr);
    EXPECT_EQ(optionCount(rig, "ff-status"), c.choices);
    if (c.left) {
      // setSelected() returns false for a value that is not among the options, which shows which
      // status was left out, not only that one was.
      EXPECT_FALSE(rig.findAs<fw::ui::Dropdown>("ff-status")->setSelected(*c.left));
    }
  }
}

TEST(VehicleStatusSection, AChangeNeedsAChoiceSendsItsReasonAndReloadsWhatShowsTheStatus) {
  VehicleFileRig rig(kRecordsEditor);
  // The listed vehicle has no status of its own, so the available shown on the row comes from the
  // history.
  rig.vehicles = {app::ApiVehicle::fromJson(Json{{"id", "v/1"}, {"name", "T7"}})};
  answerPages(rig, "/status-history",
              {{"1", LoopbackReply::json(200, R"({"history": [{"id": "s", "newStatus": "available",
                  "changedAt": "2026-03-01T08:00:00Z", "reason": "back from the garage"}]})")}});
  rig.open();
  ASSERT_TRUE(rig.openTab("vfTabStatus"));
  ASSERT_TRUE(rig.waitShown("vf-status-0"));
  const RowTexts row = rowTexts(rig, "vf-status-0");
  // The row names the status before and after the change. This one has no earlier status, so that
  // side reads as not set.
  EXPECT_EQ(row.title, "No status set \u2192 Available");
  EXPECT_EQ(row.lines, (std::vector<std::string>{"\u20662026-03-01 09:00\u2069", "back from the garage"}));

  rig.findAs<Gtk::Button>("vf-status-change")->clicked();
  app::FleetFormSheet* sheet = rig.waitForSheet();
  ASSERT_NE(sheet, nullptr);
  // Submitted with nothing chosen: the form opens without a preselected status.
  sheet->submit();
  ASSERT_NE(sheet->input("status"), nullptr);
  EXPECT_EQ(sheet->input("status")->error(), "Required") << "beside the status";
  // The error belongs to one field, so the line for the whole sheet stays empty and nothing is
  // sent.
  EXPECT_EQ(sheet->errorLine(), "");
  EXPECT_TRUE(rig.sent("PATCH", "/status").empty());

  // Remembered before the change, as the number of loads made by opening the screen is not fixed;
  // only a rise counts.
  const int vehicleLoads = rig.vehicleLoads;
  ASSERT_TRUE(rig.findAs<fw::ui::Dropdown>("ff-status")->setSelected("breakdown"));
  rig.fillAndSubmit(*sheet, {{"reason", "   "}});
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PATCH", "/status").size() == 1; }));
  // The blank reason is left out of the body, not sent as an empty text.
  EXPECT_EQ(rig.sent("PATCH", "/status")[0].body, R"({"status":"breakdown"})");
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-form-sheet") == nullptr; }));
  EXPECT_TRUE(rig.waitFor([&] { return pageRequests(rig, "/status-history", 1) == 2; }));
  // The fleet list is loaded again too. It carries a status of its own, which would otherwise stay
  // at the old value.
  EXPECT_TRUE(rig.waitFor([&] { return rig.vehicleLoads > vehicleLoads; }));
}

TEST(VehicleStatusSection, WithoutTheRightNothingCanBeWritten) {
  // Both histories are empty, so the checks concern only what the sections offer by themselves.
  VehicleFileRig rig(kRecordsReader);
  answerPages(rig, "/status-history", {{"1", LoopbackReply::json(200, R"({"history": []})")}});
  answerPages(rig, "/odometer", {{"1", LoopbackReply::json(200, R"({"readings": []})")}});
  rig.open();
  ASSERT_TRUE(rig.openTab("vfTabStatus"));
  // The current status is shown to a reader as well; only the button to change it is missing.
  ASSERT_TRUE(rig.waitShown("vf-status-current"));
  EXPECT_EQ(rig.find("vf-status-change"), nullptr);
  ASSERT_TRUE(rig.openTab("vfTabOdometer"));
  // The empty view is looked for inside the odometer tab. The status history is empty too, so a
  // search through the whole window could find that tab's view and end the wait too early.
  ASSERT_TRUE(rig.waitFor([&] {
    auto* tab = rig.find("vf-odometer-tab");
    return tab && tab->is_visible() && fw::ui::findWidget(*tab, "live-empty");
  }));
  // The list has arrived by now, so the missing button comes from the right and not from a load
  // still under way.
  EXPECT_EQ(rig.find("vf-odometer-add"), nullptr);
}
