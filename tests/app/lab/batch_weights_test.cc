// The batch weights screen under Xvfb against a loopback server: the picker of today's
// batched trips, the record's fields filled from its actual weights and kept across reloads,
// the deviation as typed, who may enter weights, and the save with its refusals.
#include <gtest/gtest.h>
#include <ui/text_field.h>

#include "app/lab/lab_rig.h"
#include "app/support/label_pages.h"
#include "features/lab/batch_weights_screen.h"
#include "support/locale_guard.h"

namespace batchweights {

using labtest::Json;
using labtest::LabRig;
using labtest::LoopbackReply;

// Both paths name t4, the trip that Screen opens unless told otherwise.
constexpr const char* kRecordPath = "/api/v1/concrete-trips/t4/batch-record";
constexpr const char* kWeightsPath = "/api/v1/concrete-trips/t4/batch-weights";
// These are Unicode's left-to-right isolate and its closing mark. The screen puts them around a
// deviation so that its sign stays in front in Arabic.
const std::string kLri = "\u2066";
const std::string kPdi = "\u2069";

std::string iso(const std::string& text) { return kLri + text + kPdi; }

// A loaded trip of 8 m³ with three materials; `actual` is its "actualWeights" list.
std::string record(const std::string& status, const std::string& actual) {
  // The list is pasted in as it stands, so it must be a valid JSON array. The three materials
  // differ on purpose: Cement has no unit but a material id, Water has a unit and no id, and Fibre
  // has a theoretical weight of 0.
  return R"({"batchRecord": {"tripId": "t4", "tripNumber": 4, "status": ")" + status +
         R"(", "volumeM3": 8,
    "recipe": {"code": "B30", "strengthClass": "C25/30", "dosageVersion": 3},
    "theoreticalWeights": [{"label": "Cement", "quantity": 350, "materialId": "mat-c"},
                           {"label": "Water", "unit": "l", "quantity": 180},
                           {"label": "Fibre", "unit": "t", "quantity": 0}],
    "actualWeights": )" +
         actual + R"(, "consumptionBasis": "actual"}})";
}

// Cement weighs exactly its theoretical 350, so a test starting from this record begins with a
// deviation of zero.
const std::string kBatched = record("loaded", R"([{"label": "Cement", "actualQuantity": 350},
                                                  {"label": "Water", "actualQuantity": 12.5}])");

// Opens the screen in the rig's window and reaches its fields by material label. It keeps a
// reference to the rig, so it must be declared after it.
struct Screen {
  explicit Screen(LabRig& window, std::string trip = "t4") : rig(window) {
    // The router is replaced before the screen is built, since the screen is given a reference to
    // it.
    rig.router = std::make_unique<fw::Router>(apptest::labelPages({"/home", "/production/batch"}, "/home"));
    screen = &rig.show(*Gtk::make_managed<app::BatchWeightsScreen>(rig.container(), *rig.router, std::move(trip)));
  }
  // The field is dereferenced without a check, so loaded() must have succeeded first.
  fw::ui::TextField& field(const std::string& label) { return *screen->actualField(label); }
  std::string text(const std::string& label) { return field(label).text().raw(); }
  // The text is set on the entry itself, whose change signal then reaches the screen as real
  // typing would.
  void type(const std::string& label, const std::string& text) { field(label).entry().set_text(text); }
  std::string deviation(const std::string& label) { return rig.textOf("qc-deviation-" + label); }
  // get_label() keeps the markup with its colour, which get_text(), used by textOf(), strips.
  std::string deviationMarkup(const std::string& label) {
    return rig.findAs<Gtk::Label>("qc-deviation-" + label)->get_label().raw();
  }
  // Waits for the record and then asks for a Cement field, so it is false for a record that has no
  // such material.
  bool loaded() { return rig.waitShown("qc-batch-record") && screen->actualField("Cement"); }

  LabRig& rig;
  // The widget is managed, so the window it is shown in owns it and this pointer must not be
  // deleted.
  app::BatchWeightsScreen* screen = nullptr;
};

// An empty trip id makes the screen offer a choice instead of a record. The planned and the
// cancelled trip must be missing from it.
TEST(BatchWeightsPicker, AnAbsentTripListsTodaysBatchedTripsOnly) {
  LabRig rig("en", {"lab.read"});
  // t2 carries every optional part, while t4 has little more than a delivery note. Together they
  // show that a title prefers the note's number to "Load" and the trip number, and that a line
  // joins just the parts that exist.
  rig.h.server.on("GET", "/api/v1/production/day", LoopbackReply::json(200, R"({"trips": [
    {"id": "t1", "tripNumber": 1, "status": "planned", "plannedVolumeM3": 8},
    {"id": "t2", "tripNumber": 2, "status": "in_transit", "plannedVolumeM3": 7.5, "mix": {"code": "B30"},
     "vehicle": {"name": "Toupie 2"}, "held": true,
     "timeLimit": {"limitMinutes": 90, "elapsedMinutes": 72}},
    {"id": "t3", "tripNumber": 3, "status": "cancelled", "plannedVolumeM3": 8},
    {"id": "t4", "tripNumber": 4, "status": "loaded", "plannedVolumeM3": 8, "deliveryNoteNumber": "BL-4"}]})"));
  Screen page(rig, "");
  ASSERT_TRUE(rig.waitShown("qc-batch-picker"));
  EXPECT_FALSE(rig.find("qc-batch-trip-t1"));
  EXPECT_FALSE(rig.find("qc-batch-trip-t3"));
  EXPECT_EQ(rig.textOf("qc-batch-trip-t2-title"), "Load 2");
  EXPECT_EQ(rig.textOf("qc-batch-trip-t2-line"), "B30 · 7.5 m³ · Toupie 2");
  // The badge is searched for inside the row of t2, so one shown elsewhere would not satisfy the
  // check.
  EXPECT_TRUE(fw::ui::findWidget(*rig.find("qc-batch-trip-t2"), "qc-held-badge"));
  EXPECT_TRUE(fw::ui::findWidget(*rig.find("qc-batch-trip-t2"), "qc-time-ok"));
  EXPECT_EQ(rig.textOf("qc-batch-trip-t4-title"), "BL-4");
  EXPECT_EQ(rig.textOf("qc-batch-trip-t4-line"), "8 m³");
  ASSERT_TRUE(rig.press("qc-batch-trip-t4"));
  // Picking a trip just moves the router to a location naming it. This screen was built without a
  // trip, so it must not ask for the record itself.
  EXPECT_EQ(rig.router->location().uri(), "/production/batch?trip=t4");
  EXPECT_TRUE(rig.sentTo("/api/v1/concrete-trips/t4/batch-record").empty());
}

// With trips in the answer but none batched, the message must depend on the filtered list, not on
// the server's.
TEST(BatchWeightsPicker, NoBatchedTripSaysSo) {
  LabRig rig("en", {"lab.read"});
  rig.h.server.on("GET", "/api/v1/production/day", LoopbackReply::json(200, R"({"trips": [
    {"id": "t1", "tripNumber": 1, "status": "planned", "plannedVolumeM3": 8}]})"));
  Screen page(rig, "");
  ASSERT_TRUE(rig.waitShown("qc-empty"));
  EXPECT_EQ(rig.textOf("qc-empty"), "No trip has been batched today.");
}

// The three answers are the same record twice and then one with other weights. The screen has to
// compare the weights it receives with those it last filled in, as refilling on each reload would
// wipe out the typing.
TEST(BatchWeights, FillsTheFieldsAndKeepsTypingUntilTheWeightsChange) {
  LabRig rig;
  rig.answerInTurn("GET", kRecordPath,
                   {LoopbackReply::json(200, kBatched), LoopbackReply::json(200, kBatched),
                    LoopbackReply::json(200, record("loaded", R"([{"label": "Cement", "actualQuantity": 351.25}])"))});
  Screen page(rig);
  ASSERT_TRUE(page.loaded());
  EXPECT_EQ(page.text("Cement"), "350");
  // A whole weight is shown without decimals and a fraction with two, so 350 stays "350" while
  // 12.5 becomes "12.50". Fibre has no actual weight, so its field is empty and not "0".
  EXPECT_EQ(page.text("Water"), "12.50");
  EXPECT_EQ(page.text("Fibre"), "");
  EXPECT_EQ(rig.textOf("qc-batch-title"), "Load 4");
  EXPECT_EQ(rig.textOf("qc-batch-line"), "B30 · C25/30 · 8 m³ · Recipe v3 · Loaded");
  EXPECT_EQ(rig.textOf("qc-theoretical-Water"), "Theoretical 180 L");
  EXPECT_EQ(rig.textOf("qc-consumption-basis"), "Stock consumption: Actual");
  EXPECT_FALSE(rig.find("qc-reconstructed"));
  EXPECT_FALSE(rig.find("qc-not-batched"));

  // the same record again keeps what was typed
  page.type("Cement", "360");
  rig.container().invalidate(app::batchRecordProvider("t4"));
  // Waiting for the second request and then for idle lets the answer reach the screen. Without
  // that the typed 360 would be found simply because nothing had happened yet.
  ASSERT_TRUE(rig.waitFor([&] { return rig.sentTo(kRecordPath).size() == 2; }));
  ASSERT_TRUE(rig.idle());
  ASSERT_TRUE(page.loaded());
  EXPECT_EQ(page.text("Cement"), "360");

  // changed weights refill every field
  rig.container().invalidate(app::batchRecordProvider("t4"));
  ASSERT_TRUE(rig.waitFor([&] { return page.text("Cement") == "351.25"; }));
  // The new list has no Water, so its earlier 12.50 must be cleared and not left standing.
  EXPECT_EQ(page.text("Water"), "");
}

TEST(BatchWeights, TheDeviationFollowsTheTyping) {
  // Typing and display are tested under a locale with a decimal comma. Both "357,1" and "332.5"
  // must be read, and the result is still written with a point.
  testsupport::LocaleGuard locale("fr_FR.UTF-8");
  LabRig rig("fr");
  rig.h.server.on("GET", kRecordPath, LoopbackReply::json(200, kBatched));
  Screen page(rig);
  ASSERT_TRUE(page.loaded());
  EXPECT_EQ(page.deviation("Cement"), iso("+0.0 %"));
  struct Case {
    const char* typed;
    const char* shown;  // empty: no deviation
    const char* colour;
  };
  // 349,9 is 0.03 % below 350, which rounds to zero and so loses its minus. An empty field and
  // unreadable text both remove the deviation.
  const Case cases[] = {
      {"357", "+2.0 %", "#16A34A"},
      {"357,1", "+2.0 %", "#D97706"},
      {"332.5", "-5.0 %", "#D97706"},
      {"332", "-5.1 %", "#DC2626"},
      {"349,9", "+0.0 %", "#16A34A"},
      {"", "", ""},
      {"abc", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    page.type("Cement", c.typed);
    // The isolates belong to a shown value; without a deviation the label is completely empty.
    EXPECT_EQ(page.deviation("Cement"), *c.shown ? iso(c.shown) : "");
    if (*c.colour) {
      EXPECT_NE(page.deviationMarkup("Cement").find(c.colour), std::string::npos);
    }
  }
  page.type("Fibre", "12");  // a theoretical 0 has no deviation
  EXPECT_EQ(page.deviation("Fibre"), "");
}

// Either deliveries.load or plant.manage is enough to enter weights, and lab.read just shows them.
// The status has the last word: on a planned trip even both rights together change nothing.
TEST(BatchWeights, WhoMayEnterWeights) {
  struct Case {
    std::vector<std::string> rights;
    const char* status;
    bool editable;
  };
  const Case cases[] = {
      {{"lab.read"}, "loaded", false},
      {{"lab.read", "deliveries.load"}, "loaded", true},
      {{"plant.manage"}, "delivered", true},
      {{"plant.manage", "deliveries.load"}, "planned", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " " + c.rights.front() + " " + std::to_string(c.rights.size()));
    LabRig rig("en", c.rights);
    rig.h.server.on("GET", kRecordPath, LoopbackReply::json(200, record(c.status, "[]")));
    Screen page(rig);
    ASSERT_TRUE(page.loaded());
    EXPECT_EQ(page.field("Cement").is_sensitive(), c.editable);
    // Without the right to edit, the save button is absent, not merely greyed out.
    EXPECT_EQ(rig.find("qc-weights-save") != nullptr, c.editable);
    // The note about a trip not yet batched depends on the status alone, so a reader without
    // rights does not see it on a loaded trip.
    EXPECT_EQ(rig.find("qc-not-batched") != nullptr, std::string(c.status) == "planned");
  }
}

// Follows a save from typing to reload: the fields lock, one request goes out, the record is
// fetched again and the fields are filled from it and unlocked.
TEST(BatchWeights, ACommaAndAZeroAreSavedAndTheRecordComesBackFromTheServer) {
  LabRig rig;
  const std::string saved = record("loaded", R"([{"label": "Cement", "actualQuantity": 12.5},
                                               {"label": "Water", "actualQuantity": 0}])");
  rig.answerInTurn("GET", kRecordPath,
                   {LoopbackReply::json(200, record("loaded", "[]")), LoopbackReply::json(200, saved)});
  rig.h.server.on("PUT", kWeightsPath, LoopbackReply::json(200, saved));
  Screen page(rig);
  ASSERT_TRUE(page.loaded());
  // The spaces are trimmed and the comma is read as a decimal mark, so 12.5 is sent. Fibre stays
  // blank and must not appear in the body, whereas Water's 0 is a weight like any other.
  page.type("Cement", " 12,5 ");
  page.type("Water", "0");
  ASSERT_TRUE(rig.waitShown("qc-weights-save"));
  // save() is called directly so that the locked state can be checked at once, before the test
  // waits for the answer.
  page.screen->save();
  EXPECT_FALSE(page.field("Cement").is_sensitive());  // while saving
  EXPECT_FALSE(rig.find("qc-weights-save")->is_sensitive());
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Weights saved."; }));
  const auto sent = rig.sentTo(kWeightsPath);
  ASSERT_EQ(sent.size(), 1u);
  // Cement goes out as kg although the record names no unit for it, and it keeps its material id.
  // Water has no id, so that key is left out.
  EXPECT_EQ(sent[0].body, R"({"source":"manual","lines":[{"label":"Cement","actualQuantity":12.5,"unit":"kg",)"
                          R"("materialId":"mat-c"},{"label":"Water","actualQuantity":0.0,"unit":"l"}]})");
  // "12.50" can come from the reloaded record alone, since the field held " 12,5 " as typed.
  ASSERT_TRUE(rig.waitFor([&] { return rig.sentTo(kRecordPath).size() == 2 && page.text("Cement") == "12.50"; }));
  EXPECT_EQ(page.text("Water"), "0");
  ASSERT_TRUE(rig.idle());
  // The lock has to end once the save and the reload are over.
  EXPECT_TRUE(page.field("Cement").is_sensitive());
}

// A negative number and a word are refused alike, each on its own field. Fibre is valid and shows
// no error, but it is not sent without the others.
TEST(BatchWeights, AMistypedWeightRefusesTheWholeSave) {
  LabRig rig;
  rig.h.server.on("GET", kRecordPath, LoopbackReply::json(200, record("loaded", "[]")));
  rig.h.server.on("PUT", kWeightsPath, LoopbackReply::json(200, kBatched));
  Screen page(rig);
  ASSERT_TRUE(page.loaded());
  page.type("Cement", "-3");
  page.type("Water", "abc");
  page.type("Fibre", "2");
  ASSERT_TRUE(rig.press("qc-weights-save"));
  EXPECT_EQ(page.field("Cement").error(), "Enter a valid number");
  EXPECT_EQ(page.field("Water").error(), "Enter a valid number");
  EXPECT_EQ(page.field("Fibre").error(), "");
  // Idle is awaited before counting requests, since one sent late would otherwise go unnoticed.
  ASSERT_TRUE(rig.idle());
  EXPECT_TRUE(rig.sentTo(kWeightsPath).empty());

  // nothing typed at all
  for (const char* label : {"Cement", "Water", "Fibre"}) page.type(label, " ");
  // Fields holding just a space count as blank, not as mistyped: the earlier errors go away and a
  // single message asks for a weight.
  ASSERT_TRUE(rig.press("qc-weights-save"));
  EXPECT_EQ(rig.snack(), "Enter at least one weight.");
  EXPECT_EQ(page.field("Cement").error(), "");
  ASSERT_TRUE(rig.idle());
  EXPECT_TRUE(rig.sentTo(kWeightsPath).empty());
}

// After a 422 the server's own message is shown, and the fields unlock with their text intact so
// that the user can correct it and save again.
TEST(BatchWeights, ARefusalKeepsTheValuesAndShowsTheServersMessage) {
  LabRig rig;
  rig.h.server.on("GET", kRecordPath, LoopbackReply::json(200, record("loaded", "[]")));
  rig.h.server.on("PUT", kWeightsPath,
                  LoopbackReply::json(422, R"({"error":"unknown_material","message":"No material Fibre here."})"));
  Screen page(rig);
  ASSERT_TRUE(page.loaded());
  page.type("Cement", "351");
  ASSERT_TRUE(rig.press("qc-weights-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "No material Fibre here."; }));
  ASSERT_TRUE(rig.idle());
  EXPECT_EQ(page.text("Cement"), "351");
  EXPECT_TRUE(page.field("Cement").is_sensitive());
  EXPECT_EQ(rig.sentTo(kRecordPath).size(), 1u);  // nothing reloaded
}

// A sparse record sent without its wrapper: no trip number, no theoretical weights and no
// consumption basis.
TEST(BatchWeights, HeldReconstructedWithSamples) {
  LabRig rig;
  rig.h.server.on("GET", kRecordPath, LoopbackReply::json(200, R"({"tripId": "t4", "status": "arrived",
    "recipe": {"reconstructed": true}, "theoreticalWeights": [],
    "release": {"held": true, "reason": "Slump too high"},
    "timeLimit": {"limitMinutes": 90, "elapsedMinutes": 95, "exceeded": true},
    "samples": [{"id": "s1", "number": "ECH-1", "location": "site"}, {"id": "s2", "number": "ECH-2"}]})"));
  Screen page(rig);
  // loaded() would fail here, as a record without theoretical weights has no Cement field, so the
  // record itself is awaited.
  ASSERT_TRUE(rig.waitShown("qc-batch-record"));
  // A dash takes the place of the missing trip number.
  EXPECT_EQ(rig.textOf("qc-batch-title"), "Load —");
  EXPECT_TRUE(fw::ui::findWidget(*rig.find("qc-batch-header"), "qc-held-badge"));
  // 95 minutes have passed of the 90 allowed, and the answer also marks the limit as exceeded.
  EXPECT_TRUE(fw::ui::findWidget(*rig.find("qc-batch-header"), "qc-time-exceeded"));
  EXPECT_TRUE(rig.find("qc-reconstructed"));
  EXPECT_EQ(rig.textOf("qc-batch-held-reason"), "Held: Slump too high");
  // The empty list of theoretical weights brings up this notice, although the answer does have a
  // "recipe" object.
  EXPECT_TRUE(rig.find("qc-no-recipe"));
  EXPECT_FALSE(rig.find("qc-consumption-basis"));
  EXPECT_EQ(rig.textOf("qc-batch-sample-s1-line-0"), "Site · —");
  // s2 names no location and falls back to the plant, while s1 keeps its site.
  EXPECT_EQ(rig.textOf("qc-batch-sample-s2-line-0"), "Plant · —");
  EXPECT_TRUE(fw::ui::findWidget(*rig.find("qc-batch-sample-s2"), "qc-conformity-pending"));
}

}  // namespace batchweights
