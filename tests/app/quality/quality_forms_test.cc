// The three quality forms under Xvfb against a loopback server: the limits, the required
// texts, the default source, what each body holds, the identity that a retry repeats or
// replaces by the answer, the create whose answer holds no record, and where a form goes
// once it has sent.
#include <gtest/gtest.h>

#include <algorithm>

#include <ui/chip.h>
#include <ui/dropdown.h>

#include "base/i18n/tr.h"
#include "features/quality/qm_text_input.h"
#include "features/quality/qm_widgets.h"
#include "quality_rig.h"

using namespace qualitytest;

namespace {

// The list is read and a report is created on this same path, so the tests tell the two apart by
// method.
const char* const kNcs = "/api/v1/quality/non-conformities";
const char* const kStaff = "/api/v1/quality/complaints";
const char* const kClient = "/api/v1/client/complaints";

// A body that is not JSON throws here, which fails the test.
Json bodyOf(const RecordedRequest& request) { return Json::parse(request.body); }

// The two parts of a submit identity: the record id travels in the body, the key in the
// Idempotency-Key header. The tests compare them between attempts to see whether a form kept or
// replaced its identity.
struct Sent {
  std::string id;
  std::string key;
};

// A missing id or header reads as an empty string and does not throw.
Sent sentBy(const RecordedRequest& request) {
  return {bodyOf(request).value("id", ""), request.header("Idempotency-Key").value_or("")};
}

// Repeats a single byte, so it suits ASCII only; the Arabic text below is built by appending the
// whole letter.
std::string repeated(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

}  // namespace

// The note holds 40 characters and the description 4000. Typing past a limit adds only what still
// fits and leaves the existing text alone.
TEST(ReportNcScreen, LimitsRefuseMoreWithoutCuttingWhatIsThere) {
  QualityRig rig({{"quality.report"}});
  rig.go("/quality/nc/new");
  // The note is among the extra details, so they are opened before it is looked up as a shown
  // field.
  rig.press("more-details");
  auto* note = rig.shown<app::QmTextInput>("qm-nc-note");
  auto* description = rig.findAs<app::QmTextInput>("qm-nc-description");
  ASSERT_TRUE(note && description);
  note->setText(repeated('7', 40));
  // The note is exactly full, so the 41st character is refused.
  note->type("8");
  EXPECT_EQ(note->text(), repeated('7', 40));
  // Arabic letters count as one each, not by their two bytes.
  const std::string letters = [] {
    std::string s;
    for (int i = 0; i < 3999; ++i) s += "ب";
    return s;
  }();
  description->setText(letters);
  // The 3999 letters take 7998 bytes in UTF-8, so a limit counted in bytes would already have been
  // passed.
  EXPECT_EQ(description->length(), 3999);
  // One place is left of the 4000, so of "xyz" only the x goes in.
  description->type("xyz");
  EXPECT_EQ(description->length(), 4000);
  EXPECT_EQ(description->text(), letters + "x");
  description->type("q");
  EXPECT_EQ(description->length(), 4000);
  // Both size and substr count bytes, so this compares the full 7998-byte start of the text and
  // would show a letter cut in half.
  EXPECT_EQ(description->text().substr(0, letters.size()), letters);
}

TEST(ReportNcScreen, TheDescriptionIsRequiredAndTheDefaultSourceFollowsThePermissions) {
  struct Case {
    std::vector<std::string> held;
    const char* source;
  };
  // Either lab.read or deliveries.load makes "load" the default source; with quality.report alone
  // it is "other". The permissions are given when the rig is built, so each case needs its own.
  const Case cases[] = {{{"quality.report", "lab.read"}, "load"},
                        {{"quality.report", "deliveries.load"}, "load"},
                        {{"quality.report"}, "other"}};
  for (const Case& c : cases) {
    QualityRig rig({c.held});
    rig.h.server.on("POST", kNcs, LoopbackReply::json(201, R"({"nonConformity": {"id": "n", "number": "NC-9"}})"));
    rig.h.server.on("GET", kNcs, LoopbackReply::json(200, R"({"nonConformities": []})"));
    // Going to the list and then pushing the form leaves the list underneath. It is read once on
    // opening and again after the report, which makes the two GETs counted at the end.
    rig.go("/quality");
    rig.push("/quality/nc/new");
    auto* description = rig.shown<app::QmTextInput>("qm-nc-description");
    ASSERT_NE(description, nullptr);
    // A text of spaces only counts as missing: the field shows the error and nothing is sent.
    description->setText("   ");
    rig.press("qm-nc-submit");
    EXPECT_EQ(description->error(), tr("qmRequired"));
    EXPECT_TRUE(rig.requestsTo("POST", kNcs).empty());
    description->setText("Slump too high");
    rig.press("qm-nc-submit");
    // Asserted, not just expected, because the next line indexes the first request.
    ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo("POST", kNcs).size() == 1; }));
    const Json body = bodyOf(rig.requestsTo("POST", kNcs)[0]);
    EXPECT_EQ(body.value("source", ""), c.source);
    // Severity was not touched, so this is the form's preselected value.
    EXPECT_EQ(body.value("severity", ""), "minor");
    EXPECT_EQ(body.value("orgId", ""), "org-1");
    // A note left empty is omitted from the body, not sent as an empty string.
    EXPECT_FALSE(body.contains("deliveryNoteNumber"));
    EXPECT_TRUE(rig.waitSnack("Non-conformity NC-9 reported."));
    EXPECT_TRUE(rig.waitPath("/quality"));
    EXPECT_TRUE(rig.waitFor([&] { return rig.requestsTo("GET", kNcs).size() == 2; })) << "the list reloads";
  }
}

TEST(ReportNcScreen, PickedDetailsGoIntoTheBody) {
  QualityRig rig({{"quality.report", "lab.read"}});
  rig.h.server.on("POST", kNcs, LoopbackReply::json(201, R"({"nonConformity": {"id": "n", "number": "NC-1"}})"));
  rig.go("/quality/nc/new");
  rig.press("more-details");
  auto* source = rig.shown<fw::ui::Dropdown>("qm-nc-source");
  ASSERT_NE(source, nullptr);
  // The default is checked before it is changed, so the "supplier" in the body can only come from
  // the selection.
  EXPECT_EQ(source->selected(), "load");
  source->setSelected("supplier");
  // The severity chips exclude one another: turning on critical must turn off minor, which is
  // checked once the pending events have run.
  rig.findAs<fw::ui::Chip>("qm-nc-severity-critical")->set_active(true);
  ui_test::pumpPending();
  EXPECT_FALSE(rig.findAs<fw::ui::Chip>("qm-nc-severity-minor")->selected());
  rig.findAs<app::QmTextInput>("qm-nc-note")->setText(" BL-22 ");
  rig.findAs<app::QmTextInput>("qm-nc-description")->setText("  Cement too hot  ");
  rig.press("qm-nc-submit");
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo("POST", kNcs).size() == 1; }));
  const RecordedRequest sent = rig.requestsTo("POST", kNcs)[0];
  // Only the tail of the body is compared, because the id in front of it is drawn by the form. The
  // fragment fixes the key order and ends with the closing brace, so nothing may follow the note;
  // both texts arrive trimmed.
  EXPECT_NE(
      sent.body.find(
          R"("orgId":"org-1","source":"supplier","severity":"critical","description":"Cement too hot","deliveryNoteNumber":"BL-22"})"),
      std::string::npos)
      << sent.body;
  EXPECT_EQ(bodyOf(sent).value("id", "").size(), 36u);
}

// Each answer of a first submit, then the second submit: the same identity after a failure
// that may have been stored, a new one after a refusal for good.
TEST(ReportNcScreen, TheIdentityRuleOverEveryAnswer) {
  // A page from some network in between can answer 200 without the report having reached the
  // server. The status alone therefore proves nothing, and the form must treat the outcome as
  // unknown.
  LoopbackReply html = LoopbackReply::text(200, "<html><body>Welcome to the hotel network</body></html>");
  html.contentType = "text/html";
  struct Case {
    const char* name;
    LoopbackReply first;
    bool same;
    const char* message;
  };
  // Message and identity are decided separately. A 404 shows the same general message as a 500,
  // yet the 404 draws a new identity while the 500 keeps the old one.
  const Case cases[] = {
      {"lost connection", LoopbackReply::dropped(), true, "qmErrOffline"},
      {"408", LoopbackReply::json(408, "{}"), true, "qmErrSubmit"},
      {"429", LoopbackReply::json(429, "{}"), true, "qmErrSubmit"},
      {"500", LoopbackReply::json(500, R"({"error": "boom"})"), true, "qmErrSubmit"},
      {"401", LoopbackReply::json(401, "{}"), true, "qmErrSubmit"},
      {"400", LoopbackReply::json(400, "{}"), false, "qmErrInvalid"},
      {"403", LoopbackReply::json(403, "{}"), false, "qmForbidden"},
      {"422", LoopbackReply::json(422, R"({"error": "invalid"})"), false, "qmErrInvalid"},
      {"404", LoopbackReply::json(404, "{}"), false, "qmErrSubmit"},
      {"a 200 page without the record", html, true, "qmErrSubmit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QualityRig rig({{"quality.report"}});
    // A refresh the server cannot serve leaves the member signed in with the 401 itself.
    rig.h.server.on("POST", "/api/v1/auth/refresh", LoopbackReply::json(500, "{}"));
    // Both attempts get the same answer, so the second request shows what the first answer did to
    // the identity.
    rig.h.server.on("POST", kNcs, testsupport::LoopbackServer::sequence({c.first, c.first}));
    rig.go("/quality/nc/new");
    auto* description = rig.shown<app::QmTextInput>("qm-nc-description");
    ASSERT_NE(description, nullptr);
    description->setText("Slump too high");
    for (int attempt = 1; attempt <= 2; ++attempt) {
      rig.press("qm-nc-submit");
      ASSERT_TRUE(rig.waitSnack(tr(c.message))) << rig.snack();
      // The button must be sensitive again before the next press, or the second attempt might not
      // be sent.
      ASSERT_TRUE(rig.waitFor([&] { return rig.shown<app::QmSubmitButton>("qm-nc-submit")->is_sensitive(); }));
      // Both attempts show the same message, so the first is dismissed; otherwise the second wait
      // could be met by the old one.
      rig.host.snackBars().dismiss();
    }
    const auto sent = rig.requestsTo("POST", kNcs);
    ASSERT_EQ(sent.size(), 2u);
    const Sent first = sentBy(sent[0]), second = sentBy(sent[1]);
    EXPECT_EQ(first.id == second.id, c.same);
    EXPECT_EQ(first.key == second.key, c.same);
    // The id and the key are two different values, neither reused for the other. This also fails
    // if both are missing, since both would then read as empty.
    EXPECT_NE(first.id, first.key);
    EXPECT_EQ(rig.path(), "/quality/nc/new") << "the form stays";
    EXPECT_EQ(description->text(), "Slump too high");
  }
}

// The server here stores a report by its key and then loses the first answer, so the member sees a
// failure for something already saved. Only a retry with the same key keeps it to one record.
TEST(ReportNcScreen, AReportWhoseFirstAnswerIsLostIsStoredOnceOnTheRetry) {
  QualityRig rig({{"quality.report"}, std::string("org-1")});
  // The handlers share ownership of this state because the rig is declared earlier and so outlives
  // these locals; plain references would dangle while the rig is taken down.
  auto stored = std::make_shared<std::vector<std::string>>();
  auto answered = std::make_shared<int>(0);
  rig.h.server.on("POST", kNcs, [stored, answered](const RecordedRequest& r) {
    const std::string key = r.header("Idempotency-Key").value_or("");
    // A key seen before adds nothing. The first POST stores its key, the retry finds it, and the
    // size stays 1; a new key would make it 2.
    if (std::find(stored->begin(), stored->end(), key) == stored->end()) stored->push_back(key);
    // The post-increment makes only the first POST see 0. The drop comes after the storing, which
    // is what makes this a lost answer and not a lost report.
    if ((*answered)++ == 0) return LoopbackReply::dropped();
    return LoopbackReply::json(200, R"({"nonConformity": {"id": "n1", "number": "NC-31"}})");
  });
  // The list has one row for each stored key, read when the request arrives: none when the screen
  // opens, one after the report.
  rig.h.server.on("GET", kNcs, [stored](const RecordedRequest&) {
    Json list = Json::array();
    for (std::size_t i = 0; i < stored->size(); ++i) list.push_back({{"id", "n1"}, {"number", "NC-31"}});
    return LoopbackReply::json(200, Json{{"nonConformities", list}}.dump());
  });
  rig.go("/quality");
  rig.press("qm-open-report");
  auto* description = rig.shown<app::QmTextInput>("qm-nc-description");
  ASSERT_NE(description, nullptr);
  description->setText("Cubes under target");
  rig.press("more-details");
  rig.shown<fw::ui::Chip>("qm-nc-severity-major")->set_active(true);
  rig.findAs<app::QmTextInput>("qm-nc-note")->setText("BL-2041");
  rig.press("qm-nc-submit");
  ASSERT_TRUE(rig.waitSnack(tr("qmErrOffline")));
  EXPECT_EQ(rig.findAs<app::QmTextInput>("qm-nc-note")->text(), "BL-2041") << "the form keeps its values";
  // The retry needs the button enabled again; the values stay in the form, so nothing is typed a
  // second time.
  ASSERT_TRUE(rig.waitFor([&] { return rig.findAs<app::QmSubmitButton>("qm-nc-submit")->is_sensitive(); }));
  rig.press("qm-nc-submit");
  EXPECT_TRUE(rig.waitSnack("Non-conformity NC-31 reported."));
  EXPECT_TRUE(rig.waitPath("/quality"));
  const auto sent = rig.requestsTo("POST", kNcs);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sentBy(sent[0]).id, sentBy(sent[1]).id);
  EXPECT_EQ(sentBy(sent[0]).key, sentBy(sent[1]).key);
  EXPECT_EQ(stored->size(), 1u);
  EXPECT_EQ(bodyOf(sent[1]).value("severity", ""), "major");
  EXPECT_EQ(bodyOf(sent[1]).value("deliveryNoteNumber", ""), "BL-2041");
  EXPECT_TRUE(rig.waitShown("qm-nc-n1"));
  // The detail's path is the list's path and the id of the row that is pressed next.
  rig.h.server.on("GET", std::string(kNcs) + "/n1", LoopbackReply::json(200, R"({"nonConformity": {"id": "n1",
      "number": "NC-31", "severity": "major", "deliveryNoteNumber": "BL-2041"}})"));
  rig.press("qm-nc-n1");
  EXPECT_TRUE(rig.waitShown("qm-read-only-hint"));
  EXPECT_EQ(rig.text("qm-nc-detail-severity"), tr("qmSev_major"));
  EXPECT_EQ(rig.find("qm-nc-submit"), nullptr) << "nothing on the detail changes it";
}

TEST(StaffComplaintScreen, RequiredNamesTheBodyAndWhereItCloses) {
  QualityRig rig({{"quality.report"}});
  rig.h.server.on("POST", kStaff, LoopbackReply::json(201, R"({"complaint": {"id": "c", "number": "RC-5"}})"));
  rig.h.server.on("GET", kNcs, LoopbackReply::json(200, R"({"nonConformities": []})"));
  rig.go("/quality/complaints/new");
  auto* customer = rig.shown<app::QmTextInput>("qm-cp-customer");
  auto* description = rig.findAs<app::QmTextInput>("qm-cp-description");
  ASSERT_TRUE(customer && description);
  // The category and the channel start with a value, so only the two texts can hold the form back.
  EXPECT_EQ(rig.findAs<fw::ui::Dropdown>("qm-cp-category")->selected(), "quality");
  EXPECT_EQ(rig.findAs<fw::ui::Dropdown>("qm-cp-channel")->selected(), "phone");
  // The client's own channel is not among the choices for staff: the selection is refused, and the
  // body below still says "phone".
  EXPECT_FALSE(rig.findAs<fw::ui::Dropdown>("qm-cp-channel")->setSelected("client_app"));
  // The description is filled in while the customer is blank, so the refusal can only come from
  // the customer's name.
  customer->setText("   ");
  description->setText("Truck two hours late");
  rig.press("qm-cp-submit");
  EXPECT_EQ(customer->error(), tr("qmRequired"));
  EXPECT_TRUE(rig.requestsTo("POST", kStaff).empty());
  // The spaces around the name are trimmed before it is sent, as the body shows.
  customer->setText(" Amrani BTP ");
  rig.findAs<fw::ui::Dropdown>("qm-cp-category")->setSelected("delay");
  rig.press("qm-cp-submit");
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo("POST", kStaff).size() == 1; }));
  const RecordedRequest sent = rig.requestsTo("POST", kStaff)[0];
  const Json body = bodyOf(sent);
  EXPECT_EQ(body.value("orgId", ""), "org-1");
  EXPECT_EQ(body.value("customerName", ""), "Amrani BTP");
  EXPECT_EQ(body.value("category", ""), "delay");
  EXPECT_EQ(body.value("channel", ""), "phone");
  EXPECT_FALSE(body.contains("deliveryNoteNumber"));
  EXPECT_EQ(body.value("id", "").size(), 36u);
  EXPECT_TRUE(rig.waitSnack("Complaint RC-5 recorded."));
  EXPECT_TRUE(rig.waitPath("/quality")) << "opened directly, it closes to the list";

  // The second round opens the form from the list, where the first opened it by its address; both
  // must end on the list.
  rig.press("qm-open-complaint");
  ASSERT_TRUE(rig.waitPath("/quality/complaints/new"));
  rig.shown<app::QmTextInput>("qm-cp-customer")->setText("Sogral");
  rig.findAs<app::QmTextInput>("qm-cp-description")->setText("Cracks");
  rig.press("qm-cp-submit");
  EXPECT_TRUE(rig.waitPath("/quality"));
  // Closing the form leaves the list as the bottom page, with no leftover form to go back to.
  EXPECT_TRUE(rig.router->canPop() == false);
  const auto both = rig.requestsTo("POST", kStaff);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_NE(sentBy(both[0]).id, sentBy(both[1]).id) << "a form opened afresh draws a new identity";
  // Staff complaints do not appear among the non-conformities, so filing two of them leaves the
  // single read made when the list was first shown.
  EXPECT_EQ(rig.requestsTo("GET", kNcs).size(), 1u) << "no list is reloaded";
}

namespace {

// One order with one delivered trip. Picking the trip t1 must also send its order, co-1, as the
// requestId.
const char* const kOrders = R"({"orders": [{"id": "co-1", "requestNumber": "CMD-1", "trips": [
    {"id": "t1", "tripNumber": 2, "status": "delivered", "deliveredAt": "2026-03-01T09:00:00Z"}]}]})";

}  // namespace

TEST(ClientComplaintFormScreen, PickingADeliveryReplacesTheNoteAndTheIdentityFollowsTheAnswer) {
  QualityRig rig({{"client.portal.use"}});
  rig.h.server.on("GET", "/api/v1/client/orders", LoopbackReply::json(200, kOrders));
  rig.h.server.on("GET", kClient, LoopbackReply::json(200, R"({"complaints": []})"));
  // Three answers in turn: a lost connection, a refusal, a success. With identities A and B the
  // requests carry A, A, B, because only the refusal replaces the identity.
  rig.h.server.on("POST", kClient,
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::dropped(), LoopbackReply::json(422, R"({"error": "invalid"})"),
                       LoopbackReply::json(201, R"({"complaint": {"id": "c7", "number": "RC-7"}})")}));
  rig.go("/client/complaints");
  rig.press("qm-client-new");
  auto* picker = rig.shown<fw::ui::Dropdown>("qm-client-delivery");
  ASSERT_NE(picker, nullptr);
  auto* note = rig.findAs<app::QmTextInput>("qm-client-note");
  auto* description = rig.findAs<app::QmTextInput>("qm-client-description");
  ASSERT_TRUE(note && description);
  EXPECT_TRUE(rig.shows("qm-client-note"));
  note->setText("BL-77");
  // A picked delivery identifies the truck by itself, so the note field is hidden; the empty
  // choice brings it back with its text intact.
  picker->setSelected("t1");
  ui_test::pumpPending();
  EXPECT_FALSE(rig.shows("qm-client-note"));
  picker->setSelected("");
  ui_test::pumpPending();
  EXPECT_TRUE(rig.waitShown("qm-client-note"));
  EXPECT_EQ(note->text(), "BL-77");
  // The delivery is picked again while the hidden note still holds "BL-77", so the final body
  // shows whether that text leaks into the request.
  picker->setSelected("t1");
  ui_test::pumpPending();
  rig.findAs<fw::ui::Chip>("qm-client-cat-delay")->set_active(true);
  ui_test::pumpPending();

  // The description is still empty, so this press is refused by the form and uses up none of the
  // three answers.
  rig.press("qm-client-submit");
  EXPECT_EQ(description->error(), tr("qmRequired"));
  EXPECT_TRUE(rig.requestsTo("POST", kClient).empty());
  description->setText("The truck came late");
  // The messages follow the order of the server's answers, and each is dismissed before the next
  // press so that it cannot pass for the following one.
  for (const char* message : {"qmErrOffline", "qmErrInvalid"}) {
    rig.press("qm-client-submit");
    ASSERT_TRUE(rig.waitSnack(tr(message))) << rig.snack();
    ASSERT_TRUE(rig.waitFor([&] { return rig.findAs<app::QmSubmitButton>("qm-client-submit")->is_sensitive(); }));
    rig.host.snackBars().dismiss();
  }
  rig.press("qm-client-submit");
  EXPECT_TRUE(rig.waitSnack("Complaint RC-7 sent."));
  EXPECT_TRUE(rig.waitPath("/client/complaints"));
  const auto sent = rig.requestsTo("POST", kClient);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sentBy(sent[0]).id, sentBy(sent[1]).id) << "a lost connection keeps the identity";
  EXPECT_EQ(sentBy(sent[0]).key, sentBy(sent[1]).key);
  EXPECT_NE(sentBy(sent[1]).id, sentBy(sent[2]).id) << "a 422 replaces it";
  EXPECT_NE(sentBy(sent[1]).key, sentBy(sent[2]).key);
  const Json body = bodyOf(sent[2]);
  // The whole body is compared, so a leftover deliveryNoteNumber or any other extra key would fail
  // here.
  EXPECT_EQ(body.dump(), Json({{"id", sentBy(sent[2]).id},
                               {"category", "delay"},
                               {"description", "The truck came late"},
                               {"requestId", "co-1"},
                               {"tripId", "t1"}})
                             .dump());
  // Covers the bodies of all requests in this test, not just the complaints: a client never names
  // an organisation.
  for (const auto& r : rig.h.server.requests()) EXPECT_EQ(r.body.find("orgId"), std::string::npos);
  // The first read is from opening the list at the start, the second from coming back after the
  // complaint was sent.
  EXPECT_TRUE(rig.waitFor([&] { return rig.requestsTo("GET", kClient).size() == 2; })) << "the list reloads";
}

TEST(ClientComplaintFormScreen, WithoutDeliveriesTheNoteIsOfferedAndTheComplaintFiles) {
  QualityRig rig({{"client.portal.use"}});
  // The orders fail for both scopes. The form must then offer no deliveries and still be usable,
  // without passing the failure on to the client.
  rig.h.server.on("GET", "/api/v1/client/orders", LoopbackReply::json(500, "{}"));
  rig.h.server.on("POST", kClient, LoopbackReply::json(201, R"({"complaint": {"id": "c8", "number": "RC-8"}})"));
  rig.go("/client/complaints/new");
  // Both scopes asked by the form; the portal's home under it reads the orders in progress too.
  ASSERT_TRUE(rig.waitFor([&] {
    const auto asked = rig.requestsTo("GET", "/api/v1/client/orders");
    return std::any_of(asked.begin(), asked.end(), [](const auto& r) { return r.rawQuery == "scope=history"; }) &&
           std::count_if(asked.begin(), asked.end(), [](const auto& r) { return r.rawQuery == "scope=active"; }) >= 1;
  }));
  ui_test::pumpPending();
  EXPECT_EQ(rig.find("qm-client-delivery"), nullptr);
  // With no picker the note is the only way to point at a delivery; it is sent trimmed, as "BL-5".
  rig.shown<app::QmTextInput>("qm-client-note")->setText(" BL-5 ");
  rig.findAs<app::QmTextInput>("qm-client-description")->setText("Wrong mix");
  rig.press("qm-client-submit");
  EXPECT_TRUE(rig.waitSnack("Complaint RC-8 sent."));
  const auto sent = rig.requestsTo("POST", kClient);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(bodyOf(sent[0]).value("deliveryNoteNumber", ""), "BL-5");
  // Without a picked delivery the key is left out altogether, not sent empty.
  EXPECT_FALSE(bodyOf(sent[0]).contains("tripId"));
  EXPECT_TRUE(rig.waitPath("/client/complaints"));
}
