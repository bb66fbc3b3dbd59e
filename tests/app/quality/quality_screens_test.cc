// The quality screens under Xvfb as a member reaches them through the application's route
// table: who sees the report button and the complaint action, the empty texts, the card's
// day, the read-only detail, the forbidden view, the customer's complaint with and without
// an answer, and where each route leads.
#include <gtest/gtest.h>

#include <ui/dropdown.h>

#include "base/i18n/tr.h"
#include "features/quality/qm_text_input.h"
#include "features/quality/qm_widgets.h"
#include "quality_rig.h"

using namespace qualitytest;

namespace {

const char* const kList = "/api/v1/quality/non-conformities";

}  // namespace

// With quality.report alone the member gets the empty text about their own reports; the reader in
// the next test gets the one about all of them.
TEST(NcListScreen, AReporterSeesBothActionsAndTheEmptyTextOfTheirOwn) {
  QualityRig rig({{"quality.report"}});
  rig.h.server.on("GET", kList, LoopbackReply::json(200, R"({"nonConformities": []})"));
  rig.go("/quality");
  EXPECT_EQ(rig.text("live-empty-message"), tr("qmNcEmptyOwn"));
  EXPECT_TRUE(rig.shows("qm-open-report"));
  EXPECT_TRUE(rig.shows("qm-open-complaint"));
  // Opening the list asks once. A second request would mean that the screen loads twice.
  ASSERT_EQ(rig.requestsTo("GET", kList).size(), 1u);
  EXPECT_EQ(rig.requestsTo("GET", kList)[0].rawQuery, "orgId=org-1&limit=100");
  rig.press("qm-open-complaint");
  EXPECT_TRUE(rig.waitPath("/quality/complaints/new"));
  EXPECT_TRUE(rig.waitShown("qm-staff-complaint-screen"));
}

// The buttons and the routes are checked apart: hiding a button doesn't stop a member from
// reaching the location another way, so the guard has to send them to /home as well.
TEST(NcListScreen, AReaderSeesNeitherActionAndIsSentHomeFromTheComplaintForm) {
  QualityRig rig({{"quality.read", "vehicles.read"}});
  rig.h.server.on("GET", kList, LoopbackReply::json(200, R"({"nonConformities": []})"));
  rig.go("/quality");
  EXPECT_EQ(rig.text("live-empty-message"), tr("qmNcEmptyAll"));
  EXPECT_FALSE(rig.shows("qm-open-report"));
  EXPECT_FALSE(rig.shows("qm-open-complaint"));
  rig.go("/quality/complaints/new");
  EXPECT_TRUE(rig.waitPath("/home"));
  // The path alone could change after the form had been built, so the form's absence is checked
  // too.
  EXPECT_EQ(rig.find("qm-staff-complaint-screen"), nullptr);
  rig.go("/quality/nc/new");
  EXPECT_TRUE(rig.waitPath("/home"));
}

TEST(NcListScreen, WithoutAnOrganisationNothingIsAskedAndAReportSendsNothing) {
  Member member{{"quality.report"}};
  // Without an organisation there is no orgId to ask with. The list shows its empty text instead
  // of an error or an endless wait.
  member.orgId = std::nullopt;
  QualityRig rig(member);
  rig.go("/quality");
  EXPECT_EQ(rig.text("live-empty-message"), tr("qmNcEmptyOwn"));
  rig.push("/quality/nc/new");
  auto* description = rig.shown<app::QmTextInput>("qm-nc-description");
  ASSERT_NE(description, nullptr);
  // The description is filled in so that an empty form can't be the reason why nothing is sent.
  description->setText("Slump too high");
  rig.press("qm-nc-submit");
  ui_test::pumpPending();
  // rfind with position 0 tests whether the path starts with the prefix. Requests to other parts
  // of the backend are allowed; those under /api/v1/quality are not.
  for (const auto& r : rig.h.server.requests())
    EXPECT_EQ(r.path.rfind("/api/v1/quality", 0), std::string::npos) << r.path;
  // The form stays open, so what was typed is not lost when nothing could be sent.
  EXPECT_EQ(rig.path(), "/quality/nc/new");
}

TEST(NcListScreen, CardsShowTheirDayAndOpenTheDetail) {
  QualityRig rig({{"quality.read"}});
  // The first record was created at 23:30 UTC, which is 00:30 the next day in Algiers, the rig's
  // default zone. The second has no creation time, and its source and status are not in the
  // vocabulary.
  rig.h.server.on("GET", kList, LoopbackReply::json(200, R"({"nonConformities": [
      {"id": "n1", "number": "NC-1", "source": "load", "severity": "critical", "status": "root_cause",
       "description": "Slump\nmore", "createdAt": "2026-03-01T23:30:00Z"},
      {"id": "n2", "number": "NC-2", "source": "mystery", "status": "weird"}]})"));
  rig.h.server.on("GET", "/api/v1/quality/non-conformities/n1",
                  LoopbackReply::json(200, R"({"nonConformity": {"id": "n1", "number": "NC-1"}})"));
  rig.go("/quality");
  EXPECT_EQ(rig.text("qm-nc-meta-n1"), "Load / delivery · " + iso("02/03/2026"));  // the day in Algiers
  // Without a day the line is the source alone, with no separator left hanging; the unknown word
  // "mystery" is shown as it came.
  EXPECT_EQ(rig.text("qm-nc-meta-n2"), "mystery");
  EXPECT_EQ(rig.text("qm-nc-headline-n1"), "Slump");
  EXPECT_EQ(rig.text("qm-nc-status-n1"), tr("qmNcSt_root_cause"));
  EXPECT_EQ(rig.text("qm-nc-status-n2"), "weird");
  rig.press("qm-nc-n1");
  EXPECT_TRUE(rig.waitPath("/quality/nc/n1"));
  EXPECT_EQ(rig.text("qm-nc-detail-bar-title"), "NC-1");
}

// One record has nothing but its number and the other has actions and history, so each optional
// part is checked both absent and present.
TEST(NcDetailScreen, FieldsActionsAndHistoryOnlyWhenThere) {
  QualityRig rig({{"quality.read"}});
  rig.h.server.on(
      "GET", "/api/v1/quality/non-conformities/bare",
      LoopbackReply::json(200, R"({"nonConformity": {"id": "bare", "number": "NC-3", "description": ""}})"));
  rig.h.server.on("GET", "/api/v1/quality/non-conformities/full", LoopbackReply::json(200, R"({
      "nonConformity": {"id": "full", "number": "NC-4", "dueDate": "2026-04-01", "rootCause": "Wrong cement"},
      "actions": [{"id": "a", "status": "done", "description": "Hold loads", "kind": "containment"},
                  {"id": "b", "description": "Recalibrate", "kind": "odd", "dueDate": "2026-04-02T10:00:00Z"}],
      "history": [{"toStatus": "containment", "note": "held", "changedAt": "2026-03-05T10:00:00Z"}]})"));
  rig.go("/quality/nc/bare");
  EXPECT_EQ(rig.text("qm-no-actions"), tr("qmNoActions"));
  // Without history its heading is not built at all, while missing actions get a text of their
  // own.
  EXPECT_EQ(rig.find("qm-history-heading"), nullptr);
  EXPECT_TRUE(rig.shows("qm-read-only-hint"));
  rig.go("/quality/nc/full");
  EXPECT_TRUE(rig.waitShown("qm-action-0-done"));
  // The second action has no status and is shown as open, in line with done() of the record.
  EXPECT_TRUE(rig.shows("qm-action-1-open"));
  // The unknown kind "odd" is shown as it stands. 10:00 UTC is 11:00 in Algiers, so the due day
  // stays 2 April.
  EXPECT_EQ(rig.text("qm-action-1-subtitle"), "odd · " + iso("02/04/2026"));
  EXPECT_EQ(rig.find("qm-no-actions"), nullptr);
  EXPECT_TRUE(rig.shows("qm-history-heading"));
  EXPECT_EQ(rig.text("qm-history-0-title"), tr("qmNcSt_containment"));
  EXPECT_EQ(rig.text("qm-history-0-subtitle"), iso("05/03/2026") + " · held");
}

// A 403 is an answer that a repeat wouldn't change, so the screen offers no retry. An answer
// without a record is a failure that may pass, and it offers one.
TEST(NcDetailScreen, AForbiddenDetailHasNoRetryAndAnotherFailureHasOne) {
  QualityRig rig({{"quality.read"}});
  rig.h.server.on("GET", "/api/v1/quality/non-conformities/secret",
                  LoopbackReply::json(403, R"({"error": "forbidden"})"));
  rig.h.server.on("GET", "/api/v1/quality/non-conformities/empty", LoopbackReply::json(200, "{}"));
  rig.go("/quality/nc/secret");
  EXPECT_EQ(rig.text("live-empty-message"), tr("qmForbidden"));
  EXPECT_EQ(rig.find("live-error-action"), nullptr);
  // No number arrived, so the bar keeps its general title.
  EXPECT_EQ(rig.text("qm-nc-detail-bar-title"), tr("qmNcDetailTitle"));
  rig.go("/quality/nc/empty");
  EXPECT_TRUE(rig.waitShown("live-error-action"));
  rig.press("live-error-action");
  // Two requests in all, the first load and the retry, show that the press asked the server again
  // and didn't just redraw.
  EXPECT_TRUE(rig.waitFor([&] { return rig.requestsTo("GET", "/api/v1/quality/non-conformities/empty").size() == 2; }));
}

// The first complaint has a note, a day and an answer; the second has none of them. The list and
// the detail are both checked with each.
TEST(ClientComplaintScreens, ListCardsAndTheAnswerOrItsAbsence) {
  QualityRig rig({{"client.portal.use"}});
  rig.h.server.on("GET", "/api/v1/client/complaints", LoopbackReply::json(200, R"({"complaints": [
      {"id": "c1", "number": "RC-1", "category": "delay", "status": "responded", "description": "Late truck",
       "deliveryNoteNumber": "BL-9", "receivedAt": "2026-03-01T09:00:00Z", "response": "Sorry",
       "respondedAt": "2026-03-03T09:00:00Z"},
      {"id": "c2", "number": "RC-2", "description": "Cracks"}]})"));
  rig.h.server.on("GET", "/api/v1/client/complaints/c1", LoopbackReply::json(200, R"({"complaint": {
      "id": "c1", "number": "RC-1", "response": "Sorry", "respondedAt": "2026-03-03T09:00:00Z",
      "closedAt": "2026-03-04T09:00:00Z"}})"));
  rig.h.server.on("GET", "/api/v1/client/complaints/c2",
                  LoopbackReply::json(200, R"({"complaint": {"id": "c2", "number": "RC-2"}})"));
  rig.go("/client/complaints");
  EXPECT_TRUE(rig.waitShown("qm-client-new"));
  // The label is made of the day and the delivery note. The second complaint has neither, so below
  // it is absent and not empty.
  EXPECT_EQ(rig.text("qm-complaint-meta-c1"), iso("01/03/2026") + " · " + tr("qmDeliveryNoteShort") + " BL-9");
  EXPECT_EQ(rig.text("qm-complaint-response-c1"), tr("qmResponse") + ": Sorry");
  EXPECT_EQ(rig.find("qm-complaint-response-c2"), nullptr);
  EXPECT_EQ(rig.find("qm-complaint-meta-c2"), nullptr);
  rig.press("qm-complaint-c2");
  EXPECT_TRUE(rig.waitPath("/client/complaints/c2"));
  // Without an answer the text says that one is awaited, and no date of an answer is shown.
  EXPECT_EQ(rig.text("qm-client-response-text"), tr("qmAwaitingResponse"));
  EXPECT_EQ(rig.find("qm-client-responded-on"), nullptr);
  rig.go("/client/complaints/c1");
  EXPECT_EQ(rig.text("qm-client-response-text"), "Sorry");
  EXPECT_EQ(rig.text("qm-client-responded-on"), "Answered on " + iso("03/03/2026"));
  EXPECT_EQ(rig.text("qm-client-complaint-bar-title"), "RC-1");
}

TEST(ClientComplaintScreens, EveryRouteReachesItsScreenForACustomer) {
  QualityRig rig({{"client.portal.use"}});
  rig.h.server.on("GET", "/api/v1/client/complaints", LoopbackReply::json(200, R"({"complaints": []})"));
  rig.h.server.on("GET", "/api/v1/client/orders", LoopbackReply::json(200, R"({"orders": []})"));
  rig.h.server.on("GET", "/api/v1/client/complaints/c9", LoopbackReply::json(200, R"({"complaint": {"id": "c9"}})"));
  struct Case {
    const char* location;
    const char* screen;
  };
  // "new" stands where "c9" has its id, so the form's route must win over the one that takes a
  // complaint's id.
  const Case cases[] = {{"/client/complaints", "qm-client-complaints-screen"},
                        {"/client/complaints/new", "qm-client-form-screen"},
                        {"/client/complaints/c9", "qm-client-complaint-screen"}};
  for (const Case& c : cases) {
    rig.go(c.location);
    EXPECT_EQ(rig.path(), c.location);
    EXPECT_TRUE(rig.waitShown(c.screen)) << c.location;
  }
  rig.go("/client/complaints");
  EXPECT_EQ(rig.text("live-empty-message"), tr("qmComplaintEmpty"));
  // The same form is reached by the button as by its location above.
  rig.press("qm-client-new");
  EXPECT_TRUE(rig.waitPath("/client/complaints/new"));
}
