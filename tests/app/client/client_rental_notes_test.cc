// The rental notes of the pump service under Xvfb with a printing channel that records
// what it is handed: the heading's total and the cards' texts, the names the notes are
// shared under, a note the server sends without its note, and the answers that hide the
// section.
#include <engine/plugin_channels.h>
#include <gtest/gtest.h>
#include <support/bidi_marks.h>

#include <nlohmann/json.hpp>

#include "client_rig.h"
#include "features/client/client_rental_notes_section.h"
#include "features/rentals/rental_note_pdf.h"

using namespace clienttest;

namespace {

// Shows the rental notes section in a window, answers its requests from a loopback server and
// reads back the labels by widget name. Pressing a share button fetches that one note and ends in
// a call on the printing channel, which the rig intercepts. The tests then check the file name
// recorded there or the message the user sees. Replies are registered before open(), because
// showing the section starts the list request.
const char* kNotes = "/api/v1/client/rental-notes";

// Stands in for the platform's printing side. The handler reads noViewer at each call, so a test
// can set it after construction.
struct NotesRig : ClientRig {
  explicit NotesRig(std::string language = "en") : ClientRig(std::move(language)) {
    // Added in the constructor, before open() first asks for the container.
    h.extraOverrides.push_back(
        app::rentalNoteFontDirProvider.overrideWithValue(std::string(TOLBRENN_TEST_BUNDLE_DATA) + "/fonts"));
    h.messenger.setMethodHandler(
        engine::channels::kPrinting,
        [this](const std::string& method, const nlohmann::json& args, engine::MethodReply reply) {
          // The name is recorded before the reply is chosen, so a share that ends in the no-viewer
          // error is listed too.
          if (method == "sharePdf") shared.push_back(args.value("fileName", ""));
          // The path in the error's details is the one the user is shown.
          if (noViewer)
            return reply.error("no-handler", "no application for PDF files", {{"path", "/tmp/bon-B-12.pdf"}});
          reply.success("/tmp/shared.pdf");
        });
  }
  // In a column, as the pump block holds it.
  void open() {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->pack_start(*Gtk::make_managed<app::ClientRentalNotesSection>(container()), Gtk::PACK_SHRINK);
    show(*column);
  }
  std::vector<std::string> shared;
  bool noViewer = false;
};

// The two notes take opposite branches: n1 has a number, a date, a pump and a day count, while n2
// has an empty number, no date, no pump and a volume.
const char* kTwoNotes = R"({"notes": [
  {"id": "n1", "number": "B-12", "status": "issued", "basis": "day", "days": 2, "amountTtc": 1500,
   "date": "2025-03-07T10:00:00Z", "vehicle": {"name": "Pompe 36 m"}},
  {"id": "n2", "number": "", "status": "cancelled", "basis": "volume", "volumeM3": 42.5, "amountTtc": 1234.5}]})";

}  // namespace

TEST(ClientRentalNotes, TheHeadingAndTheCards) {
  NotesRig rig;
  rig.h.server.on("GET", kNotes, LoopbackReply::json(200, kTwoNotes));
  rig.open();
  ASSERT_TRUE(rig.waitShown("client-bon-n1"));
  // Without "totals" the total is 0.
  EXPECT_EQ(rig.textOf("client-bons-total"), "0 DA");
  // U+2066 and U+2069 keep the note number left to right in any language.
  EXPECT_EQ(rig.textOf("client-bon-n1-title"), "\u2066B-12\u2069 · 2025-03-07 · Issued");
  // U+202F, a narrow no-break space, groups the thousands. A whole amount has no decimals, while
  // 1234.5 is written with two, as 234,50 after its group.
  EXPECT_EQ(rig.textOf("client-bon-n1-subtitle"), "Pompe 36 m · 2 days · 1\u202F500 DA");
  // With no number and no date, the status stands alone without separators.
  EXPECT_EQ(rig.textOf("client-bon-n2-title"), "Cancelled");
  EXPECT_EQ(rig.textOf("client-bon-n2-subtitle"), "42.5 m³ · 1\u202F234,50 DA");
}

// Each amount stays one piece with its currency after it, its groups in order, the units
// and the decimal mark the language's.
TEST(ClientRentalNotes, AmountsAndVolumesInTheUsersLanguage) {
  const std::string& F = testsupport::kFirstStrongIsolate;
  const std::string& P = testsupport::kPopIsolate;
  const std::string& N = testsupport::kNarrowNoBreakSpace;
  struct Case {
    const char* language;
    std::string total, volumeCard, dayCard;
  };
  for (const Case& c : {
           Case{"fr", "71" + N + "400 DA", "42,5 m³ · 1" + N + "234,50 DA", "Pompe 36 m · 2 jours · 1" + N + "500 DA"},
           Case{"ar", F + "71" + N + "400 دج" + P, F + "42.5 م³" + P + " · " + F + "1" + N + "234,50 دج" + P,
                "Pompe 36 m · \u20662\u2069 يومان · " + F + "1" + N + "500 دج" + P},
       }) {
    SCOPED_TRACE(c.language);
    // The language is fixed when the rig is built, so each case needs its own.
    NotesRig rig(c.language);
    nlohmann::json answer = nlohmann::json::parse(kTwoNotes);
    // The heading takes the server's total and does not add up the cards: 1500 and 1234.5 would
    // give 2734.5, not 71 400.
    answer["totals"] = {{"amountTtc", 71400}};
    rig.h.server.on("GET", kNotes, LoopbackReply::json(200, answer.dump()));
    rig.open();
    ASSERT_TRUE(rig.waitShown("client-bon-n2"));
    EXPECT_EQ(rig.textOf("client-bons-total"), c.total);
    EXPECT_EQ(rig.textOf("client-bon-n2-subtitle"), c.volumeCard);
    EXPECT_EQ(rig.textOf("client-bon-n1-subtitle"), c.dayCard);
  }
}

TEST(ClientRentalNotes, EachNoteIsSharedUnderItsNumber) {
  NotesRig rig;
  rig.h.server.on("GET", kNotes, LoopbackReply::json(200, kTwoNotes));
  rig.h.server.on("GET", "/api/v1/client/rental-notes/n1",
                  LoopbackReply::json(200, R"({"note": {"id": "n1", "number": "B-12"}, "plant": {"name": "Est"}})"));
  rig.h.server.on("GET", "/api/v1/client/rental-notes/n2",
                  LoopbackReply::json(200, R"({"note": {"id": "n2", "number": ""}})"));
  rig.open();
  ASSERT_TRUE(rig.press("client-bon-share-n1"));
  // Waiting for the first share before pressing the second button fixes the order of the recorded
  // names.
  ASSERT_TRUE(rig.waitFor([&] { return rig.shared.size() == 1; }));
  ASSERT_TRUE(rig.press("client-bon-share-n2"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.shared.size() == 2; }));
  // An empty number falls back to a general file name, so n2 does not become "bon-.pdf".
  EXPECT_EQ(rig.shared, (std::vector<std::string>{"bon-B-12.pdf", "bon-location.pdf"}));
}

// Without an application for PDF files the note is still made and saved: the user is told
// where, not that loading failed.
TEST(ClientRentalNotes, ANoteSavedWithoutAViewerSaysWhereItIs) {
  NotesRig rig;
  rig.noViewer = true;
  rig.h.server.on("GET", kNotes, LoopbackReply::json(200, kTwoNotes));
  rig.h.server.on("GET", "/api/v1/client/rental-notes/n1",
                  LoopbackReply::json(200, R"({"note": {"id": "n1", "number": "B-12"}, "plant": {"name": "Est"}})"));
  rig.open();
  ASSERT_TRUE(rig.press("client-bon-share-n1"));
  EXPECT_TRUE(rig.waitSnack("No application here opens PDF files. The note was saved as \u2066/tmp/bon-B-12.pdf\u2069"))
      << rig.snack();
}

TEST(ClientRentalNotes, ANoteWithoutItsNoteIsNotShared) {
  NotesRig rig;
  rig.h.server.on("GET", kNotes, LoopbackReply::json(200, kTwoNotes));
  rig.h.server.on("GET", "/api/v1/client/rental-notes/n1", LoopbackReply::json(200, R"({"note": null})"));
  rig.open();
  ASSERT_TRUE(rig.press("client-bon-share-n1"));
  // The message has to come first: checked earlier, the empty list would prove nothing, as the
  // answer might still be on its way.
  ASSERT_TRUE(rig.waitSnack("Could not load. Check your connection."));
  EXPECT_TRUE(rig.shared.empty());
}

TEST(ClientRentalNotes, AnswersThatHideTheSection) {
  // The second answer holds a note, but its "totals" is a string, which fails the whole list; a
  // failed list hides the section just as an empty one does.
  for (const char* answer : {R"({"notes": []})", R"({"notes": [{"id": "n1"}], "totals": "1500"})"}) {
    SCOPED_TRACE(answer);
    NotesRig rig;
    rig.h.server.on("GET", kNotes, LoopbackReply::json(200, answer));
    rig.open();
    // No widget will appear to wait for, so the test waits until the one request has been
    // answered, then runs the pending events so that the section has dealt with the answer before
    // its absence is checked.
    ASSERT_TRUE(
        rig.waitFor([&] { return rig.h.server.countOf("GET", kNotes) == 1 && rig.h.server.waitingCount() == 0; }));
    ui_test::pumpPending();
    EXPECT_FALSE(rig.shows("client-bons"));
    EXPECT_FALSE(rig.find("client-bon-n1"));
  }
}
