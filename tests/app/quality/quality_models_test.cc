// The quality records, drafts, vocabularies and rules without a screen or a server: the
// reply rules as tables, the bodies compared as text, the identity rule and the message of
// each failure, the day in the organisation's zone and the deliveries a customer may pick.
#include <gtest/gtest.h>
#include <http/http_exception.h>
#include <support/zone_guard.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/i18n/tr.h"
#include "data/client/client_order.h"
#include "data/quality/client_delivery_choice.h"
#include "data/quality/non_conformity.h"
#include "data/quality/qm_text.h"
#include "data/quality/quality_complaint.h"
#include "data/quality/quality_drafts.h"
#include "data/quality/quality_submit.h"
#include "data/quality/quality_vocabulary.h"

namespace {

using fw::Json;

// Each id is closed by its own semicolon, so one string comparison checks the count, the order and
// the text of the ids at once: "a;17;b;" is three records.
std::string ids(const std::vector<app::NonConformity>& list) {
  std::string out;
  for (const auto& nc : list) out += nc.id + ";";
  return out;
}

}  // namespace

// The list parser drops an entry it can't identify and keeps the rest, so one bad entry doesn't
// cost the whole reply.
TEST(QualityReplies, ListEntriesNeedAnIdGivenAsTextOrNumber) {
  const Json reply = Json::parse(R"({"nonConformities": [
      {"id": "a"}, {"number": "NC-1"}, {"id": null}, {"id": "   "}, {"id": 17}, "text", 4, {"id": " b "}]})");
  // Of the eight entries, "a" is kept, the number 17 becomes text and " b " is trimmed to "b". The
  // entry without an id, the null and the blank one go, as do the text and the 4, which are not
  // objects.
  EXPECT_EQ(ids(app::NonConformity::parseList(reply)), "a;17;b;");
  struct Case {
    const char* reply;
    std::size_t size;
  };
  // A reply of the wrong shape gives an empty list and no exception: a bare array, an object or
  // null in place of the list, or a JSON string. In the last row "c1" and 3.5 count as ids and the
  // empty one doesn't, which leaves 2.
  const Case cases[] = {{R"([{"id": "a"}])", 0},
                        {R"({"nonConformities": {"id": "a"}})", 0},
                        {R"({"nonConformities": null})", 0},
                        {R"("<html>portal</html>")", 0},
                        {R"({"complaints": [{"id": "c1"}, {"id": ""}, {"id": 3.5}]})", 2}};
  for (const Case& c : cases) {
    const Json parsed = Json::parse(c.reply);
    // The text of the row picks the parser: a row that contains "complaints" goes to the complaint
    // parser, the others to the non-conformity one. A new row must therefore not carry that word
    // by accident.
    const std::size_t got = std::string(c.reply).find("complaints") != std::string::npos
                                ? app::QualityComplaint::parseList(parsed).size()
                                : app::NonConformity::parseList(parsed).size();
    EXPECT_EQ(got, c.size) << c.reply;
  }
}

// One rule reads the text members: numbers and booleans become text, outer spaces go, and null,
// blank or missing counts as absent. What absent means then depends on the member: a default word,
// a dash, an empty string or no value.
TEST(QualityReplies, MembersFollowTheTextRuleWithTheirDefaults) {
  const app::NonConformity nc = app::NonConformity::fromJson(Json::parse(
      R"({"id": "x", "number": 17, "title": "  ", "source": null, "severity": " major ", "status": "",
          "description": "  Slump too high  ", "detectedAt": "2026-03-01T08:00:00Z", "containment": false})"));
  EXPECT_EQ(nc.number, "17");
  // A title of two spaces counts as no title, which is what lets headline() move on to the
  // description.
  EXPECT_FALSE(nc.title);
  EXPECT_EQ(nc.source, "other");
  EXPECT_EQ(nc.severity, "major");
  // An empty status reads as "open", the first state of a non-conformity; a complaint without one
  // reads as "received" further down.
  EXPECT_EQ(nc.status, "open");
  EXPECT_EQ(nc.description, "Slump too high");
  EXPECT_EQ(nc.detectedAt, "2026-03-01T08:00:00Z");
  // The boolean false is a value and not an absence, so it comes out as the word "false", while
  // the missing rootCause next to it has no value at all.
  EXPECT_EQ(nc.containment, "false");
  EXPECT_FALSE(nc.rootCause);
  // fromJson doesn't refuse a record without an id; it gives an empty one. Dropping such records
  // is the work of parseList and of parse, so code that calls fromJson directly has to look at the
  // id itself.
  const app::NonConformity bare = app::NonConformity::fromJson(Json::object());
  EXPECT_EQ(bare.id, "");
  EXPECT_EQ(bare.number, "—");
  EXPECT_EQ(bare.description, "");
  const app::QualityComplaint complaint =
      app::QualityComplaint::fromJson(Json::parse(R"({"id": 5, "response": " ", "channel": "phone"})"));
  EXPECT_EQ(complaint.id, "5");
  EXPECT_EQ(complaint.number, "—");
  EXPECT_EQ(complaint.category, "other");
  EXPECT_EQ(complaint.status, "received");
  // A response of one space is no response. The screens depend on this to tell an answered
  // complaint from one that still waits.
  EXPECT_FALSE(complaint.response);
}

TEST(QualityReplies, HeadlineTakesTitleElseFirstLineElseNumber) {
  struct Case {
    const char* json;
    const char* headline;
  };
  // The second row cuts "  First line \nsecond line" at the line break and shows it without the
  // spaces at either end. The last row has nothing to show, so the default dash of the number
  // becomes the headline.
  const Case cases[] = {
      {R"({"number": "NC-1", "title": "Cubes low", "description": "x"})", "Cubes low"},
      {R"({"number": "NC-1", "description": "  First line \nsecond line"})", "First line"},
      {R"({"number": "NC-1"})", "NC-1"},
      {R"({})", "—"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::NonConformity::fromJson(Json::parse(c.json)).headline(), c.headline);
  // The reply's text is trimmed before the headline reads it; a description held with a
  // leading line break has an empty first line and falls back to the number.
  app::NonConformity held;
  held.number = "NC-2";
  held.description = "\nsecond line";
  EXPECT_EQ(held.headline(), "NC-2");
  // Cut at the line feed, the first line is a space and a carriage return. Both count as white
  // space, so it is as empty as the case above and the number is used again.
  held.description = " \r\nsecond line";
  EXPECT_EQ(held.headline(), "NC-2");
}

// The actions and the history are read from the top level of the reply, beside "nonConformity".
// The action "in" nested inside the record is there to show that a list in that place is ignored.
TEST(QualityReplies, DetailReadsItsListsBesideTheRecord) {
  const auto full = app::NcDetail::parse(Json::parse(R"({"nonConformity": {"id": "n1", "actions": [{"id": "in"}]},
      "actions": [{"id": "a1", "status": "done"}, {"kind": "x"}, {"id": "a2", "kind": "preventive"}],
      "history": [{"toStatus": "containment", "note": " held "}, 3, {}]})"));
  ASSERT_TRUE(full);
  // The action {"kind": "x"} has no id and is dropped, so "a1" and "a2" are left and keep their
  // order.
  ASSERT_EQ(full->actions.size(), 2u);
  EXPECT_TRUE(full->actions[0].done());
  EXPECT_EQ(full->actions[1].kind, "preventive");
  // The action "a2" carries no status, and a missing status doesn't count as done.
  EXPECT_FALSE(full->actions[1].done());
  // History entries need no id, unlike actions: the 3 is dropped because it is not an object, but
  // the empty object stays and takes "open" as its status.
  ASSERT_EQ(full->history.size(), 2u);
  EXPECT_EQ(full->history[0].note, "held");
  EXPECT_EQ(full->history[1].toStatus, "open");
  // Missing actions and a history that is an object both read as empty lists, and the detail is
  // still valid. The record decides whether there is a detail; its lists don't.
  const auto bare = app::NcDetail::parse(Json::parse(R"({"nonConformity": {"id": "n1"}, "history": {"a": 1}})"));
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->actions.empty());
  EXPECT_TRUE(bare->history.empty());
  // Without a record that has a usable id there is no detail: the member is missing, its id is
  // blank, it is an array, or the whole reply is a string.
  for (const char* reply :
       {R"({"actions": []})", R"({"nonConformity": {"id": " "}})", R"({"nonConformity": []})", R"("ok")"})
    EXPECT_FALSE(app::NcDetail::parse(Json::parse(reply))) << reply;
  EXPECT_FALSE(app::QualityComplaint::parse(Json::parse(R"({"complaint": {"number": "RC-1"}})")));
  EXPECT_EQ(app::QualityComplaint::parse(Json::parse(R"({"complaint": {"id": 9}})"))->id, "9");
}

// The bodies are compared as dumped text, so the order of the members is checked along with their
// values: moving a line in a toJson breaks these expectations even though the JSON means the same.
TEST(QualityDrafts, BodiesAreTrimmedOrderedAndNameTheOrganisationOnlyForStaff) {
  // The delivery note of three spaces is left out of the body instead of being sent as an empty
  // string; the description loses its spaces and its line break.
  const app::NcDraft nc{"load", "major", "  Slump 22 cm \n", "   "};
  EXPECT_EQ(nc.toJson("id-1", "org-1").dump(),
            R"({"id":"id-1","orgId":"org-1","source":"load","severity":"major","description":"Slump 22 cm"})");
  const app::NcDraft withNote{"other", "minor", "x", " BL-7 "};
  EXPECT_EQ(
      withNote.toJson("i", "o").dump(),
      R"({"id":"i","orgId":"o","source":"other","severity":"minor","description":"x","deliveryNoteNumber":"BL-7"})");
  const app::StaffComplaintDraft staff{" Amrani ", "delay", "phone", " late ", ""};
  EXPECT_EQ(
      staff.toJson("i", "o").dump(),
      R"({"id":"i","orgId":"o","customerName":"Amrani","category":"delay","channel":"phone","description":"late"})");
  // The customer's toJson takes an id and no organisation, so the body has no orgId. The typed
  // delivery note goes out trimmed, under the same member name as in the staff's report.
  const app::ClientComplaintDraft typed{"quality", " cracks ", std::string(" BL-9 "), std::nullopt, std::nullopt};
  EXPECT_EQ(typed.toJson("i").dump(),
            R"({"id":"i","category":"quality","description":"cracks","deliveryNoteNumber":"BL-9"})");
  const app::ClientComplaintDraft blank{"quality", "x", std::string("  "), std::nullopt, std::nullopt};
  EXPECT_EQ(blank.toJson("i").dump(), R"({"id":"i","category":"quality","description":"x"})");
  // A delivery picked from the list is sent as the order's id in requestId and the trip's id in
  // tripId, with no deliveryNoteNumber.
  const app::ClientComplaintDraft picked{"delay", "x", std::nullopt, std::string("co-1"), std::string("ct-4")};
  EXPECT_EQ(picked.toJson("i").dump(),
            R"({"id":"i","category":"delay","description":"x","requestId":"co-1","tripId":"ct-4"})");
}

// A SubmitIdentity pairs the id of the record to create with a key for the submission. The two are
// drawn apart, and a second identity shares neither of them with the first.
TEST(QualityDrafts, EachIdentityHoldsTwoFreshUuids) {
  const app::SubmitIdentity a = app::SubmitIdentity::fresh();
  const app::SubmitIdentity b = app::SubmitIdentity::fresh();
  EXPECT_EQ(a.recordId.size(), 36u);
  // The version digit of a UUID follows groups of 8 and 4 characters and two hyphens, which puts
  // it at index 14; '4' marks a random one.
  EXPECT_EQ(a.recordId[14], '4');
  EXPECT_NE(a.recordId, a.key);
  EXPECT_NE(a.recordId, b.recordId);
  EXPECT_NE(a.key, b.key);
}

// The key functions turn a stored word into a translation key or into nothing when the word is not
// in their vocabulary, and qmLabel falls back on the word itself.
TEST(QualityVocabulary, KeysLabelsAndColours) {
  EXPECT_EQ(app::ncStatusKey("root_cause"), "qmNcSt_root_cause");
  EXPECT_EQ(app::complaintChannelKey("client_app"), "qmCh_client_app");
  EXPECT_EQ(app::complaintChannels().size(), 5u);
  EXPECT_EQ(app::complaintChannels().back(), "other");
  // "received" is a state of complaints, not of non-conformities, so each vocabulary answers for
  // its own words and not for the other's.
  EXPECT_FALSE(app::ncStatusKey("received"));
  EXPECT_FALSE(app::ncSourceKey(""));
  // A state this client doesn't know is shown as it came, so a new word from the server still
  // appears on the screen.
  EXPECT_EQ(app::qmLabel(app::ncStatusKey, "weird_state", "en"), "weird_state");
  EXPECT_EQ(app::qmLabel(app::ncSourceKey, "load", "en"), "Load / delivery");
  EXPECT_EQ(app::qmLabel(app::complaintStatusKey, "rejected", "en"), "Not upheld");
  struct Colour {
    const char* status;
    std::uint32_t colour;
  };
  // Both first states, "open" and "received", share one colour. An unknown state gets the grey of
  // "cancelled", so the function has a colour for any of these words.
  const Colour colours[] = {{"open", 0xF79527},        {"received", 0xF79527},  {"investigating", 0xB45309},
                            {"action_plan", 0x7C3AED}, {"responded", 0x1D4ED8}, {"closed", 0x16A34A},
                            {"rejected", 0xDC3545},    {"cancelled", 0x6B7280}, {"weird_state", 0x6B7280}};
  for (const Colour& c : colours) EXPECT_EQ(app::qmStatusColour(c.status), c.colour) << c.status;
  EXPECT_EQ(app::qmSeverityColour("critical"), 0xDC3545u);
  EXPECT_EQ(app::qmSeverityColour("major"), 0xF79527u);
  EXPECT_EQ(app::qmSeverityColour("minor"), 0x6B7280u);
}

TEST(QualityText, DayIsTheOrganisationsWhateverTheDesktopZone) {
  testsupport::ZoneGuard zone("America/Los_Angeles");
  // 23:30 UTC is already the next day in Algiers (UTC+1) and still the same one on the desktop.
  EXPECT_EQ(app::qmDay(std::string("2026-03-01T23:30:00Z"), "Africa/Algiers", "en"), "02/03/2026");
  // The same instant as above gives the day before once the organisation's zone is UTC, so the
  // zone argument alone moves the day from 02/03 to 01/03.
  EXPECT_EQ(app::qmDay(std::string("2026-03-01T23:30:00Z"), "UTC", "fr"), "01/03/2026");
  // A due day is a bare day, written in the language's form whatever the zones.
  EXPECT_EQ(app::qmDay(std::string("2027-01-01"), "Africa/Algiers", "fr"), "01/01/2027");
  // In Arabic the day stands between a left-to-right isolate and its closing mark, so the day,
  // month and year keep their order inside right-to-left text.
  EXPECT_EQ(app::qmDay(std::string("2027-01-01"), "Africa/Algiers", "ar"), "\u206601/01/2027\u2069");
  // Text that is not a date is not refused: here the part before the space is shown.
  EXPECT_EQ(app::qmDay(std::string("soon enough"), "Africa/Algiers", "en"), "soon");
  // An empty string and a missing value both give no day, so a caller can leave the label out with
  // one check.
  EXPECT_FALSE(app::qmDay(std::string(), "Africa/Algiers", "en"));
  EXPECT_FALSE(app::qmDay(std::nullopt, "Africa/Algiers", "en"));
  // The values are given by the name of their place in the translated text, so a translation can
  // put them in another order.
  EXPECT_EQ(app::qmFill("qmNcCreated", {{"number", "NC-9"}}, "en"), "Non-conformity NC-9 reported.");
  EXPECT_EQ(app::qmFill("qmDeliveryLabel", {{"order", "CMD-1"}, {"n", "3"}}, "fr"), "Commande CMD-1 · rotation 3");
}

// After a failed submission two things are decided from the same exception: whether the next
// attempt keeps its identity, and which message the user reads.
TEST(QualitySubmitRules, IdentityKeptUnlessRefusedForGoodAndOneMessageEach) {
  // Builds the failure as the client would report it. Without a status the exception has no
  // response, which is the case of a lost connection or a time-out.
  const auto http = [](fw::HttpErrorKind kind, std::optional<int> status) {
    fw::HttpRequest request;
    std::optional<fw::HttpResponse> response;
    if (status) {
      fw::HttpResponse r;
      r.status = *status;
      response = r;
    }
    return std::make_exception_ptr(fw::HttpException(kind, "test", request, response));
  };
  struct Case {
    const char* name;
    std::exception_ptr failure;
    bool fresh;
    const char* message;
  };
  const auto bad = fw::HttpErrorKind::badResponse;
  // The identity is replaced when the server has refused for good: 400, 403, 404, 409 and 422. It
  // is kept after a lost connection, a time-out, a 5xx, and 401, 408 or 429, where the same
  // submission may be sent again. A create answered without a record and an unrelated exception
  // keep it too, since neither shows that the record was refused.
  const Case cases[] = {
      {"lost connection", http(fw::HttpErrorKind::connectionError, std::nullopt), false, "qmErrOffline"},
      {"time-out", http(fw::HttpErrorKind::receiveTimeout, std::nullopt), false, "qmErrOffline"},
      {"401", http(bad, 401), false, "qmErrSubmit"},
      {"408", http(bad, 408), false, "qmErrSubmit"},
      {"429", http(bad, 429), false, "qmErrSubmit"},
      {"500", http(bad, 500), false, "qmErrSubmit"},
      {"503", http(bad, 503), false, "qmErrSubmit"},
      {"400", http(bad, 400), true, "qmErrInvalid"},
      {"403", http(bad, 403), true, "qmForbidden"},
      {"404", http(bad, 404), true, "qmErrSubmit"},
      {"422", http(bad, 422), true, "qmErrInvalid"},
      {"ApiFailure 409", std::make_exception_ptr(app::ApiFailure(409)), true, "qmErrSubmit"},
      {"no record", std::make_exception_ptr(app::UnrecordedCreate()), false, "qmErrSubmit"},
      {"state error", std::make_exception_ptr(std::runtime_error("x")), false, "qmErrSubmit"},
  };
  const app::SubmitIdentity identity = app::SubmitIdentity::fresh();
  for (const Case& c : cases) {
    const app::SubmitIdentity next = app::identityAfter(identity, c.failure);
    // The record id and the key change together or not at all; a new key with the old id, or the
    // reverse, would fail one of these two lines.
    EXPECT_EQ(next.recordId != identity.recordId, c.fresh) << c.name;
    EXPECT_EQ(next.key != identity.key, c.fresh) << c.name;
    EXPECT_EQ(app::qmSubmitErrorKey(c.failure), c.message) << c.name;
    EXPECT_EQ(app::qmSubmitError(c.failure, "fr"), app::tr(c.message, "fr")) << c.name;
  }
}

namespace {

// Makes the trip through fromJson, so its times are read from text as they are in a reply. A time
// that is not given is left out of the JSON and not written as null.
app::ClientTrip tripOf(const std::string& id, const std::string& status, std::optional<std::string> deliveredAt,
                       std::optional<std::string> scheduledAt, int number = 1) {
  Json json = {{"id", id}, {"status", status}, {"tripNumber", number}};
  if (deliveredAt) json["deliveredAt"] = *deliveredAt;
  if (scheduledAt) json["scheduledAt"] = *scheduledAt;
  return app::ClientTrip::fromJson(json);
}

app::ClientOrder orderOf(const std::string& id, const std::string& number, std::vector<app::ClientTrip> trips) {
  app::ClientOrder order;
  order.id = id;
  order.requestNumber = number;
  order.trips = std::move(trips);
  return order;
}

// Writes each choice as trip@order, so the order that a trip is offered under is compared together
// with the sequence.
std::string tripsOf(const std::vector<app::ClientDeliveryChoice>& choices) {
  std::string out;
  for (const auto& c : choices) out += c.tripId + "@" + c.requestId + ";";
  return out;
}

}  // namespace

TEST(ClientDeliveries, OfferedTripsOrderAndLimit) {
  struct Case {
    const char* name;
    std::vector<app::ClientOrder> active;
    std::vector<app::ClientOrder> past;
    const char* expected;
  };
  // In the first case t1 counts with its scheduled 2 March and comes before t3, delivered on 1
  // March; t4 has no time and comes last, and t2 is still in transit. In the second, t1 is in both
  // lists and keeps the active order's id. In the third, the trip without a time is given first
  // and still ends up last.
  const Case cases[] = {
      {"returned without a delivery time is offered at its scheduled time; other statuses are not",
       {orderOf("o1", "CMD-1",
                {tripOf("t1", "returned", std::nullopt, "2026-03-02T08:00:00Z"),
                 tripOf("t2", "in_transit", std::nullopt, "2026-03-03T08:00:00Z"),
                 tripOf("t3", "arrived", std::string("2026-03-01T08:00:00Z"), std::nullopt),
                 tripOf("t4", "delivered", std::nullopt, std::nullopt)})},
       {},
       "t1@o1;t3@o1;t4@o1;"},
      {"a trip in both lists is offered once, with the active order",
       {orderOf("active", "CMD-A", {tripOf("t1", "delivered", std::string("2026-03-01T08:00:00Z"), std::nullopt)})},
       {orderOf("past", "CMD-P",
                {tripOf("t1", "delivered", std::string("2026-03-01T08:00:00Z"), std::nullopt),
                 tripOf("t2", "delivered", std::string("2026-02-01T08:00:00Z"), std::nullopt)})},
       "t1@active;t2@past;"},
      {"trips without any time come last, newest first before them",
       {orderOf("o1", "CMD-1",
                {tripOf("none", "delivered", std::nullopt, std::nullopt),
                 tripOf("old", "delivered", std::string("2026-01-01T08:00:00Z"), std::nullopt),
                 tripOf("new", "delivered", std::string("2026-03-01T08:00:00Z"), std::nullopt)})},
       {},
       "new@o1;old@o1;none@o1;"},
      {"nothing to offer when both lists are empty", {}, {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tripsOf(app::clientDeliveryChoices(c.active, c.past)), c.expected) << c.name;

  std::vector<app::ClientTrip> many;
  for (int day = 1; day <= 35; ++day) {
    char at[32];
    // The day stops at 31 to stay a valid date, so trips 31 to 35 share one time while their trip
    // numbers go on counting. That tie shows whether the sort keeps the given order.
    std::snprintf(at, sizeof at, "2026-01-%02dT08:00:00Z", day <= 31 ? day : 31);
    many.push_back(tripOf("d" + std::to_string(day), "delivered", std::string(at), std::nullopt, day));
  }
  const auto kept = app::clientDeliveryChoices({}, {orderOf("o", "CMD", many)});
  ASSERT_EQ(kept.size(), 30u);
  EXPECT_EQ(kept.front().tripNumber, 31);  // the four last share the 31st; the first of them stays first
  // With 35 trips and a limit of 30, the five oldest, 1 to 5, fall off the end, so the limit has
  // to be applied after the sort.
  EXPECT_EQ(kept.back().tripNumber, 6);
  EXPECT_EQ(kept.front().orderNumber, "CMD");
}

TEST(ClientOrders, TripMembersAndTheirTimes) {
  // Tokyo is nine hours ahead of UTC all year, so a time wrongly read as UTC can't pass for the
  // right one.
  testsupport::ZoneGuard zone("Asia/Tokyo");
  const app::ClientOrder order = app::ClientOrder::fromJson(Json::parse(R"({"id": 12, "requestNumber": "",
      "trips": [{"id": "t", "tripNumber": 3.0, "status": "", "scheduledAt": "2026-03-01T10:00:00+02:00",
                 "deliveredAt": "2026-03-01T10:00:00"},
                {"id": "u", "scheduledAt": 1700000000, "deliveredAt": "yesterday"}, "skipped"]})"));
  EXPECT_EQ(order.id, "12");
  EXPECT_EQ(order.requestNumber, "—");
  ASSERT_EQ(order.trips.size(), 2u);
  const app::ClientTrip& t = order.trips[0];
  EXPECT_EQ(t.tripNumber, 3);
  EXPECT_EQ(t.status, "planned");
  ASSERT_TRUE(t.scheduledAt);
  // The offset in the text wins over the desktop's zone: 10:00 at +02:00 is 08:00 UTC. Printing %z
  // also checks that the stored time itself is in UTC.
  EXPECT_EQ(t.scheduledAt->format("%FT%T%z").raw(), "2026-03-01T08:00:00+0000");
  ASSERT_TRUE(t.deliveredAt);  // without an offset: the desktop's time, given in UTC
  // 10:00 in Tokyo less nine hours is 01:00 UTC.
  EXPECT_EQ(t.deliveredAt->format("%FT%T%z").raw(), "2026-03-01T01:00:00+0000");
  // A time given as a number and a word that is no date both leave the time empty; the trip itself
  // stays in the list.
  EXPECT_FALSE(order.trips[1].scheduledAt);
  EXPECT_FALSE(order.trips[1].deliveredAt);
  // A missing tripNumber reads as 0, while the 3.0 of the first trip is taken as the whole number
  // 3.
  EXPECT_EQ(order.trips[1].tripNumber, 0);
}
