// The delivery note screen under Xvfb against a loopback server: the frame's title,
// actions and body by side, status, right and load state; the note's rows; the start of
// an edit; the save and its failures, with the dispatch gate for a new truck; printing
// with a test printing handler.
#include <gtest/gtest.h>
#include <support/bidi_marks.h>

#include <gtkmm/switch.h>
#include <gtkmm/textview.h>
#include <ui/dropdown.h>

#include <cstdlib>
#include <ctime>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "app/delivery_notes/test_print_dialog.h"
#include "app/support/label_pages.h"
#include "base/api/api_failure.h"
#include "base/time/iso_date_time.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/concrete/service/delivery_note_provider.h"
#include "features/delivery_notes/delivery_note_screen.h"
#include "features/delivery_notes/delivery_note_view.h"

using namespace concretetrips;

namespace {

// The staff's path. A customer's screen reads the same note under /api/v1/client/trips, so tests
// that open the portal register that path themselves.
constexpr const char* kNote = "/api/v1/concrete-trips/t1/delivery-note";
constexpr const char* kTrip = "/api/v1/concrete-trips/t1";
// The default answer to a PATCH. It carries no delivery note, so what the screen shows after a
// save has to come from a new GET.
const char* const kWritten = R"({"trip":{"id":"t1"},"aggregates":{}})";

// A planned, unnumbered note with both cement and water weights. The entries of extra replace
// whole top-level keys and are not merged into nested objects: {"rotation", {{"index", 1}}} drops
// the total of 5 as well, which is how a row comes to read 1/?.
Json plannedNote(const Json& extra = Json::object()) {
  Json note{{"number", nullptr},
            {"date", "2026-03-14"},
            {"plant", {{"name", "Centrale Est"}, {"timezone", "Africa/Algiers"}}},
            {"customer", {{"name", "Bati"}, {"taxId", "123"}}},
            {"site", {{"name", "Tour B"}}},
            {"mix", {{"code", "B25"}, {"name", "Béton 25"}}},
            {"volumeM3", 8},
            {"cumulatedM3", 16},
            {"orderedM3", 40},
            {"rotation", {{"index", 2}, {"total", 5}}},
            {"status", "planned"},
            {"scheduledAt", "2026-03-14T06:45:00Z"},
            {"vehicleId", "v1"},
            {"driverId", "d1"},
            {"mixId", "m1"},
            {"driver", "Karim"},
            {"notes", "  Accès par la rue nord  "},
            {"order", {{"pumpRequired", true}}},
            {"weights", Json::array({{{"label", "Ciment CRS 42,5"}, {"unit", "kg"}, {"quantity", 2800}},
                                     {{"label", "Eau"}, {"unit", "l"}, {"quantity", 1440.5}}})}};
  // A key given as nullptr stays in the note with a null value. Tests that need the key to be
  // absent erase it from the result instead.
  for (auto& [key, value] : extra.items()) note[key] = value;
  return note;
}

LoopbackReply noteReply(const Json& note) { return LoopbackReply::json(200, Json{{"deliveryNote", note}}.dump()); }

// Stands in for the real page builder. The counter is a shared pointer taken by value, so the
// coroutine frame holds its own share for as long as the task lives; PrintingTheLoadedNote looks
// for this exact text in the print call.
fw::Task<std::string> fixedLayout(std::shared_ptr<int> built, app::DeliveryNoteData) {
  ++*built;
  co_return "%PDF-fixed";
}
// The co_return after the throw is never reached, but it makes the function a coroutine: the
// exception is then stored in the task and comes out where the task is awaited. Without it the
// body would throw at the call itself.
fw::Task<std::string> refusedLayout(app::DeliveryNoteData) {
  throw app::ApiFailure(403, std::string("forbidden"));
  co_return "";
}
// Fails with an exception that is no ApiFailure, so the screen has no status to explain and falls
// back to its general printing message.
fw::Task<std::string> brokenLayout(app::DeliveryNoteData) {
  throw std::runtime_error("no fonts");
  co_return "";
}

// Answers everything the screen asks for except the note itself: each test registers that GET
// before it calls open(). Tests change the PATCH answer and the page builder through the shared
// pointers below, which the handlers installed by the constructor read at every call.
class NoteRig : public TripsRig {
 public:
  explicit NoteRig(std::vector<std::string> rights = {"deliveries.allocate"}, std::string language = "en")
      : TripsRig(std::move(rights), std::move(language)) {
    // d1 is the driver of plannedNote.
    drivers = {driverOf("d1", "Karim"), driverOf("d2", "Lina")};
    // v1 is the truck plannedNote already has; v2 is there to be chosen in its place.
    h.server.on("GET", "/api/v1/concrete-trucks",
                LoopbackReply::json(200, R"({"trucks":[{"id":"v1","name":"Mixer 1"},{"id":"v2","name":"Mixer 2"}]})"));
    h.server.on("GET", "/api/v1/concrete-mixes", LoopbackReply::json(200, R"({"mixes":[{"id":"m1","name":"B25"}]})"));
    // Only v2 carries a block, so a save that keeps v1 has nothing to override. With canOverride
    // true the gate offers its dialog for v2 and can be passed with a reason.
    h.server.on("GET", "/api/v1/fleet/dispatch-readiness",
                LoopbackReply::json(200, R"({"drivers":{},"vehicles":{"v2":[{"code":"vehicle_insurance_expired"}]},
                                             "canOverride":true})"));
    h.server.on("GET", "/api/v1/concrete-trips/t1/media", LoopbackReply::json(200, R"({"media":[]})"));
    // The handler holds the pointer and not the reply, so a test may assign to *patchReply after
    // the rig is built and the next PATCH gets the new answer.
    h.server.on("PATCH", kTrip, [r = patchReply](const RecordedRequest&) { return *r; });
    // This override has to be in the list before open() asks for the container. The lambda is a
    // plain function that hands on the task of the builder it picks; the note and the counter go
    // in by value, so the running coroutine does not depend on the lambda's captures.
    h.extraOverrides.push_back(app::deliveryNoteLayoutProvider.overrideWithValue(
        app::DeliveryNoteLayout([b = built, l = layout](app::DeliveryNoteData note) {
          // An empty layout means no test has chosen one, and fixedLayout is used.
          return *l ? (*l)(std::move(note)) : fixedLayout(b, std::move(note));
        })));
    // The media pattern is there for the media action, which fills :tripId with t1.
    router = std::make_unique<fw::Router>(apptest::labelPages({"/home", "/more/plan/trip/:tripId/media"}, "/home"));
  }
  // Waits for the note or for the load failure, whichever comes, so that tests of a failed load
  // can use it too. The check is an EXPECT because gtest's ASSERT macros only compile in functions
  // that return void.
  app::DeliveryNoteScreen& open(bool client = false) {
    auto& screen = show(*Gtk::make_managed<app::DeliveryNoteScreen>(container(), *router, "t1", client));
    EXPECT_TRUE(waitFor([&] { return shows("bl-view") || shows("bl-load-failed"); }));
    ui_test::pumpPending();
    return screen;
  }
  // Call it only while no edit is open: the same action closes an open edit, and the wait for the
  // card would then fail.
  app::DeliveryNoteEditCard& startEdit(app::DeliveryNoteScreen& screen) {
    EXPECT_TRUE(press("bl-edit"));
    EXPECT_TRUE(waitShown("bl-edit-card"));
    ui_test::pumpPending();
    return screen.editCard();
  }
  // Replaces the field's whole text. If the field is missing, the ASSERT leaves this helper only,
  // and the calling test runs on with a recorded failure.
  void type(const std::string& field, const std::string& text) {
    auto* input = findAs<fw::ui::TextField>(field);
    ASSERT_NE(input, nullptr) << field;
    input->setText(text);
  }
  // Pressing save or print only starts a task. Wait for this before looking at the requests, the
  // error text or the snack bar, and above all before claiming that nothing was sent.
  bool settled() {
    return waitFor([&] { return fw::detachedTasksRunning() == 0; });
  }
  // Copies the trip's PATCH requests in the order the server lists them, leaving out the reads and
  // the calls to other paths.
  std::vector<RecordedRequest> patches() const {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& r : h.server.requests())
      if (r.method == "PATCH" && r.path == kTrip) found.push_back(r);
    return found;
  }
  // An empty string means that no snack bar is showing, which is how the printing table states a
  // silent success.
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }

  std::shared_ptr<int> built = std::make_shared<int>(0);
  // Empty until a test sets it; the provider override then uses fixedLayout.
  std::shared_ptr<app::DeliveryNoteLayout> layout = std::make_shared<app::DeliveryNoteLayout>();
  std::shared_ptr<LoopbackReply> patchReply = std::make_shared<LoopbackReply>(LoopbackReply::json(200, kWritten));
  std::unique_ptr<fw::Router> router;
};

}  // namespace

// Each row gets a rig of its own. The edit action needs three things together: the staff side, a
// planned status and a right to allocate or manage. Printing needs a note that was loaded at some
// time, and the media action needs only the staff side.
TEST(DeliveryNoteScreen, TheFrameFollowsSideStatusRightAndLoad) {
  struct Case {
    const char* name;
    bool client;
    const char* status;
    std::vector<std::string> rights;
    const char* load;  // "loaded", "failed", "failed reload"
    // Whether each of the three actions is expected to show.
    bool print, edit, media;
    const char* title;
    const char* body;  // "bl-view" or "bl-load-failed"
  };
  const std::vector<Case> cases = {
      {"planned, allocating", false, "planned", {"deliveries.allocate"}, "loaded", true, true, true, "BL-7", "bl-view"},
      {"managing counts as allocating",
       false,
       "planned",
       {"deliveries.manage"},
       "loaded",
       true,
       true,
       true,
       "BL-7",
       "bl-view"},
      {"loading is no draft", false, "loading", {"deliveries.manage"}, "loaded", true, false, true, "BL-7", "bl-view"},
      {"no right to allocate", false, "planned", {"planning.read"}, "loaded", true, false, true, "BL-7", "bl-view"},
      {"the portal", true, "planned", {"deliveries.allocate"}, "loaded", true, false, false, "BL-7", "bl-view"},
      {"a failed first load",
       false,
       "planned",
       {"deliveries.allocate"},
       "failed",
       false,
       false,
       true,
       "Delivery note",
       "bl-load-failed"},
      {"a failed reload keeps the note",
       false,
       "planned",
       {"deliveries.allocate"},
       "failed reload",
       true,
       true,
       true,
       "BL-7",
       "bl-load-failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoteRig rig(c.rights);
    const std::string path = c.client ? "/api/v1/client/trips/t1/delivery-note" : kNote;
    auto answers = std::make_shared<int>(0);
    const std::string load = c.load;
    const Json note = plannedNote({{"number", "BL-7"}, {"status", c.status}});
    // For "failed reload" the counter lets the first read through (1 > 1 is false) and fails from
    // the second on (2 > 1). In the other rows the && stops before the counter is touched.
    rig.h.server.on("GET", path, [answers, load, note](const RecordedRequest&) {
      const bool fail = load == "failed" || (load == "failed reload" && ++*answers > 1);
      return fail ? LoopbackReply::json(500, R"({"error":"down"})") : noteReply(note);
    });
    // The portal reads its media under its own path; the staff rows do not need this answer.
    rig.h.server.on("GET", "/api/v1/client/trips/t1/media", LoopbackReply::json(200, R"({"media":[]})"));
    auto& screen = rig.open(c.client);
    if (load == "failed reload") {
      // Makes the screen read the note a second time. The scope must equal the one the screen
      // uses, here trip t1 on the staff side, or another provider instance would be invalidated
      // and no reload would follow.
      rig.container().invalidate(app::deliveryNoteProvider(app::TripMediaScope{"t1", false}));
      // The note is already on show when open() returns, so the failure needs a wait of its own.
      ASSERT_TRUE(rig.waitShown("bl-load-failed"));
    }
    EXPECT_EQ(rig.shows("bl-print"), c.print);
    EXPECT_EQ(rig.shows("bl-edit"), c.edit);
    EXPECT_EQ(rig.shows("bl-media-action"), c.media);
    // After a failed first load no number is known and the general title stands; after a failed
    // reload the number of the earlier note stays.
    EXPECT_EQ(screen.title(), c.title);
    EXPECT_TRUE(rig.shows(c.body));
    if (std::string(c.body) == "bl-load-failed") {
      EXPECT_EQ(rig.textOf("bl-load-failed"), "Could not load.");
    }
  }
}

// The number is null here, so the title is the general one and the heading says that the note is
// not issued yet.
TEST(DeliveryNoteScreen, TheNotesRows) {
  NoteRig rig;
  rig.h.server.on("GET", kNote, noteReply(plannedNote()));
  auto& screen = rig.open();
  EXPECT_EQ(screen.title(), "Delivery note");
  EXPECT_EQ(rig.textOf("bl-plant"), "Centrale Est");
  EXPECT_EQ(rig.textOf("bl-heading"), "Delivery note · not issued yet · 14/03/2026");
  EXPECT_EQ(rig.textOf("bl-value-customer"), "Bati\nNIF 123");
  // In order: this load, the cumulated volume against the ordered one, then the trip's place in
  // the rotation.
  EXPECT_EQ(rig.textOf("bl-value-volume"), "8 m³ · cumulated 16 / 40 m³ · 2/5");
  EXPECT_EQ(rig.textOf("bl-value-mix"), "B25 · Béton 25");
  // The note has a vehicleId but neither a vehicle object nor a legacyTruck, and the row does not
  // look the id up.
  EXPECT_EQ(rig.textOf("bl-value-truck"), "—");
  EXPECT_EQ(rig.textOf("bl-value-driver"), "Karim");
  EXPECT_EQ(rig.textOf("bl-value-notes"), "Accès par la rue nord");
  // The unit l is shown as a capital L, and a decimal appears only where there is one: 2800 stays
  // whole, 1440.5 keeps its half.
  EXPECT_EQ(rig.texts("bl-weight-quantity"), (std::vector<std::string>{"2800 kg", "1440.5 L"}));
  EXPECT_EQ(rig.textOf("bl-media-empty"), "No photo or video yet.");
}

// The note's volumes and weights take the language's decimal mark and units; in Arabic
// each stays one piece with its unit after the number.
TEST(DeliveryNoteScreen, VolumesAndWeightsInTheUsersLanguage) {
  const std::string& F = testsupport::kFirstStrongIsolate;
  const std::string& L = testsupport::kLeftToRightIsolate;
  const std::string& P = testsupport::kPopIsolate;
  struct Case {
    const char* language;
    std::string volume;
    std::vector<std::string> weights;
  };
  for (const Case& c : {
           Case{"fr", "7,3 m³ · cumulé 16 / 40 m³ · 2/5", {"2800 kg", "1440,5 L"}},
           Case{"ar",
                F + "7.3 م³" + P + " · المجموع " + L + "16" + P + " / " + F + "40 م³" + P + " · " + L + "2/5" + P,
                {F + "2800 كغ" + P, F + "1440.5 ل" + P}},
       }) {
    SCOPED_TRACE(c.language);
    NoteRig rig({"deliveries.allocate"}, c.language);
    // 7.25 is exact in binary and so a true tie between 7.2 and 7.3. The rows expect 7.3, where
    // rounding ties to the even digit would give 7.2.
    rig.h.server.on("GET", kNote, noteReply(plannedNote({{"volumeM3", 7.25}})));
    rig.open();
    EXPECT_EQ(rig.textOf("bl-value-volume"), c.volume);
    EXPECT_EQ(rig.texts("bl-weight-quantity"), c.weights);
  }
}

TEST(DeliveryNoteScreen, RowsOfOtherNotes) {
  struct Case {
    const char* name;
    bool client;
    Json extra;
    std::vector<std::pair<const char*, const char*>> texts;
    std::vector<const char*> absent;
  };
  // The rows fix the fallbacks: a vehicle wins over legacyTruck, which serves only without one;
  // notes of blanks alone give no row; a rotation without a total reads 1/? and a null rotation
  // drops its part of the line; a date given as an instant shows its day.
  const std::vector<Case> cases = {
      {"a truck from the notes, a volume of 7.25, no recipe",
       false,
       {{"vehicle", nullptr},
        {"legacyTruck", "T12"},
        {"volumeM3", 7.25},
        {"weights", Json::array()},
        {"notes", "  "},
        {"customer", {{"name", "Bati"}}}},
       {{"bl-value-truck", "T12"},
        {"bl-value-customer", "Bati"},
        {"bl-value-volume", "7.3 m³ · cumulated 16 / 40 m³ · 2/5"},
        {"bl-no-recipe", "No dosage recorded for this mix."}},
       {"bl-row-notes"}},
      {"a vehicle with its plate",
       false,
       {{"vehicle", {{"name", "Mixer 1"}, {"plate", "AB-1"}}}, {"legacyTruck", "T12"}, {"rotation", {{"index", 1}}}},
       {{"bl-value-truck", "Mixer 1 · AB-1"}, {"bl-value-volume", "8 m³ · cumulated 16 / 40 m³ · 1/?"}},
       {}},
      {"the portal has no driver row", true, Json::object(), {{"bl-value-site", "Tour B"}}, {"bl-row-driver"}},
      {"the portal's note: no rotation and an instant for its date",
       true,
       {{"rotation", nullptr}, {"date", "2026-03-14T12:00:00.000Z"}},
       {{"bl-value-volume", "8 m³ · cumulated 16 / 40 m³"},
        {"bl-heading", "Delivery note · not issued yet · 14/03/2026"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoteRig rig;
    rig.h.server.on("GET", c.client ? "/api/v1/client/trips/t1/delivery-note" : kNote, noteReply(plannedNote(c.extra)));
    rig.h.server.on("GET", "/api/v1/client/trips/t1/media", LoopbackReply::json(200, R"({"media":[]})"));
    rig.open(c.client);
    for (const auto& [name, text] : c.texts) EXPECT_EQ(rig.textOf(name), text) << name;
    for (const char* name : c.absent) EXPECT_FALSE(rig.find(name)) << name;
  }
}

TEST(DeliveryNoteScreen, ThePickersListsAreAskedOnlyOnceAnEditStarts) {
  // Counts both lists together, so one request for each makes 2.
  const auto asked = [](NoteRig& rig) {
    return rig.h.server.countOf("GET", "/api/v1/concrete-trucks") +
           rig.h.server.countOf("GET", "/api/v1/concrete-mixes");
  };
  for (const bool client : {true, false}) {
    SCOPED_TRACE(client ? "the portal" : "the staff");
    NoteRig rig;
    rig.h.server.on("GET", client ? "/api/v1/client/trips/t1/delivery-note" : kNote, noteReply(plannedNote({})));
    rig.h.server.on("GET", "/api/v1/client/trips/t1/media", LoopbackReply::json(200, R"({"media":[]})"));
    auto& screen = rig.open(client);
    ASSERT_TRUE(rig.shows("bl-view"));
    // Requests started by the load must have had their chance to arrive, or the count of 0 would
    // prove nothing.
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(asked(rig), 0u) << "a customer may not read them, and the staff has not asked to edit";
    // The portal has no edit action, so its part ends with the count of 0.
    if (client) continue;
    rig.startEdit(screen);
    EXPECT_TRUE(rig.waitFor([&] { return asked(rig) == 2u; }));
  }
}

TEST(DeliveryNoteScreen, StartingAnEditFillsEveryFieldFromTheNote) {
  NoteRig rig;
  // Three kinds of override: an explicit null empties the dosage, a true ticks the box whatever
  // the cement's label says, and a text where a number belongs leaves the field empty.
  const Json overrides{{"cementDosage", nullptr}, {"cpj", true}, {"plasticiserDosage", "x"}};
  rig.h.server.on("GET", kNote, noteReply(plannedNote({{"overrides", overrides}, {"volumeM3", 7.5}})));
  auto& screen = rig.open();
  auto& card = rig.startEdit(screen);
  EXPECT_EQ(card.volumeText(), "7.5");
  EXPECT_EQ(card.notesText(), "Accès par la rue nord");
  EXPECT_EQ(card.cementDosageText(), "") << "the override's null wins over the weights' 350,00";
  EXPECT_EQ(card.plasticiserDosageText(), "") << "a dosage override that is no number";
  // Worked out from the weights: 1440.5 of water over 2800 of cement is 0.514, shown with two
  // decimals and a comma even though the screen is in English.
  EXPECT_EQ(card.waterCementText(), "0,51");
  EXPECT_TRUE(card.ticks().cpj) << "the override wins over a sulphate-resisting cement";
  // Comes from the label "Ciment CRS 42,5", as no override speaks of it.
  EXPECT_TRUE(card.ticks().crs);
  EXPECT_TRUE(card.ticks().pumpRequired);
  EXPECT_FALSE(card.ticks().accelerator);
  EXPECT_TRUE(rig.findAs<Gtk::Switch>("bl-print-cpj")->get_active());
  EXPECT_EQ(card.vehicleId(), "v1");
  EXPECT_EQ(card.driverId(), "d1");
  EXPECT_EQ(card.mixId(), "m1");
  ASSERT_TRUE(card.departure());
  EXPECT_EQ(app::isoUtcInstant(*card.departure()), "2026-03-14T06:45:00.000Z");
  // 06:45 UTC is 07:45 in Algiers, one hour ahead. The two escapes are the left-to-right isolate
  // and its closing mark around the time.
  EXPECT_EQ(rig.textOf("bl-departure-time-value"), "\u206607:45\u2069") << "on the organisation's clock";

  // Closed with the action, reopened: what was typed is gone.
  rig.type("bl-volume", "9");
  rig.type("bl-cement-dosage", "300");
  rig.findAs<Gtk::Switch>("bl-print-accelerator")->set_active(true);
  EXPECT_TRUE(card.ticks().accelerator);
  // The same action that opened the edit closes it, without saving.
  ASSERT_TRUE(rig.press("bl-edit"));
  EXPECT_FALSE(screen.editing());
  EXPECT_FALSE(rig.shows("bl-edit-card"));
  // The card reference taken at the first opening is read again below, so reopening has to refill
  // the same card and not build another.
  rig.startEdit(screen);
  EXPECT_EQ(card.volumeText(), "7.5");
  EXPECT_EQ(card.cementDosageText(), "");
  EXPECT_FALSE(card.ticks().accelerator);
  EXPECT_FALSE(rig.findAs<Gtk::Switch>("bl-print-accelerator")->get_active());
}

TEST(DeliveryNoteScreen, AnEditWithoutDepartureOrOverrides) {
  NoteRig rig;
  // With the volume of 8 the dosage is 2800 / 8 = 350, shown as 350,00. The label alone ticks CPJ,
  // and the missing unit does not matter.
  Json note = plannedNote({{"weights", Json::array({{{"label", "Ciment CPJ 45"}, {"quantity", 2800}}})}});
  // Erased and not set to null, so this covers a note that lacks the keys altogether.
  note.erase("scheduledAt");
  note.erase("driverId");
  rig.h.server.on("GET", kNote, noteReply(note));
  auto& screen = rig.open();
  auto& card = rig.startEdit(screen);
  EXPECT_FALSE(card.departure());
  EXPECT_EQ(rig.textOf("bl-departure-day-value"), "—");
  EXPECT_EQ(card.cementDosageText(), "350,00");
  EXPECT_TRUE(card.ticks().cpj);
  EXPECT_EQ(card.driverId(), "");
}

TEST(DeliveryNoteScreen, SavingSendsTheCorrectedTrip) {
  // The organisation's clock decides, whatever the desktop's zone.
  const char* before = std::getenv("TZ");
  // A copy, because setenv may invalidate the text that getenv points to. Afterwards the pointer
  // is only compared with null, to tell a TZ that was unset from one that was empty.
  const std::string saved = before ? before : "";
  setenv("TZ", "America/New_York", 1);
  // Makes the C library take up the new zone; the change of the variable is followed by the same
  // call when it is restored.
  tzset();
  {
    // The rig lives in an inner block so that the screen and its container are gone before the
    // zone is put back.
    NoteRig rig;
    Json note = plannedNote();
    note.erase("scheduledAt");
    auto reads = std::make_shared<int>(0);
    rig.h.server.on("GET", kNote, [reads, note](const RecordedRequest&) {
      ++*reads;
      return noteReply(note);
    });
    auto& screen = rig.open();
    auto& card = rig.startEdit(screen);
    // A decimal comma is accepted on an English screen: 7,5 must arrive as the number 7.5.
    rig.type("bl-volume", "7,5");
    rig.type("bl-notes", "  Rue nord ");
    rig.type("bl-cement-dosage", " 350,00 ");
    // A text that is no number does not stop the save; like the emptied field below it is sent as
    // null.
    rig.type("bl-plasticiser-dosage", "x");
    rig.type("bl-water-cement", "");
    card.setDriverId("");
    // The note had no departure, so choosing a day alone has to bring a time with it: 08:00 on the
    // organisation's clock. Read on the desktop's clock in New York, 08:00 that day would be 12:00
    // UTC and not 07:00.
    card.chooseDay(Glib::Date(20, Glib::Date::MARCH, 2026));
    ASSERT_TRUE(rig.press("bl-save"));
    ASSERT_TRUE(rig.settled());
    const std::vector<RecordedRequest> sent = rig.patches();
    ASSERT_EQ(sent.size(), 1u);
    const Json body = Json::parse(sent[0].body);
    EXPECT_EQ(body.at("plannedVolumeM3"), 7.5);
    EXPECT_FALSE(body.contains("driverId")) << "the choice of nothing leaves the trip's driver";
    EXPECT_EQ(body.at("vehicleId"), "v1");
    EXPECT_EQ(body.at("notes"), "Rue nord");
    EXPECT_EQ(body.at("scheduledAt"), "2026-03-20T07:00:00.000Z") << "08:00 in Algiers";
    EXPECT_FALSE(body.contains("dispatchOverride"));
    // Comparing the dumped text fixes the order of the keys and the form of the numbers too: the
    // typed 350,00 must come back as 350.0. The flags left alone go out with the values the card
    // was filled with.
    EXPECT_EQ(body.at("deliveryNote").dump(),
              R"({"cpj":false,"crs":true,"cementDosage":350.0,"plasticiser":false,"plasticiserDosage":null,)"
              R"("accelerator":false,"waterRepellent":false,"waterCement":null,"pumpRequired":true})");
    EXPECT_FALSE(screen.editing()) << "a saved edit closes";
    // The second read may come after the save has settled, hence a wait and not a plain
    // comparison.
    EXPECT_TRUE(rig.waitFor([&] { return *reads >= 2; })) << "the note is read again";
  }
  // An unset TZ and an empty one mean different zones to the C library, so an unset one must be
  // unset again.
  if (before)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(DeliveryNoteScreen, AVolumeThatIsNoQuantitySendsNothing) {
  // Zero, nothing, a negative number and a word all end the same way: the card shows the error
  // before any PATCH goes out, and the edit stays open.
  for (const char* volume : {"0", "", "-2", "abc"}) {
    SCOPED_TRACE(volume);
    NoteRig rig;
    rig.h.server.on("GET", kNote, noteReply(plannedNote()));
    auto& screen = rig.open();
    auto& card = rig.startEdit(screen);
    rig.type("bl-volume", volume);
    ASSERT_TRUE(rig.press("bl-save"));
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(card.errorText(), "Quantity is required");
    EXPECT_EQ(rig.textOf("bl-error"), "Quantity is required");
    EXPECT_TRUE(rig.patches().empty());
    EXPECT_TRUE(screen.editing());
  }
}

TEST(DeliveryNoteScreen, ASaveThatFailsKeepsTheForm) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    bool offline;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"a refusal with its message", LoopbackReply::json(422, R"({"error":"x","message":"Trip already left"})"), false,
       "Trip already left"},
      {"a refusal without message", LoopbackReply::json(422, "{}"), false,
       "Could not save. Check the values and retry."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoteRig rig;
    rig.h.server.on("GET", kNote, noteReply(plannedNote()));
    *rig.patchReply = c.reply;
    auto& screen = rig.open();
    auto& card = rig.startEdit(screen);
    rig.type("bl-volume", "6");
    ASSERT_TRUE(rig.press("bl-save"));
    ASSERT_TRUE(rig.settled());
    // The server's own message is shown when the reply has one; otherwise the general text is.
    EXPECT_EQ(card.errorText(), c.error);
    EXPECT_TRUE(screen.editing());
    // The form must leave its saving state after a failure so that the user can press save again
    // with the typed values.
    EXPECT_FALSE(card.saving());
    EXPECT_EQ(card.volumeText(), "6");
  }
  // The connection lost between reading the note and saving it.
  NoteRig rig;
  rig.h.server.on("GET", kNote, noteReply(plannedNote()));
  // Only the PATCH is cut off; the note has its normal answer, so the edit opens before the
  // connection fails. There is no reply to take a message from, and the general text appears.
  LoopbackReply dropped;
  dropped.dropConnection = true;
  *rig.patchReply = dropped;
  auto& screen = rig.open();
  auto& card = rig.startEdit(screen);
  ASSERT_TRUE(rig.press("bl-save"));
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(card.errorText(), "Could not save. Check the values and retry.");
}

TEST(DeliveryNoteScreen, ANewlyChosenBlockedTruckGoesThroughTheGate) {
  // Runs the gate both ways: closed without an answer, then confirmed with a reason.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    NoteRig rig;
    rig.h.server.on("GET", kNote, noteReply(plannedNote()));
    auto& screen = rig.open();
    auto& card = rig.startEdit(screen);
    // The choice of another truck than the note's v1 is what brings in the gate; v2 is the one
    // with an expired insurance in the rig's readiness answer.
    card.setVehicleId("v2");
    ASSERT_TRUE(rig.press("bl-save"));
    ASSERT_TRUE(rig.waitShown("hse-dispatch-override-dialog"));
    if (confirm) {
      rig.findAs<Gtk::TextView>("ff-hse-override-reason-area")->get_buffer()->set_text("Insurance renewed today");
      ASSERT_TRUE(rig.press("hse-override-confirm"));
    } else {
      // Closing the dialog counts as a refusal. The save then ends by itself, which lets settled()
      // return.
      rig.host.topModal()->close();
    }
    ASSERT_TRUE(rig.settled());
    const std::vector<RecordedRequest> sent = rig.patches();
    if (!confirm) {
      EXPECT_TRUE(sent.empty()) << "nothing is sent when the gate stops";
      EXPECT_TRUE(screen.editing());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    const Json body = Json::parse(sent[0].body);
    EXPECT_EQ(body.at("vehicleId"), "v2");
    // The reason typed in the dialog travels in the same PATCH as the new truck, not in a request
    // of its own.
    EXPECT_EQ(body.at("dispatchOverride"), (Json{{"reason", "Insurance renewed today"}}));
  }
}

TEST(DeliveryNoteScreen, PrintingTheLoadedNote) {
  struct Case {
    const char* name;
    // Without a value the rig's fixedLayout builds the page and the case is about the dialog; with
    // one, the build itself throws.
    std::optional<app::DeliveryNoteLayout> layout;
    std::optional<std::string> dialogFailure;
    const char* snack;
  };
  // A 403 from the page builder is told to the user as a missing role, while a broken build and a
  // failing printer share the general message.
  const std::vector<Case> cases = {
      {"printed", std::nullopt, std::nullopt, ""},
      {"the printing fails", std::nullopt, std::string("no printer"), "Printing failed. Try again."},
      {"a refusal", app::DeliveryNoteLayout(refusedLayout), std::nullopt, "Not in your role"},
      {"the page cannot be built", app::DeliveryNoteLayout(brokenLayout), std::nullopt, "Printing failed. Try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoteRig rig;
    if (c.layout) *rig.layout = *c.layout;
    // Declared after the rig, whose messenger it is given, so it is destroyed first.
    printtest::TestPrintDialog dialog(rig.h.messenger);
    dialog.failure = c.dialogFailure;
    rig.h.server.on("GET", kNote, noteReply(plannedNote({{"number", "BL-20240307-0042"}})));
    rig.open();
    ASSERT_TRUE(rig.press("bl-print"));
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.snack(), c.snack);
    EXPECT_TRUE(rig.shows("bl-print")) << "the action stays";
    // When the build throws there is no document to hand over, so the look at the print call is
    // left to the other cases.
    if (c.layout) continue;
    // The row with a failing printer gets here too: the document is handed over once, and the
    // failure is not followed by a second try.
    ASSERT_EQ(dialog.calls.size(), 1u);
    EXPECT_EQ(dialog.calls[0].name, "Delivery note BL-20240307-0042");
    EXPECT_EQ(dialog.calls[0].document, "%PDF-fixed");
  }
}

TEST(DeliveryNoteScreen, TheMediaActionOpensTheMediaRoute) {
  NoteRig rig;
  rig.h.server.on("GET", kNote, noteReply(plannedNote()));
  rig.open();
  ASSERT_TRUE(rig.press("bl-media-action"));
  // The trip's id has taken the place of :tripId in the pattern registered by the rig.
  EXPECT_EQ(rig.router->location().path(), "/more/plan/trip/t1/media");
}
