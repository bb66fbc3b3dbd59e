// The papers review screen and the member's papers card under Xvfb against a loopback
// backend: the decisions and their bodies, the refusal's shortest reason, the picture
// asked only for an image, a failed decision, encoded ids; the card's rows by state, the
// facts asked before a scan, the form sent for one page and for three, and the failures
// of a send and of the scanner.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <ui/text_field.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/profile/profile_rig.h"
#include "components/day_time_dialogs.h"
#include "data/profile/my_papers.h"
#include "features/profile/my_papers_card.h"
#include "features/profile/paper_facts_dialog.h"
#include "features/profile/papers_review_screen.h"
#include "support/form_parts.h"

namespace {

using nlohmann::json;
using profiletest::LoopbackReply;
using profiletest::ProfileRig;

// Encodes a plain 64 by 40 picture in memory, so that the screen receives a JPEG it can decode.
// The bytes are copied into the string before the GLib buffer is freed and the pixbuf reference
// dropped.
std::string paperJpegBytes() {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 64, 40);
  gdk_pixbuf_fill(pixbuf, 0x336699FF);
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, nullptr));
  // The size is passed because JPEG data can contain zero bytes, at which a string built from the
  // pointer alone would stop.
  std::string bytes(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

// Wraps the papers in the object the list request answers with; no papers gives an empty array
// under the key, not a missing key.
std::string staffPapersAnswer(std::initializer_list<json> papers) { return json{{"papers", json(papers)}}.dump(); }

// Its PDF type means that no picture is requested for it.
const json kLicencePaper = {{"id", "p1"}, {"kind", "driving_licence"}, {"personName", "Samir Haddad"},
                       {"number", "DZ-1"}, {"mimeType", "application/pdf"}};
// Has neither person nor number, and its image type makes the screen request the file.
const json kInsurancePaper = {{"id", "p2"}, {"kind", "vehicle_insurance"}, {"vehicleName", "Malaxeur 1"},
                         {"expiresAt", "2027-05-01"}, {"mimeType", "image/jpeg"}};

// The screen is a managed widget owned by its container, so the returned reference is good only
// while the rig keeps it. Routes are registered before this call, because the screen loads its
// list once it is shown.
app::PapersReviewScreen& openPapersReview(ProfileRig& rig) {
  return rig.show(*Gtk::make_managed<app::PapersReviewScreen>(rig.container(), *rig.router));
}

// The reason is trimmed before its length is judged: "  ab  " counts as two letters and sends
// nothing, while "  abc " counts as three and goes out as "abc". Each row gets its own rig, so
// request counts start from zero.
TEST(PapersReview, DecisionsSendTheirBodiesAndAShortReasonSendsNothing) {
  struct Case {
    const char* name;
    const char* button;
    const char* reason;  // typed into the refusal dialog; null for an approval
    const char* path;    // null when nothing is sent
    const char* body;
  };
  for (const Case& c : {Case{"two letters", "paper-refuse-p1", "ab", nullptr, nullptr},
                        Case{"only spaces", "paper-refuse-p1", "      ", nullptr, nullptr},
                        Case{"two letters among spaces", "paper-refuse-p1", "  ab  ", nullptr, nullptr},
                        Case{"three letters, trimmed", "paper-refuse-p1", "  abc ", "/staff-papers/p1/reject",
                             R"({"reason":"abc"})"},
                        Case{"an approval", "paper-accept-p1", nullptr, "/staff-papers/p1/approve", "{}"}}) {
    SCOPED_TRACE(c.name);
    ProfileRig rig;
    // The first read returns the licence and the next an empty list, so a list read again after a
    // decision has nothing left to check.
    rig.on("GET", "/staff-papers",
           testsupport::LoopbackServer::sequence(
               {LoopbackReply::json(200, staffPapersAnswer({kLicencePaper})), LoopbackReply::json(200, staffPapersAnswer({}))}));
    // One wildcard answers both approvals and refusals; the exact path is checked on the recorded
    // requests instead.
    rig.on("POST", "/staff-papers/*", LoopbackReply::json(200, "{}"));
    openPapersReview(rig);
    ASSERT_TRUE(rig.waitShown("paper-check-p1"));
    EXPECT_EQ(rig.text("paper-check-p1-person"), "Samir Haddad");
    EXPECT_EQ(rig.text("paper-check-p1-kind"), "Driving licence");
    EXPECT_EQ(rig.text("paper-check-p1-number"), "Number on the paper: DZ-1");
    ASSERT_TRUE(rig.press(c.button));
    if (c.reason) {
      ASSERT_TRUE(rig.waitShown("paper-refuse-reason"));
      auto* field = rig.findAs<fw::ui::TextField>("paper-refuse-reason");
      EXPECT_TRUE(rig.waitFor([&] { return field->entry().is_focus(); })) << "the reason is focused at once";
      field->setText(c.reason);
      ASSERT_TRUE(rig.press("paper-refuse-send"));
    }
    // Settling first gives a wrongly sent request time to arrive before the count is taken. The
    // accept button must still be usable, which shows that no decision is running.
    if (!c.path) {
      rig.settle();
      EXPECT_EQ(rig.count("POST", "/staff-papers/p1/reject"), 0u);
      EXPECT_TRUE(rig.sensitive("paper-accept-p1"));
      continue;
    }
    ASSERT_TRUE(rig.waitForRequest("POST", c.path));
    EXPECT_EQ(rig.requests("POST", c.path)[0].body, c.body);
    EXPECT_TRUE(rig.waitShown("papers-check-none")) << "the decided paper leaves the list";
  }
}

TEST(PapersReview, OnlyAnImageAsksForItsFileAndNoPapersSaysNothingToCheck) {
  {
    ProfileRig rig;
    rig.on("GET", "/staff-papers", LoopbackReply::json(200, staffPapersAnswer({kLicencePaper, kInsurancePaper})));
    // Starts as a JSON reply, then has its body and content type replaced to serve raw picture
    // bytes.
    LoopbackReply picture = LoopbackReply::json(200, "");
    picture.body = paperJpegBytes();
    picture.contentType = "image/jpeg";
    rig.on("GET", "/profile/papers/p2/file", picture);
    openPapersReview(rig);
    ASSERT_TRUE(rig.waitShown("paper-check-p2-image"));
    EXPECT_EQ(rig.text("paper-check-p2-vehicle"), "Malaxeur 1");
    EXPECT_EQ(rig.text("paper-check-p2-expiry"), "Valid until: 2027-05-01");
    EXPECT_EQ(rig.find("paper-check-p2-number"), nullptr);
    EXPECT_EQ(rig.text("paper-check-p2-person"), "") << "no person: an empty first line";
    // An absent request can only be judged once pending work has run, hence the settling before
    // the count for p1.
    rig.settle();
    EXPECT_EQ(rig.count("GET", "/profile/papers/p1/file"), 0u) << "a PDF makes no file request";
    EXPECT_EQ(rig.find("paper-check-p1-image"), nullptr);
  }
  {
    ProfileRig rig;
    rig.on("GET", "/staff-papers", LoopbackReply::json(200, staffPapersAnswer({kInsurancePaper})));
    // The list declares an image, so the file is requested, but its body cannot be decoded. The
    // paper must still be open to a decision.
    rig.on("GET", "/profile/papers/p2/file", LoopbackReply::text(200, "not a picture"));
    openPapersReview(rig);
    ASSERT_TRUE(rig.waitForRequest("GET", "/profile/papers/p2/file"));
    rig.settle();
    EXPECT_TRUE(rig.shows("paper-accept-p2"));
    EXPECT_EQ(rig.find("paper-check-p2-image"), nullptr) << "a file that is no image shows nothing";
  }
  // A missing key, a list of the wrong type and an empty body all read as no papers, not as an
  // error.
  for (const char* answer : {R"({})", R"({"papers":"none"})", ""}) {
    SCOPED_TRACE(answer);
    ProfileRig rig;
    rig.on("GET", "/staff-papers", LoopbackReply::json(200, answer));
    openPapersReview(rig);
    EXPECT_TRUE(rig.waitShown("papers-check-none"));
    EXPECT_EQ(rig.text("papers-check-none"), "Nothing to check.");
  }
  {
    ProfileRig rig;
    // Here the list is well formed but a paper's number is not text, which `StaffPaper::fromJson`
    // rejects.
    rig.on("GET", "/staff-papers", LoopbackReply::json(200, R"({"papers":[{"id":"p1","number":5}]})"));
    openPapersReview(rig);
    EXPECT_TRUE(rig.waitShown("role-aware-error")) << "a malformed paper fails the whole load";
  }
}

TEST(PapersReview, AFailedDecisionKeepsThePaperAndAnIdWithASlashIsEncoded) {
  ProfileRig rig;
  json odd = kLicencePaper;
  odd["id"] = "a/b";
  rig.on("GET", "/staff-papers", LoopbackReply::json(200, staffPapersAnswer({odd})));
  LoopbackReply refusal = LoopbackReply::json(500, R"({"message":"Server down"})");
  // Holding the reply keeps the decision running for as long as the test needs to look at the
  // disabled buttons. They have to be checked before `releaseHeld`, after which the busy state
  // clears.
  refusal.held = true;
  rig.on("POST", "/staff-papers/*", refusal);
  openPapersReview(rig);
  // Widget names carry the id as it is; only the request path has it encoded.
  ASSERT_TRUE(rig.press("paper-accept-a/b"));
  ASSERT_TRUE(rig.waitForRequest("POST", "/staff-papers/a%2Fb/approve"));
  EXPECT_FALSE(rig.sensitive("paper-refuse-a/b")) << "busy while the decision runs";
  EXPECT_FALSE(rig.sensitive("paper-accept-a/b"));
  rig.h.server.releaseHeld();
  EXPECT_TRUE(rig.waitMessage("Server down")) << rig.message();
  EXPECT_TRUE(rig.waitFor([&] { return rig.sensitive("paper-accept-a/b"); })) << "busy cleared";
  EXPECT_TRUE(rig.shows("paper-check-a/b"));
  // The single read is the one made on opening.
  EXPECT_EQ(rig.count("GET", "/staff-papers"), 1u) << "not read again after a failure";
}

// A scanner that gives what the test put in, counting its openings.
struct FakePaperScanner {
  int opened = 0;
  bool throws = false;
  std::optional<app::DocumentScanResult> result;
  // The function handed out points back at this object, which must stay in place while a card may
  // call it. The lambda is not a coroutine itself: it passes the pointer to `open` as a parameter,
  // so the coroutine does not depend on the lambda's captures staying alive.
  app::PaperScanner scanner() {
    return [this]() -> fw::Task<std::optional<app::DocumentScanResult>> { return open(this); };
  }
  static fw::Task<std::optional<app::DocumentScanResult>> open(FakePaperScanner* self) {
    // Counted before the throw, so a failing opening is counted too.
    ++self->opened;
    if (self->throws) throw std::runtime_error("the camera went away");
    co_return self->result;
  }
};

struct PapersCardRig : ProfileRig {
  void papers(const json& answer) { on("GET", "/profile/papers", LoopbackReply::json(200, answer.dump())); }
  // The answer has to be set through `papers` beforehand, because the card reads it on opening;
  // the add button's appearance marks the card as ready.
  app::MyPapersCard& open() {
    auto& card = show(*Gtk::make_managed<app::MyPapersCard>(container(), fake.scanner()));
    EXPECT_TRUE(waitShown("paper-add"));
    return card;
  }
  std::string subtitle(const std::string& row) { return text(row + "-subtitle"); }
  FakePaperScanner fake;
};

TEST(MyPapersCard, RowsFollowTheRequiredKindsThePapersAndTheTrucks) {
  PapersCardRig rig;
  // Covers each status, with and without a refusal reason. Social security appears twice, pending
  // and then approved: the first paper decides the row, so it reads "Being checked".
  rig.papers({{"required", {"id_card", "driving_licence", "medical_certificate"}},
              {"papers",
               {{{"id", "a"}, {"kind", "driving_licence"}, {"status", "rejected"}, {"rejectReason", "Blurred"}},
                {{"id", "b"}, {"kind", "id_card"}, {"status", "approved"}},
                {{"id", "c"}, {"kind", "social_security"}, {"status", "pending"}},
                {{"id", "d"}, {"kind", "social_security"}, {"status", "approved"}},
                {{"id", "e"}, {"kind", "vehicle_insurance"}, {"status", "rejected"}, {"vehicleId", "v1"}}}},
              {"trucks", {{{"id", "v1"}, {"name", "Malaxeur 1"}}, {{"id", "v2"}, {"name", "Pompe 1"}}}}});
  rig.open();
  struct Row {
    const char* key;
    const char* subtitle;
    bool tappable;
  };
  // Only an accepted paper locks its row and loses the chevron; a pending one can still be scanned
  // again. The reason follows a colon when there is one, so the insurance without a reason ends at
  // "scan again". Vehicle rows carry the truck's id at the end of their key.
  for (const Row& r : {Row{"paper-id_card", "Accepted", false},
                       Row{"paper-driving_licence", "Refused, scan again: Blurred", true},
                       Row{"paper-medical_certificate", "Tap to scan", true},
                       Row{"paper-social_security", "Being checked", true},
                       Row{"paper-vehicle_insurance-v1", "Refused, scan again", true},
                       Row{"paper-vehicle_inspection-v1", "Tap to scan", true},
                       Row{"paper-vehicle_inspection-v2", "Tap to scan", true},
                       Row{"paper-vehicle_insurance-v2", "Tap to scan", true},
                       Row{"paper-vehicle_registration-v2", "Tap to scan", true}}) {
    SCOPED_TRACE(r.key);
    ASSERT_TRUE(rig.waitShown(r.key));
    EXPECT_EQ(rig.subtitle(r.key), r.subtitle);
    EXPECT_EQ(rig.sensitive(r.key), r.tappable);
    EXPECT_EQ(rig.find(std::string(r.key) + "-chevron") != nullptr, r.tappable);
  }
  EXPECT_EQ(rig.text("truck-papers-v2"), "My truck · Pompe 1") << "a truck without papers: its heading";
  EXPECT_EQ(rig.find("paper-vehicle_insurance"), nullptr) << "a truck paper makes no personal row";
  // The personal rows: required ones in order, then the one that is not required, once.
  auto* list = rig.find("paper-id_card")->get_parent();
  std::vector<std::string> order;
  // Keeps the children whose names begin with "paper-" and contain no "-v", which drops vehicle
  // rows such as `paper-vehicle_inspection-v1` and leaves the personal rows in display order.
  for (Gtk::Widget* child : dynamic_cast<Gtk::Container*>(list)->get_children())
    if (child->get_name().raw().rfind("paper-", 0) == 0 && child->get_name().raw().find("-v") == std::string::npos)
      order.push_back(child->get_name());
  EXPECT_EQ(order, (std::vector<std::string>{"paper-id_card", "paper-driving_licence", "paper-medical_certificate",
                                             "paper-social_security"}));
  auto* add = rig.find("paper-add");
  EXPECT_GE(add->get_allocated_height(), 48);
}

TEST(MyPapersCard, KindsWithoutFactsGoStraightToTheScannerAndOnePageIsAJpeg) {
  // These kinds ask for no facts, so choosing one must lead to the scanner with no dialog between.
  for (const char* kind : {"trade_certificate", "social_security", "other"}) {
    SCOPED_TRACE(kind);
    PapersCardRig rig;
    // With nothing required and nothing sent there is no personal row to tap, so the kind is
    // chosen through the add button.
    rig.papers({{"required", json::array()}, {"papers", json::array()}, {"trucks", json::array()}});
    rig.on("POST", "/profile/papers", LoopbackReply::json(201, "{}"));
    rig.fake.result = app::DocumentScanResult{{{"JPEG-1"}}, "PDF"};
    rig.open();
    ASSERT_TRUE(rig.press("paper-add"));
    ASSERT_TRUE(rig.press(std::string("paper-kind-") + kind));
    ASSERT_TRUE(rig.waitForRequest("POST", "/profile/papers"));
    EXPECT_EQ(rig.fake.opened, 1);
    EXPECT_EQ(rig.find("paper-facts"), nullptr) << "no facts asked";
    const auto parts = testsupport::formPartsOf(rig.requests("POST", "/profile/papers")[0]);
    // The vehicle id and the facts have no value here, so their fields are missing from the form
    // altogether.
    EXPECT_EQ(testsupport::namesOf(parts), (std::vector<std::string>{"orgId", "kind", "file"}));
    EXPECT_EQ(parts[0].bytes, "o1");
    EXPECT_EQ(parts[1].bytes, kind);
    EXPECT_EQ(parts[2].fileName, "paper.jpg");
    EXPECT_EQ(parts[2].contentType, "image/jpeg");
    EXPECT_EQ(parts[2].bytes, "JPEG-1");
    EXPECT_TRUE(rig.waitMessage("Sent. Someone will check it."));
    // The number is a total: the first read came from opening the card, the second follows the
    // successful send.
    EXPECT_TRUE(rig.waitForRequest("GET", "/profile/papers", 2)) << "read again after the send";
  }
}

TEST(MyPapersCard, TheLicenceWaitsForANumberAndATruckPaperForItsDay) {
  PapersCardRig rig;
  rig.papers({{"required", {"driving_licence"}}, {"papers", json::array()},
              {"trucks", {{{"id", "v1"}, {"name", "Malaxeur 1"}}}}});
  rig.on("POST", "/profile/papers", LoopbackReply::json(201, "{}"));
  // Three pages, so both sends below must carry the PDF and not the page pictures.
  rig.fake.result = app::DocumentScanResult{{{"J1"}, {"J2"}, {"J3"}}, "PDF-3"};
  auto& card = rig.open();

  ASSERT_TRUE(rig.press("paper-driving_licence"));
  ASSERT_TRUE(rig.waitShown("paper-number"));
  EXPECT_TRUE(rig.shows("paper-category"));
  EXPECT_FALSE(rig.sensitive("paper-facts-next"));
  rig.findAs<fw::ui::TextField>("paper-number")->setText("   ");
  EXPECT_FALSE(rig.sensitive("paper-facts-next")) << "spaces are no number";
  // The spaces around the number let it pass but are not sent: the form below holds "DZ-77".
  rig.findAs<fw::ui::TextField>("paper-number")->setText(" DZ-77 ");
  EXPECT_TRUE(rig.sensitive("paper-facts-next"));
  ASSERT_TRUE(rig.press("paper-facts-next"));
  ASSERT_TRUE(rig.waitForRequest("POST", "/profile/papers"));
  auto parts = testsupport::formPartsOf(rig.requests("POST", "/profile/papers")[0]);
  // The category was shown but left blank, and so was the optional expiry; neither becomes a
  // field.
  EXPECT_EQ(testsupport::namesOf(parts), (std::vector<std::string>{"orgId", "kind", "number", "file"}));
  EXPECT_EQ(parts[2].bytes, "DZ-77");
  EXPECT_EQ(parts[3].fileName, "paper.pdf");
  EXPECT_EQ(parts[3].contentType, "application/pdf");
  EXPECT_EQ(parts[3].bytes, "PDF-3");
  // The marker is set while a send runs, so the next row is pressed only after it has cleared.
  ASSERT_TRUE(rig.waitFor([&] { return !card.marker(); }));

  ASSERT_TRUE(rig.press("paper-vehicle_registration-v1"));
  ASSERT_TRUE(rig.waitShown("paper-expiry"));
  EXPECT_EQ(rig.find("paper-category"), nullptr);
  // For this kind the number is optional and the day required, so a filled number alone does not
  // enable the button.
  rig.findAs<fw::ui::TextField>("paper-number")->setText("16-123");
  EXPECT_FALSE(rig.sensitive("paper-facts-next")) << "a truck paper waits for its day";
  ASSERT_TRUE(rig.press("paper-expiry"));
  ASSERT_TRUE(rig.waitShown("paper-expiry-picker"));
  EXPECT_TRUE(rig.findAs<app::DayDialog>("paper-expiry-picker")->typing()) << "the typed entry first";
  // Closes only the day picker. Waiting until one modal is left makes sure that the facts dialog
  // is on top again before the day is set on it directly.
  rig.host.topModal()->close();
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 1; }));
  // 9 March 2031 must be sent as "2031-03-09", with the month and day padded to two digits.
  rig.findAs<app::PaperFactsDialog>("paper-facts")->setExpiry(Glib::Date(9, Glib::Date::MARCH, 2031));
  EXPECT_TRUE(rig.sensitive("paper-facts-next"));
  ASSERT_TRUE(rig.press("paper-facts-next"));
  ASSERT_TRUE(rig.waitForRequest("POST", "/profile/papers", 2));
  // Index 1 is this second send; the licence's form stays recorded at index 0.
  parts = testsupport::formPartsOf(rig.requests("POST", "/profile/papers")[1]);
  EXPECT_EQ(testsupport::namesOf(parts),
            (std::vector<std::string>{"orgId", "kind", "vehicleId", "number", "expiresAt", "file"}));
  EXPECT_EQ(parts[2].bytes, "v1");
  EXPECT_EQ(parts[4].bytes, "2031-03-09");

  // Cancelled facts end the action with nothing sent and no scanner opened.
  ASSERT_TRUE(rig.waitFor([&] { return !card.marker(); }));
  ASSERT_TRUE(rig.press("paper-driving_licence"));
  ASSERT_TRUE(rig.press("paper-facts-cancel"));
  rig.settle();
  // Both counts still stand at two, from the two completed sends above.
  EXPECT_EQ(rig.fake.opened, 2);
  EXPECT_EQ(rig.count("POST", "/profile/papers"), 2u);
}

TEST(MyPapersCard, ADuplicateAFailedSendAndAFailingScannerEachSaySoAndClearTheMarker) {
  struct Case {
    const char* name;
    bool scannerThrows;
    LoopbackReply reply;
    const char* message;
  };
  // Only the 409 naming `duplicate_file` gets its own message; a 500 with an empty object and an
  // exception from the scanner share the general one.
  for (const Case& c :
       {Case{"duplicate", false, LoopbackReply::json(409, R"({"error":"duplicate_file"})"),
             "This exact file was already sent."},
        Case{"server failure", false, LoopbackReply::json(500, "{}"), "That did not work. Try again."},
        Case{"scanner throws", true, LoopbackReply::json(201, "{}"), "That did not work. Try again."}}) {
    SCOPED_TRACE(c.name);
    PapersCardRig rig;
    // The papers and trucks are left out of the answer and read as empty lists, so "other" is the
    // one personal row.
    rig.papers({{"required", {"other"}}});
    // The row is const, so the reply is copied before it is marked as held.
    LoopbackReply reply = c.reply;
    reply.held = true;
    rig.on("POST", "/profile/papers", reply);
    rig.fake.throws = c.scannerThrows;
    rig.fake.result = app::DocumentScanResult{{{"J"}}, "PDF"};
    auto& card = rig.open();
    ASSERT_TRUE(rig.press("paper-other"));
    // When the scanner throws, no form is sent, so there is no request to wait for and no held
    // reply to release. The busy state can be observed only in the other two rows.
    if (!c.scannerThrows) {
      ASSERT_TRUE(rig.waitForRequest("POST", "/profile/papers"));
      // The marker names the action being run: the kind followed by a colon, with nothing after it
      // for this personal paper.
      EXPECT_EQ(card.marker(), std::optional<std::string>("other:"));
      EXPECT_TRUE(rig.shows("paper-other-busy"));
      EXPECT_FALSE(rig.sensitive("paper-other"));
      rig.h.server.releaseHeld();
    }
    EXPECT_TRUE(rig.waitMessage(c.message)) << rig.message();
    // Both are awaited together: the card must forget the action and the row must accept a tap
    // again, so that the user can retry.
    EXPECT_TRUE(rig.waitFor([&] { return !card.marker() && rig.sensitive("paper-other"); }));
    EXPECT_EQ(rig.count("GET", "/profile/papers"), 1u) << "not read again after a failure";
  }
}

}  // namespace
