// The lab bench under Xvfb against a loopback server: the specimen result dialog and its
// refusals, the sample detail's lines, the lab home's tabs, chips and hold and release, and
// the sample form with its trip filter, counters, body and idempotency key.
#include <gtest/gtest.h>
#include <support/bidi_marks.h>
#include <ui/tabs.h>
#include <ui/text_field.h>

#include <functional>

#include "app/lab/lab_rig.h"
#include "app/support/label_pages.h"
#include "components/assignment_reason_dialog.h"
#include "data/lab/lab_sample.h"
#include "features/lab/lab_bench_texts.h"
#include "features/lab/lab_home_screen.h"
#include "features/lab/sample_create_screen.h"
#include "features/lab/sample_detail_screen.h"
#include "features/lab/specimen_result_dialog.h"
#include "support/locale_guard.h"
#include "support/zone_guard.h"

namespace {

using labtest::Json;
using labtest::LabRig;
using labtest::LoopbackReply;

constexpr const char* kSpecimen = "/api/v1/lab/specimens/sp1";
// A specimen that has been neither crushed nor measured: strength, load and test time are all
// absent. The version defaults to 4, the number the save test expects back as expectedVersion.
app::Specimen awaiting(std::optional<std::int64_t> version = 4) {
  app::Specimen specimen;
  specimen.id = "sp1";
  specimen.code = "E1";
  specimen.sizeMm = 150;
  specimen.testAgeDays = 28;
  specimen.version = version;
  return specimen;
}

// One opening of the result dialog from a widget the test shows.
struct DialogRun {
  // Shows the caller, starts the dialog from it and waits until it is on screen. The specimen is
  // moved into the coroutine, which owns it from then on.
  explicit DialogRun(LabRig& window, app::Specimen specimen = awaiting()) : rig(window) {
    rig.show(caller);
    fw::spawn(run(this, std::move(specimen)), "test: ");
    shown = rig.waitShown("qc-result-dialog");
  }
  // Static with an explicit pointer, so the coroutine reaches the run's members through self, and
  // writes saved only when the dialog has ended.
  static fw::Task<void> run(DialogRun* self, app::Specimen specimen) {
    self->saved = co_await app::enterSpecimenResult(self->caller, self->rig.container(), std::move(specimen));
  }
  // Looks the dialog up by name at each call, so it is valid only while the dialog is open.
  app::SpecimenResultDialog& dialog() { return *rig.findAs<app::SpecimenResultDialog>("qc-result-dialog"); }
  void type(const std::string& load, const std::string& strength, const std::string& mass) {
    dialog().load().setText(load);
    dialog().strength().setText(strength);
    dialog().mass().setText(mass);
  }

  LabRig& rig;
  Gtk::Label caller{"caller"};
  bool shown = false;
  // Empty while the dialog is open, so a refused save can be told from a dialog that ended with
  // false.
  std::optional<bool> saved;
};

constexpr const char* kResultAnswer =
    R"({"specimen":{"id":"sp1","strengthMpa":28.4,"conformity":"nonconforming","testedAt":"2026-03-31T08:00:00Z"},)"
    R"("nc":{"opened":true,"id":"nc1"}})";

TEST(SpecimenResultDialog, RefusedValuesSendNothing) {
  // A refusal shows in one of two places. With no usable load or strength the dialog's own line
  // speaks, as with a mass alone or a load of 0. A negative load or an unusable mass marks its
  // field instead and leaves that line empty, even when a strength of 30 would be enough for a
  // result.
  struct Case {
    const char* load;
    const char* strength;
    const char* mass;
    const char* error;         // the dialog's error line
    const char* invalidField;  // the field marked "qcInvalidNumber", if any
  };
  const Case cases[] = {
      {"", "", "8,1", "Enter a load or a strength above zero.", nullptr},
      {"0", "", "", "Enter a load or a strength above zero.", nullptr},
      {"-5", "30", "", "", "qc-load"},
      {"", "30", "0", "", "qc-mass"},
      {"", "30", "abc", "", "qc-mass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.load) + "|" + c.strength + "|" + c.mass);
    LabRig rig;
    // The server would accept the result, so an empty list of requests can be due only to the
    // dialog's own check.
    rig.h.server.on("PATCH", kSpecimen, LoopbackReply::json(200, kResultAnswer));
    DialogRun run(rig);
    ASSERT_TRUE(run.shown);
    run.type(c.load, c.strength, c.mass);
    ASSERT_TRUE(rig.press("qc-result-save"));
    EXPECT_EQ(run.dialog().error(), c.error);
    // All three fields are checked in each case, so a mark on the wrong field fails as well as a
    // missing one.
    for (const char* field : {"qc-load", "qc-strength", "qc-mass"})
      EXPECT_EQ(rig.findAs<fw::ui::TextField>(field)->error(),
                c.invalidField && std::string(field) == c.invalidField ? "Enter a valid number" : "")
          << field;
    EXPECT_TRUE(rig.sentTo(kSpecimen).empty());
    EXPECT_FALSE(run.saved);
  }
}

TEST(SpecimenResultDialog, AStrengthWithACommaIsSentWithTheVersionAndTheSnackSaysTheVerdict) {
  LabRig rig;
  rig.h.server.on("PATCH", kSpecimen, LoopbackReply::json(200, kResultAnswer));
  DialogRun run(rig);
  ASSERT_TRUE(run.shown);
  EXPECT_EQ(rig.textOf("qc-result-specimen"), "E1 150 mm · 28 days");
  // The comma is typed under an English interface, so both decimal marks must be accepted whatever
  // the language.
  run.type("", "28,4", "");
  ASSERT_TRUE(rig.press("qc-result-save"));
  ASSERT_TRUE(rig.waitFor([&] { return run.saved.has_value(); }));
  EXPECT_TRUE(*run.saved);
  const auto sent = rig.sentTo(kSpecimen);
  ASSERT_EQ(sent.size(), 1u);
  const Json body = Json::parse(sent[0].body);
  EXPECT_TRUE(body.contains("testedAt"));
  EXPECT_EQ(body["strengthMpa"], 28.4);
  // Fields left blank are absent from the body, not sent as null or 0, which could pass for a
  // measured value.
  EXPECT_FALSE(body.contains("loadKn"));
  EXPECT_FALSE(body.contains("massKg"));
  // The version the specimen had when the dialog opened. It lets the server refuse the result if
  // someone else has changed the specimen in between.
  EXPECT_EQ(body["expectedVersion"], 4);
  // The value and the verdict are taken from the server's answer: "nonconforming" and the opened
  // non-conformity are nowhere in what was typed.
  EXPECT_EQ(rig.snack(), "Result saved: 28.4 MPa · Non-conforming — a non-conformity was opened");
}

TEST(SpecimenResultDialog, AStaleVersionIsShownAndNotRetried) {
  LabRig rig;
  rig.h.server.on("PATCH", kSpecimen,
                  LoopbackReply::json(409, R"({"error":"version_conflict","message":"Changed meanwhile"})"));
  DialogRun run(rig);
  ASSERT_TRUE(run.shown);
  run.type("702,9", "", "");
  ASSERT_TRUE(rig.press("qc-result-save"));
  // Both conditions are needed: saving() alone could be false before the request has gone out.
  ASSERT_TRUE(rig.waitFor([&] { return !run.dialog().saving() && !rig.sentTo(kSpecimen).empty(); }));
  // Gives the dialog time to close or to send again, so that the checks below would catch either.
  rig.idle();
  EXPECT_EQ(run.dialog().error(), "Changed meanwhile");
  EXPECT_TRUE(rig.shows("qc-result-dialog"));
  // The typed text stays as it was, comma included, so the user can decide what to do with it
  // after reading the refusal.
  EXPECT_EQ(run.dialog().load().text(), "702,9");
  EXPECT_EQ(rig.sentTo(kSpecimen).size(), 1u);
  EXPECT_EQ(Json::parse(rig.sentTo(kSpecimen)[0].body)["loadKn"], 702.9);
  EXPECT_FALSE(run.saved);
}

// Each measure in the language's decimal mark and units; in Arabic each number stays one
// isolated piece with its unit after it. The desktop's locale changes nothing.
TEST(LabBenchTexts, FreshStrengthAndSpecimenLinesInEachLanguage) {
  // French writes a decimal comma, so a number formatted through the process locale would show up
  // at once in the English and Arabic lines.
  testsupport::LocaleGuard locale("fr_FR.UTF-8");
  const std::string& F = testsupport::kFirstStrongIsolate;
  const std::string& P = testsupport::kPopIsolate;
  // Wraps a piece of text in a first-strong isolate and its closing mark, as expected around a
  // number with its unit in a right-to-left line.
  auto ar = [&](const std::string& text) { return F + text + P; };
  // The values exercise the rounding to one decimal: 2.25 becomes 2.3. A whole number such as 2380
  // shows neither decimals nor a thousands separator.
  app::FreshTest full;
  full.slumpMm = 180;
  full.temperatureC = 21.5;
  full.airContentPct = 2.25;
  full.densityKgM3 = 2380;
  // With no slump the line still begins with it and shows a dash, while the air content and
  // density that are missing here are left out altogether.
  app::FreshTest bare;
  bare.temperatureC = 20;
  // One required strength of the two: the cylinder's place keeps a dash, so that 30 can't be
  // mistaken for it.
  app::StrengthEvaluation cubeOnly;
  cubeOnly.fckCube = 30;
  // Measured strengths without a required one. 33.25 rounds to 33.3, and the line for the
  // requirement is replaced by the mean and the minimum.
  app::StrengthEvaluation mean;
  mean.mean28 = 33.25;
  mean.min28 = 31;
  app::Specimen tested = awaiting();
  tested.strengthMpa = 31.24;
  tested.loadKn = 702.9;
  // A copy that drops the load; its line must end after the strength, with no separator left over.
  app::Specimen strengthOnly = tested;
  strengthOnly.loadKn.reset();
  strengthOnly.strengthMpa = 30;
  struct Case {
    const char* language;
    std::string full, bare, failure, cube, mean, tested, strengthOnly, volume;
  };
  // In the Arabic failure line and in the required strength the isolates enclose each bare number;
  // in the other lines they enclose the number together with its unit.
  for (const Case& c : {
           Case{"en", "Slump 180 mm · 21.5 °C · 2.3 % · 2380 kg/m³", "Slump — · 20 °C", "Slump 230.5 (160 – 220)",
                "Required: fck cyl — / cube 30 MPa", "28-day mean 33.3 MPa · 28-day minimum 31 MPa",
                "31.2 MPa · 702.9 kN", "30 MPa", "7.5 m³"},
           Case{"fr", "Affaissement 180 mm · 21,5 °C · 2,3 % · 2380 kg/m³", "Affaissement — · 20 °C",
                "Affaissement 230,5 (160 – 220)", "Exigé : fck cyl — / cube 30 MPa",
                "Moyenne à 28 j 33,3 MPa · Minimum à 28 j 31 MPa", "31,2 MPa · 702,9 kN", "30 MPa", "7,5 m³"},
           Case{"ar", "الهبوط " + ar("180 مم") + " · " + ar("21.5 °C") + " · " + ar("2.3 %") + " · " + ar("2380 كغ/م³"),
                "الهبوط — · " + ar("20 °C"), "الهبوط \u2066230.5\u2069 (\u2066160\u2069 – \u2066220\u2069)",
                "المطلوب: fck أسطوانة — / مكعب \u206630\u2069 ميغاباسكال",
                "متوسط 28 يومًا " + ar("33.3 ميغاباسكال") + " · أدنى قيمة 28 يومًا " + ar("31 ميغاباسكال"),
                ar("31.2 ميغاباسكال") + " · " + ar("702.9 كيلونيوتن"), ar("30 ميغاباسكال"), ar("7.5 م³")},
       }) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(app::freshLine(full, c.language), c.full);
    EXPECT_EQ(app::freshLine(bare, c.language), c.bare);
    EXPECT_EQ(app::failureLine({"slumpMm", 230.5, 160, 220}, c.language), c.failure);
    EXPECT_EQ(app::strengthLine(cubeOnly, c.language), c.cube);
    EXPECT_EQ(app::strengthLine(mean, c.language), c.mean);
    // An evaluation with no values gives an empty text and not a row of dashes.
    EXPECT_EQ(app::strengthLine({}, c.language), "");
    EXPECT_EQ(app::specimenSubtitle(tested, true, "Africa/Algiers", c.language), c.tested);
    EXPECT_EQ(app::specimenSubtitle(strengthOnly, true, "Africa/Algiers", c.language), c.strengthOnly);
    EXPECT_EQ(app::volumeText(7.5, c.language), c.volume);
    // A whole volume loses its decimals: 8 and not 8.0, in all three languages.
    EXPECT_EQ(app::volumeText(8, c.language), c.language == std::string("ar") ? ar("8 م³") : "8 m³");
  }
}

// The three specimens differ in how far they have come: "a" has a due time and no result, "b" a
// strength but no test time, and "c" a strength, a load and a test time.
constexpr const char* kDetail = R"({
  "sample": {"id": "s1", "number": "ECH-1", "mix": {"id": "m", "code": "B30", "strengthClass": "C25/30"},
             "deliveryNoteNumber": "BL-7", "location": "site", "conformity": "nonconforming", "ncId": "nc1"},
  "freshTests": [{"id": "f1", "slumpMm": 230, "temperatureC": 21, "conformity": "nonconforming",
                  "failures": [{"field": "slumpMm", "value": 230, "min": 160, "max": 220}]}],
  "specimens": [
    {"id": "a", "kind": "cube", "testAgeDays": 7, "dueAt": "2026-03-31T08:00:00Z", "version": 1},
    {"id": "b", "kind": "cube", "testAgeDays": 28, "strengthMpa": 30, "version": 2},
    {"id": "c", "kind": "cylinder", "code": "C9", "testAgeDays": 28, "strengthMpa": 31.24, "loadKn": 702.9,
     "testedAt": "2026-03-30T08:00:00Z"}
  ],
  "evaluation": {"strength": {"fckCube": 30}}
})";

TEST(SampleDetailScreen, ShowsTheVerdictsAndOnlyAwaitingSpecimensOpenTheDialog) {
  // The desktop is set to UTC so that it differs from the organisation's zone; with equal zones
  // the due time below would prove nothing.
  testsupport::ZoneGuard zone("UTC");
  LabRig rig;
  rig.h.server.on("GET", "/api/v1/lab/samples/s1", LoopbackReply::json(200, kDetail));
  rig.show(*Gtk::make_managed<app::SampleDetailScreen>(rig.container(), *rig.router, "s1"));
  ASSERT_TRUE(rig.waitShown("qc-sample-list"));
  EXPECT_EQ(rig.findAs<fw::ui::AppBar>("qc-sample-bar")->title(), "ECH-1");
  // The title joins the mix code, the strength class and the delivery note number.
  EXPECT_EQ(rig.textOf("qc-sample-card-title"), "B30 · C25/30 · BL-7");
  EXPECT_TRUE(rig.shows("qc-sample-nc"));
  // The limits come from the failure entry in the answer, not from anything the screen knows about
  // slump.
  EXPECT_EQ(rig.textOf("qc-fresh-0-line-0"), "Slump 230 (160 – 220)");
  EXPECT_EQ(rig.textOf("qc-strength-line"), "Required: fck cyl — / cube 30 MPa");
  // The answer says 08:00 UTC, and Algiers is one hour ahead, hence 09:00.
  EXPECT_EQ(rig.textOf("qc-specimen-a-line-0"), "due 31/03 09:00\nTap to enter the result")
      << "on the organisation's clock in Algiers, not the desktop's UTC";
  EXPECT_EQ(rig.textOf("qc-specimen-c-title"), "C9 · 28 days");
  EXPECT_EQ(rig.textOf("qc-specimen-c-line-0"), "31.2 MPa · 702.9 kN");
  EXPECT_EQ(rig.textOf("qc-specimen-b-line-0"), "30 MPa");
  // A row that opens the dialog is built as a button and the others are not, so the cast tells
  // them apart without a press.
  EXPECT_TRUE(dynamic_cast<Gtk::Button*>(rig.find("qc-specimen-a")));
  EXPECT_FALSE(dynamic_cast<Gtk::Button*>(rig.find("qc-specimen-b")));  // a strength without a test time
  EXPECT_FALSE(dynamic_cast<Gtk::Button*>(rig.find("qc-specimen-c")));
}

TEST(SampleDetailScreen, WithoutFreshTestAndReadOnlyWithoutLabManage) {
  // The specimen in this answer still awaits its result, so the missing right is what keeps its
  // row from being a button.
  LabRig rig("en", {"lab.read"});
  rig.h.server.on("GET", "/api/v1/lab/samples/s1", LoopbackReply::json(200, R"({
    "sample": {"id": "s1", "number": "ECH-1", "location": "plant"},
    "specimens": [{"id": "a", "testAgeDays": 7}]})"));
  rig.show(*Gtk::make_managed<app::SampleDetailScreen>(rig.container(), *rig.router, "s1"));
  ASSERT_TRUE(rig.waitShown("qc-sample-list"));
  EXPECT_TRUE(rig.shows("qc-no-fresh-test"));
  EXPECT_FALSE(rig.find("qc-sample-nc"));
  // No due time gives a dash, and the line that invites a tap is missing as well, since tapping
  // would do nothing.
  EXPECT_EQ(rig.textOf("qc-specimen-a-line-0"), "due —");
  EXPECT_FALSE(dynamic_cast<Gtk::Button*>(rig.find("qc-specimen-a")));
}

// The lab home over a loopback backend of samples, a crushing list and a day's board.
void answerHome(LabRig& rig, const std::string& due, const std::string& trips) {
  // The undated sample comes first in the answer, so the order expected on screen can't come from
  // just keeping the server's order.
  rig.h.server.on("GET", "/api/v1/lab/samples", LoopbackReply::json(200, R"({"samples": [
    {"id": "u", "number": "ECH-9", "location": "site"},
    {"id": "n", "number": "ECH-8", "location": "plant", "sampledAt": "2026-03-31T08:00:00Z"}]})"));
  rig.h.server.on("GET", "/api/v1/lab/due", LoopbackReply::json(200, due));
  // The trips are spliced in as raw JSON, so the argument must be the text of a whole array.
  rig.h.server.on("GET", "/api/v1/production/day", LoopbackReply::json(200, R"({"trips": )" + trips + "}"));
}

// In t4 the held flag and releaseStatus say opposite things, and t5 has releaseStatus "held" with
// no held flag. A screen that reads one in place of the other therefore fails on both. t6 is
// cancelled and must not be offered.
constexpr const char* kTrips = R"([
  {"id": "t4", "tripNumber": 4, "status": "loaded", "plannedVolumeM3": 8, "mix": {"code": "B25"},
   "customer": "Cosider", "held": true, "releaseStatus": "released"},
  {"id": "t5", "tripNumber": 5, "status": "in_transit", "plannedVolumeM3": 7.5, "mix": {"code": "B30"},
   "site": {"name": "Draria"}, "deliveryNoteNumber": "BL-5", "releaseStatus": "held"},
  {"id": "t6", "tripNumber": 6, "status": "cancelled", "plannedVolumeM3": 8}])";

TEST(LabHomeScreen, TabsChipsAndRows) {
  testsupport::ZoneGuard zone("UTC");
  // The same data is shown without and with the right to release, so a difference between the two
  // runs comes from that right.
  for (const bool release : {false, true}) {
    SCOPED_TRACE(release);
    std::vector<std::string> rights = {"lab.read"};
    if (release) rights.push_back("lab.release");
    LabRig rig("en", rights);
    answerHome(rig,
               R"({"due": [{"specimen": {"id": "x", "kind": "cylinder", "testAgeDays": 7}, "overdue": true,
                            "sample": {"number": "ECH-3"}}],
                   "counts": {"d7": 3, "d28": 0, "other": 0, "overdue": 0}})",
               kTrips);
    auto& screen = rig.show(*Gtk::make_managed<app::LabHomeScreen>(rig.container(), *rig.router));
    // The lists are loaded by separate requests that may end in either order, so the test waits
    // for both.
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("qc-samples-list") && rig.find("qc-due-list"); }));
    ASSERT_TRUE(screen.tabs());
    EXPECT_EQ(screen.tabs()->count(), release ? 3 : 2);
    // Taking a sample needs lab.manage, which neither run has.
    EXPECT_FALSE(rig.shows("qc-new-sample"));
    // newest first, the undated sample last with "—"
    EXPECT_EQ(labtest::childNames(*rig.find("qc-sample-n")->get_parent()),
              (std::vector<std::string>{"qc-sample-n", "qc-sample-u"}));
    EXPECT_EQ(rig.textOf("qc-sample-u-line-0"), "Site · —");
    // The chips for 7 days, 28 days and overdue are there even at 0, while the one for other ages
    // is missing at 0. The answer counts 0 overdue although its single specimen is marked overdue:
    // the chip goes by the counts, the mark on the row by the specimen's own entry.
    EXPECT_EQ(labtest::childNames(*rig.find("qc-due-chips")).size(), 3u);
    EXPECT_TRUE(rig.find("qc-due-chip-d7") && rig.find("qc-due-chip-d28") && rig.find("qc-due-chip-overdue"));
    EXPECT_FALSE(rig.find("qc-due-chip-other"));
    EXPECT_EQ(rig.textOf("qc-due-chip-d7"), "7 days: 3");
    EXPECT_TRUE(rig.find("qc-due-overdue-x"));
    EXPECT_FALSE(dynamic_cast<Gtk::Button*>(rig.find("qc-due-x")));  // read-only without lab.manage
    // Without the right there is no third tab to select.
    if (!release) continue;
    screen.tabs()->setSelected(2);
    ASSERT_TRUE(rig.waitShown("qc-release-list"));
    EXPECT_EQ(rig.textOf("qc-trip-t4-title"), "Load 4");
    EXPECT_EQ(rig.textOf("qc-trip-t4-line-0"), "B25 · 8 m³ · Cosider · Loaded");
    // t5 has no customer, and the name of its site takes that place in the line.
    EXPECT_EQ(rig.textOf("qc-trip-t5-line-0"), "B30 · 7.5 m³ · Draria · On the way");
    EXPECT_FALSE(rig.find("qc-trip-t6"));
    // the badge follows the held flag, the button releaseStatus
    EXPECT_TRUE(rig.find("qc-hold-t4"));
    EXPECT_TRUE(fw::ui::findWidget(*rig.find("qc-trip-t4"), "qc-held-badge"));
    EXPECT_TRUE(rig.find("qc-release-t5"));
    EXPECT_FALSE(fw::ui::findWidget(*rig.find("qc-trip-t5"), "qc-held-badge"));
  }
}

TEST(LabHomeScreen, HoldAsksAReasonAndReleaseAsksNothing) {
  LabRig rig("en", {"lab.read", "lab.release"});
  // Counts and list disagree here: 2 overdue, but no specimen listed. The note that nothing is due
  // goes by the list.
  answerHome(rig, R"({"due": [], "counts": {"d7": 0, "d28": 0, "other": 0, "overdue": 2}})", kTrips);
  rig.h.server.on("POST", "/api/v1/concrete-trips/t4/release", LoopbackReply::json(200, R"({"trip":{"id":"t4"}})"));
  rig.h.server.on("POST", "/api/v1/concrete-trips/t5/release",
                  LoopbackReply::json(409, R"({"error":"not_held","message":"The load is not held"})"));
  auto& screen = rig.show(*Gtk::make_managed<app::LabHomeScreen>(rig.container(), *rig.router));
  ASSERT_TRUE(rig.waitFor([&] { return screen.tabs() && rig.find("qc-due-list"); }));
  EXPECT_TRUE(rig.find("qc-nothing-due"));
  screen.tabs()->setSelected(2);
  ASSERT_TRUE(rig.press("qc-hold-t4"));
  ASSERT_TRUE(rig.waitShown("qc-reason-dialog"));
  ASSERT_TRUE(rig.press("qc-reason-cancel"));
  ASSERT_TRUE(rig.idle());
  // Cancelling the reason must leave the load as it was, with no request at all.
  EXPECT_TRUE(rig.sentTo("/api/v1/concrete-trips/t4/release").empty());

  ASSERT_TRUE(rig.press("qc-hold-t4"));
  ASSERT_TRUE(rig.waitShown("qc-reason-dialog"));
  auto* dialog = rig.findAs<app::ReasonDialog>("qc-reason-dialog");
  ASSERT_TRUE(dialog);
  // Two characters once trimmed, which is too short, so the dialog stays open and takes the next
  // text.
  dialog->setReason(" ab ");
  ASSERT_TRUE(rig.press("qc-reason-ok"));
  EXPECT_TRUE(rig.shows("qc-reason-dialog"));
  dialog->setReason("Slump too high");
  // Counted before the save, because the board has already been loaded at least once. A later
  // growth of this number is what proves the reload.
  const std::size_t boards = rig.sentTo("/api/v1/production/day").size();
  ASSERT_TRUE(rig.press("qc-reason-ok"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Load held."; }));
  EXPECT_EQ(Json::parse(rig.sentTo("/api/v1/concrete-trips/t4/release").at(0).body),
            Json::parse(R"({"status":"held","reason":"Slump too high"})"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sentTo("/api/v1/production/day").size() > boards; }));

  // The board has just been asked for again, so the button is waited for rather than assumed to be
  // there.
  ASSERT_TRUE(rig.waitShown("qc-release-t5"));
  ASSERT_TRUE(rig.press("qc-release-t5"));
  // The server's own sentence is shown for the refused release, not the generic text.
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "The load is not held"; }));
  EXPECT_FALSE(rig.find("qc-reason-dialog"));
  // The release was sent at once and without a reason, since none was asked for.
  EXPECT_EQ(Json::parse(rig.sentTo("/api/v1/concrete-trips/t5/release").at(0).body),
            Json::parse(R"({"status":"released"})"));
}

// Sets just the fields that the filter and its result use; the others keep their defaults.
app::BoardTrip trip(const std::string& id, std::int64_t number, std::string status, std::optional<std::string> note,
                    std::string mix) {
  app::BoardTrip t;
  t.id = id;
  t.tripNumber = number;
  t.status = std::move(status);
  t.deliveryNoteNumber = std::move(note);
  t.mixCode = std::move(mix);
  return t;
}

// Reduces the trips to their ids, so a failed comparison prints something readable and checks the
// order too.
std::vector<std::string> idsOf(const std::vector<app::BoardTrip>& trips) {
  std::vector<std::string> ids;
  for (const auto& t : trips) ids.push_back(t.id);
  return ids;
}

TEST(SampleCreate, TripFilter) {
  // The numbers 4, 14 and 24 all contain the digit 4, which shows that a trip number has to match
  // as a whole. Notes and mix codes match on any part.
  const std::vector<app::BoardTrip> day = {
      trip("a", 4, "loaded", std::nullopt, "B25"), trip("b", 14, "loaded", "BL-0009", "B30"),
      trip("c", 14, "delivered", "BL-0041", "B30"), trip("d", 24, "loaded", std::nullopt, "Bp4x"),
      trip("e", 4, "cancelled", "BL-4", "B25")};
  struct Case {
    std::optional<std::string> chosen;
    const char* search;
    std::vector<std::string> ids;
  };
  // The search is trimmed and ignores case. A chosen trip stands alone whatever the search says,
  // so "zzz" still gives "b". A cancelled trip is not offered even when it is the chosen one, so
  // choosing "e" gives an empty list.
  const Case cases[] = {
      {std::nullopt, "", {"a", "b", "c", "d"}},
      {std::nullopt, " 4 ", {"a", "c", "d"}},  // trip 4 by number, 14 only by its note, 24 by its mix
      {std::nullopt, "bl-00", {"b", "c"}},
      {std::nullopt, "bP4", {"d"}},
      {std::string("b"), "zzz", {"b"}},
      {std::string("e"), "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    EXPECT_EQ(idsOf(app::tripsOffered(day, c.chosen, c.search)), c.ids);
  }
}

// The fresh test calls itself conforming and lists no failure, while the evaluation has one. The
// result has to look at the evaluation to find it.
constexpr const char* kCreated = R"({"sample": {"id": "s9", "number": "ECH-9"},
  "freshTests": [{"id": "f", "conformity": "conforming", "failures": []}],
  "evaluation": {"fresh": {"conformity": "nonconforming",
                           "failures": [{"field": "temperatureC", "value": 33, "min": 5, "max": 32}]}},
  "specimens": [{"id": "1"}, {"id": "2"}, {"id": "3"}], "nc": {"opened": true, "id": "nc2"}})";

struct CreateRun {
  // The day's board is answered before the screen is built, since the screen asks for it on its
  // own. Whether the trips came up is kept in listed for the test to assert.
  explicit CreateRun(LabRig& window) : rig(window) {
    rig.h.server.on("GET", "/api/v1/production/day",
                    LoopbackReply::json(200, std::string(R"({"trips": )") + kTrips + "}"));
    screen = &rig.show(*Gtk::make_managed<app::SampleCreateScreen>(rig.container(), *rig.router));
    listed = rig.waitShown("qc-trip-t4");
  }
  LabRig& rig;
  app::SampleCreateScreen* screen = nullptr;
  bool listed = false;
};

constexpr const char* kSamples = "/api/v1/lab/samples";

TEST(SampleCreate, SavingAtOnceAsksForATripAndTheDefaultBody) {
  LabRig rig;
  rig.h.server.on("POST", kSamples, LoopbackReply::json(201, kCreated));
  CreateRun run(rig);
  ASSERT_TRUE(run.listed);
  EXPECT_FALSE(rig.find("qc-trip-t6"));  // cancelled
  // Saved before a trip is chosen: the screen's own check answers, and nothing is sent.
  ASSERT_TRUE(rig.press("qc-sample-save"));
  EXPECT_EQ(run.screen->error(), "Choose the load the sample was taken from.");
  EXPECT_TRUE(rig.sentTo(kSamples).empty());
  ASSERT_TRUE(rig.press("qc-trip-t5"));
  // The chosen trip remains alone in the list and the search is hidden.
  EXPECT_FALSE(rig.find("qc-trip-t4"));
  EXPECT_FALSE(rig.shows("qc-trip-search"));
  ASSERT_TRUE(rig.press("qc-sample-save"));
  ASSERT_TRUE(rig.waitShown("qc-sample-result"));
  EXPECT_EQ(rig.textOf("qc-result-failure-0"), "Temperature: 33 (5 – 32)");  // the evaluation's, the test has none
  EXPECT_EQ(rig.textOf("qc-result-specimens"), "3 specimens created");
  EXPECT_TRUE(rig.find("qc-nc-opened"));
  const auto sent = rig.sentTo(kSamples);
  ASSERT_EQ(sent.size(), 1u);
  // The time of sampling is set by the screen and can't be foreseen. It is checked for presence
  // and then removed, so that the rest can be compared as exact text.
  Json body = Json::parse(sent[0].body);
  EXPECT_EQ(body["id"], run.screen->sampleId());
  EXPECT_TRUE(body.contains("sampledAt"));
  body.erase("sampledAt");
  // The defaults ask for one cube at 7 days and two at 28, three in all. Fields that were not
  // filled in, such as the fresh test, are absent, and orgId comes last.
  EXPECT_EQ(body.dump(), R"({"id":")" + run.screen->sampleId() +
                             R"(","tripId":"t5","location":"site","specimens":[{"kind":"cube","testAgeDays":7,)"
                             R"("count":1},{"kind":"cube","testAgeDays":28,"count":2}],"orgId":"org-1"})");
  // One id serves as the sample's id and as the key of the request, so the two can't drift apart
  // between tries.
  EXPECT_EQ(sent[0].header("Idempotency-Key"), run.screen->sampleId());
  ASSERT_TRUE(rig.press("qc-result-ok"));
  ASSERT_TRUE(rig.idle());
}

TEST(SampleCreate, CountersStopAtZeroAndSixAndZeroCountsSendNoSpecimens) {
  LabRig rig;
  rig.h.server.on("POST", kSamples, LoopbackReply::json(201, R"({"sample": {"id": "s9", "number": "ECH-9"}})"));
  CreateRun run(rig);
  ASSERT_TRUE(run.listed);
  // The count starts at 1, so the fifth press reaches 6 and the others have no effect. The result
  // of press is ignored, as the button is disabled by then.
  for (int i = 0; i < 8; ++i) rig.press("qc-count-7-plus");
  EXPECT_EQ(run.screen->count(7), 6);
  EXPECT_FALSE(rig.find("qc-count-7-plus")->get_sensitive());
  // Calls step directly and not through the button, because a disabled button would hide a missing
  // lower bound. Eight steps down from 6, and three down from 2, must both stop at 0.
  for (int i = 0; i < 8; ++i) run.screen->step(7, -1);
  for (int i = 0; i < 3; ++i) run.screen->step(28, -1);
  EXPECT_EQ(run.screen->count(7), 0);
  EXPECT_EQ(run.screen->count(28), 0);
  EXPECT_FALSE(rig.find("qc-count-7-minus")->get_sensitive());
  EXPECT_FALSE(rig.find("qc-count-28-minus")->get_sensitive());
  run.screen->chooseTrip("t4");
  ASSERT_TRUE(rig.press("qc-sample-save"));
  ASSERT_TRUE(rig.waitShown("qc-sample-result"));
  // The answer has no list of specimens, which counts as none created and not as an error.
  EXPECT_EQ(rig.textOf("qc-result-specimens"), "0 specimens created");
  // With both counts at 0 the field is left out of the body altogether, rather than sent as an
  // empty list.
  EXPECT_FALSE(Json::parse(rig.sentTo(kSamples).at(0).body).contains("specimens"));
  ASSERT_TRUE(rig.press("qc-result-ok"));
  ASSERT_TRUE(rig.idle());
}

TEST(SampleCreate, AnUnreadableFreshValueStopsTheSaveAndADroppedAnswerKeepsTheKey) {
  LabRig rig;
  rig.answerInTurn(
      "POST", kSamples,
      {LoopbackReply::dropped(), LoopbackReply::json(201, R"({"sample": {"id": "s9", "number": "ECH-9"}})")});
  CreateRun run(rig);
  ASSERT_TRUE(run.listed);
  run.screen->chooseTrip("t4");
  // The last character is the letter O, not a zero. A reader that stopped at the first bad
  // character would take this for 18 and save a wrong slump.
  run.screen->field("qc-slump").setText("18O");
  run.screen->field("qc-temp").setText("21,5");
  ASSERT_TRUE(rig.press("qc-sample-save"));
  EXPECT_EQ(run.screen->field("qc-slump").error(), "Enter a valid number");
  // One unreadable field holds back the whole sample, although the temperature beside it can be
  // read.
  EXPECT_TRUE(rig.sentTo(kSamples).empty());
  run.screen->field("qc-slump").setText("180,5");
  ASSERT_TRUE(rig.press("qc-sample-save"));
  // The first request is dropped without an answer, so the form stays open and the end of saving
  // is what shows that the try is over.
  ASSERT_TRUE(rig.waitFor([&] { return !run.screen->saving(); }));
  EXPECT_EQ(run.screen->error(), "Could not save. Try again.");
  // The mark from the earlier refusal is gone once the field holds a number that can be read.
  EXPECT_EQ(run.screen->field("qc-slump").error(), "");
  ASSERT_TRUE(rig.press("qc-sample-save"));
  ASSERT_TRUE(rig.waitShown("qc-sample-result"));
  const auto sent = rig.sentTo(kSamples);
  ASSERT_EQ(sent.size(), 2u);
  // The dropped request may have reached the server. With the same key and the same id, sending
  // again can't pass for a second sample.
  EXPECT_EQ(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
  EXPECT_EQ(Json::parse(sent[0].body)["id"], Json::parse(sent[1].body)["id"]);
  // Both commas are read as decimal marks. The fields left empty are absent from the fresh test.
  EXPECT_EQ(Json::parse(sent[1].body)["freshTest"], Json::parse(R"({"slumpMm":180.5,"temperatureC":21.5})"));
  ASSERT_TRUE(rig.press("qc-result-ok"));
  ASSERT_TRUE(rig.idle());
}

}  // namespace

namespace {

TEST(LabHomeScreen, ASampleSavedFromTheButtonShowsOnReturn) {
  LabRig rig("en", {"lab.read", "lab.manage"});
  fw::RouterOptions options;
  // The routes are plain label pages, and the lab home is shown beside them by the rig itself. The
  // router is there to record where the button leads and to come back.
  options.routes.push_back(apptest::labelPage("/more/lab", {apptest::labelPage("new")}));
  options.initialLocation = "/more/lab";
  // Replaced before the screen is built, because the screen is given a reference to the router and
  // would be left with a destroyed one.
  rig.router = std::make_unique<fw::Router>(std::move(options));
  // Both lists are empty at the first request and filled at the second, so the sample can appear
  // only if the screen loads again.
  rig.answerInTurn("GET", "/api/v1/lab/samples",
                   {LoopbackReply::json(200, R"({"samples": []})"),
                    LoopbackReply::json(200, R"({"samples": [{"id": "s9", "number": "ECH-9"}]})")});
  rig.answerInTurn("GET", "/api/v1/lab/due",
                   {LoopbackReply::json(200, R"({"due": []})"),
                    LoopbackReply::json(200, R"({"due": [{"specimen": {"id": "p1", "testAgeDays": 7},
                                                          "sample": {"number": "ECH-9"}}]})")});
  rig.show(*Gtk::make_managed<app::LabHomeScreen>(rig.container(), *rig.router));
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("qc-empty") && rig.find("qc-nothing-due"); }));
  // The second sentence names the button, which this user has through lab.manage.
  EXPECT_EQ(rig.textOf("qc-empty"), "No sample in the last 30 days.\nTake one with New sample.");
  ASSERT_TRUE(rig.press("qc-new-sample"));
  EXPECT_EQ(rig.router->location().path(), "/more/lab/new");
  // Going back is the whole trigger: the test does nothing else to refresh, and both the samples
  // and the crushing list must be asked for again.
  rig.router->pop();
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("qc-sample-s9") && rig.find("qc-due-p1"); }));
  // With lab.manage the row of a due specimen is a button, unlike in the read-only runs above.
  EXPECT_TRUE(dynamic_cast<Gtk::Button*>(rig.find("qc-due-p1")));
}

}  // namespace
