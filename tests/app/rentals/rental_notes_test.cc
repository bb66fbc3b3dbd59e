// The rental notes' readers as tables, and their requests against a loopback server: the
// range keys, the counts without totals, the draft bodies as sent, the organisation of a
// note without a booking, and ids sent as one encoded segment.
#include <gtest/gtest.h>
#include <http/http_exception.h>
#include <json/format_error.h>

#include <nlohmann/json.hpp>

#include "app/production/board_rig.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/rentals/rental_notes.h"

using fw::Json;
using production_test::BoardRig;
using testsupport::LoopbackReply;

namespace {

app::RentalNote noteOf(const char* json) { return app::RentalNote::fromJson(Json::parse(json)); }

}  // namespace

// An absent status reads as "draft", and a draft is both isDraft and isBillable; the counts of the
// list tests below rest on this.
TEST(RentalNoteRecords, MissingAndMistypedMembersTakeTheirDefaults) {
  const app::RentalNote bare = noteOf("{}");
  EXPECT_EQ(bare.id, "");
  EXPECT_EQ(bare.number, "");
  EXPECT_EQ(bare.status, "draft");
  EXPECT_TRUE(bare.isDraft());
  EXPECT_TRUE(bare.isBillable());
  EXPECT_EQ(bare.basis, "day");
  EXPECT_EQ(bare.amountTtc, 0);
  EXPECT_FALSE(bare.date);
  EXPECT_EQ(bare.day(), "");

  // The members are mistyped or empty in different ways. A numeric id becomes text and 2.9 days
  // are cut to 2, but hours given as the text "6" are not converted and stay unset. Empty texts
  // count as unset, and so does the name of a null or nameless nested object.
  const app::RentalNote read = noteOf(R"({"id": 17, "number": "BL-7", "days": 2.9, "bookingId": "",
      "status": "cancelled", "basis": "volume", "hours": "6", "volumeM3": 12.35, "quantity": 12.4,
      "currency": "", "amountHt": 10540, "cancelReason": "", "notes": "Rien",
      "customer": {"name": "Sarl Bâtir"}, "constructionSite": null, "vehicle": {"name": ""},
      "booking": {"bookingNumber": "PB-3"}})");
  EXPECT_EQ(read.id, "17");
  EXPECT_EQ(read.days, 2);
  EXPECT_FALSE(read.bookingId);
  EXPECT_FALSE(read.isDraft());
  // A cancelled note is neither a draft nor billable.
  EXPECT_FALSE(read.isBillable());
  EXPECT_EQ(read.basis, "volume");
  EXPECT_FALSE(read.hours);
  EXPECT_EQ(read.volumeM3, 12.35);
  EXPECT_EQ(read.quantity, 12.4);
  EXPECT_FALSE(read.currency);
  EXPECT_EQ(read.amountHt, 10540);
  EXPECT_FALSE(read.cancelReason);
  EXPECT_EQ(read.notes, "Rien");
  EXPECT_EQ(read.customerName, "Sarl Bâtir");
  EXPECT_FALSE(read.siteName);
  EXPECT_FALSE(read.vehicleName);
  EXPECT_EQ(read.bookingNumber, "PB-3");
}

// The offset is applied when the date is read: 00:30 at +01:00 is 23:30 UTC on the day before. A
// text that is no date, or a number, leaves the date unset without failing the note.
TEST(RentalNoteRecords, ADateIsHeldAsItsUtcInstant) {
  const struct {
    const char* json;
    const char* utc;  // "" for none
  } cases[] = {
      {R"({"date": "2024-05-03T00:30:00+01:00"})", "2024-05-02T23:30:00.000Z"},
      {R"({"date": "2024-05-03T10:00:00Z"})", "2024-05-03T10:00:00.000Z"},
      {R"({"date": "3 May"})", ""},
      {R"({"date": 20240503})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const app::RentalNote note = noteOf(c.json);
    EXPECT_EQ(note.date ? app::isoUtcInstant(*note.date) : "", c.utc);
  }
  // day() is the UTC day, so it gives 2 May although the answer wrote 3 May.
  EXPECT_EQ(noteOf(R"({"date": "2024-05-03T00:30:00+01:00"})").day(), "2024-05-02");
}

// Plain members fall back to defaults, but a nested member that is present and not an object
// raises a FormatError. Null is accepted, as the first test's constructionSite shows.
TEST(RentalNoteRecords, ANestedMemberOfAnotherKindFailsTheAnswer) {
  for (const char* key : {"customer", "constructionSite", "vehicle", "booking"}) {
    SCOPED_TRACE(key);
    Json note = Json::object();
    note[key] = "Sarl Bâtir";
    EXPECT_THROW(app::RentalNote::fromJson(note), fw::FormatError);
  }
  EXPECT_THROW(app::RentalNoteList::fromJson(Json::parse(R"({"totals": "2"})")), fw::FormatError);
  EXPECT_THROW(app::RentalNoteWithPlant::fromJson(Json::parse(R"({"note": "n1"})")), fw::FormatError);
  EXPECT_THROW(app::RentalNoteWithPlant::fromJson(Json::parse(R"({"plant": []})")), fw::FormatError);
  // A null answer reads like an empty object, with a default note and a plant without a name.
  const auto bare = app::RentalNoteWithPlant::fromJson(Json());
  EXPECT_EQ(bare.note.status, "draft");
  EXPECT_FALSE(bare.plant.name);
}

// A numeric phone is dropped, not turned into text as a note's numeric id is.
TEST(RentalNoteRecords, ThePlantKeepsOnlyNonEmptyTexts) {
  const auto plant = app::RentalPlant::fromJson(
      Json::parse(R"({"name": "Centrale Est", "legalName": "", "phone": 550, "taxIdentifier": "0016"})"));
  EXPECT_EQ(plant.name, "Centrale Est");
  EXPECT_FALSE(plant.legalName);
  EXPECT_FALSE(plant.phone);
  EXPECT_EQ(plant.taxIdentifier, "0016");
  // Given a bare text, the plant's own reader returns an empty plant; the strict check seen above
  // with "plant": [] belongs to the reader of the note with its plant.
  EXPECT_FALSE(app::RentalPlant::fromJson(Json("x")).name);
}

// The bodies are compared as dumped text, so the order of the keys counts as well as their values.
// Doubles keep their fraction (850.0) while the days are an integer (2).
TEST(RentalNoteRecords, TheDraftBodyHoldsItsSetKeysInOrder) {
  app::RentalNoteDraft full;
  full.basis = "volume";
  full.days = 2;
  full.hours = 6.5;
  full.volumeM3 = 12.35;
  full.unitPrice = 850;
  full.tvaRate = 19;
  full.notes = "  Pompe 42 m  ";
  full.issue = true;
  full.vehicleId = "v1";
  full.customerId = "c1";
  full.constructionSiteId = "s1";
  full.date = "2024-05-03";
  // Notes of spaces only are trimmed to nothing and left out, and so is an `issue` that was not
  // set. The basis is written even for an untouched draft.
  app::RentalNoteDraft blank;
  blank.notes = "   ";
  const struct {
    app::RentalNoteDraft draft;
    const char* body;
  } cases[] = {
      {full,
       R"({"basis":"volume","days":2,"hours":6.5,"volumeM3":12.35,"unitPrice":850.0,"tvaRate":19.0,"notes":"Pompe 42 m","issue":true,"vehicleId":"v1","customerId":"c1","constructionSiteId":"s1","date":"2024-05-03"})"},
      {blank, R"({"basis":"day"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.draft.body().dump(), c.body);
}

// A key without ".." is one day, used as both ends. The parts are not checked to be dates, and a
// third part is ignored: "a..b..c" gives a and b.
TEST(RentalNoteRecords, TheRangeKeyNamesItsFirstAndLastDay) {
  EXPECT_EQ(app::rentalRange("2024-05-03"), std::make_pair(std::string("2024-05-03"), std::string("2024-05-03")));
  EXPECT_EQ(app::rentalRange("2024-05-01..2024-05-31"),
            std::make_pair(std::string("2024-05-01"), std::string("2024-05-31")));
  EXPECT_EQ(app::rentalRange("a..b..c"), std::make_pair(std::string("a"), std::string("b")));
}

// Without an organisation the orgId key is left out of the query altogether, and a one-day key
// still sends both `from` and `to`.
TEST(RentalNoteRequests, TheListAsksForTheRangeAndCountsTheBillableNotes) {
  const struct {
    bool withOrg;
    const char* key;
    const char* query;
  } cases[] = {
      {true, "2024-05-03", "orgId=org-1&from=2024-05-03&to=2024-05-03"},
      {false, "2024-05-01..2024-05-31", "from=2024-05-01&to=2024-05-31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    BoardRig rig(c.withOrg);
    // The 4 in the list is no object and is skipped, which leaves three notes.
    rig.server.on("GET", "/api/v1/rental-notes",
                  LoopbackReply::json(200, R"({"notes": [{"id": "a", "status": "issued"}, 4,
                                                         {"id": "b", "status": "cancelled"}, {"id": "c"}]})"));
    const app::RentalNoteList list = rig.settled(app::rentalNotesProvider(c.key));
    ASSERT_EQ(list.notes.size(), 3u);
    EXPECT_EQ(list.notes[1].id, "b");
    // Without totals the billable notes are counted: "a" is issued and "c" defaults to draft,
    // while the cancelled "b" is left out. The amount is not summed up and stays 0.
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.amountTtc, 0);
    const auto sent = rig.requestsTo("GET", "/api/v1/rental-notes");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rawQuery, c.query);
  }
}

TEST(RentalNoteRequests, TheServersTotalsWinAndAFailureIsTheProvidersError) {
  BoardRig rig;
  // The replies are given in turn, the first to the first read and the 500 to the read after the
  // invalidation.
  rig.server.on("GET", "/api/v1/rental-notes",
                testsupport::LoopbackServer::sequence(
                    {LoopbackReply::json(200, R"({"notes": [], "totals": {"count": 5.7, "amountTtc": 1200.5}})"),
                     LoopbackReply::json(500, R"({"message": "down"})")}));
  const app::RentalNoteList list = rig.settled(app::rentalNotesProvider("2024-05-03"));
  // The server's count is used although the list is empty, and 5.7 is cut to 5.
  EXPECT_EQ(list.count, 5);
  EXPECT_EQ(list.amountTtc, 1200.5);
  // Without this the provider would keep its settled list and the second reply would not be asked
  // for.
  rig.container().invalidate(app::rentalNotesProvider("2024-05-03"));
  EXPECT_EQ(shared_data::statusOf(rig.failureOf(app::rentalNotesProvider("2024-05-03"))), 500);
}

TEST(RentalNoteRequests, OneNoteIsReadWithItsPlantUnderItsEncodedId) {
  BoardRig rig;
  // The route is registered with the slash encoded. Sent raw, "n/1" would be two path segments and
  // would not reach it.
  rig.server.on("GET", "/api/v1/rental-notes/n%2F1",
                LoopbackReply::json(200, R"({"note": {"id": "n/1", "number": "BL-7"}, "plant": {"name": "Est"}})"));
  const app::RentalNoteWithPlant read = rig.settled(app::rentalNoteProvider("n/1"));
  EXPECT_EQ(read.note.number, "BL-7");
  EXPECT_EQ(read.plant.name, "Est");
}

TEST(RentalNoteRequests, TheWritesSendTheirBodiesInOrder) {
  // Both rounds send the same four writes; only the orgId of the standalone note differs.
  for (bool withOrg : {true, false}) {
    SCOPED_TRACE(withOrg);
    BoardRig rig(withOrg);
    rig.server.on("POST", "/api/v1/pump-bookings/b%2F1/rental-note", LoopbackReply::json(200, R"({"ok": true})"));
    rig.server.on("POST", "/api/v1/rental-notes",
                  LoopbackReply::json(200, R"({"note": {"id": "n1", "number": "BL-9", "status": "issued"}})"));
    rig.server.on("POST", "/api/v1/rental-notes/n%2F1/issue", LoopbackReply::json(200, "{}"));
    rig.server.on("POST", "/api/v1/rental-notes/n1/cancel", LoopbackReply::json(200, "{}"));
    auto api = rig.container().read(app::rentalNoteApiProvider);
    app::RentalNoteDraft draft;
    draft.days = 2;
    draft.unitPrice = 45;
    const app::RentalNote fromBooking = rig.run(api->create("b/1", draft));
    // An answer without `note` is the note of an empty object.
    EXPECT_EQ(fromBooking.number, "");
    EXPECT_EQ(fromBooking.status, "draft");
    EXPECT_EQ(fromBooking.amountTtc, 0);
    // The draft is extended only after the first write, so the body for the booking holds just the
    // basis, days and price, and the standalone one also the issue flag and the vehicle.
    draft.issue = true;
    draft.vehicleId = "v1";
    const app::RentalNote standalone = rig.run(api->createStandalone(draft));
    EXPECT_EQ(standalone.number, "BL-9");
    rig.run(api->issue("n/1"));
    rig.run(api->cancel("n1", "Pompe en panne"));
    // An empty id is refused with an exception before anything is sent: the list of requests below
    // has no fifth entry.
    EXPECT_THROW(rig.run(api->issue("")), std::invalid_argument);
    std::vector<std::string> bodies;
    // Each write is run to its end before the next begins, so the server's log is in the order of
    // the calls.
    for (const auto& r : rig.server.requests()) bodies.push_back(r.method + " " + r.path + " " + r.body);
    // A missing organisation is written as an explicit null here, unlike in the list's query. The
    // note made from a booking carries no orgId in either round.
    const std::string org = withOrg ? R"("org-1")" : "null";
    EXPECT_EQ(bodies, (std::vector<std::string>{
                          R"(POST /api/v1/pump-bookings/b%2F1/rental-note {"basis":"day","days":2,"unitPrice":45.0})",
                          R"(POST /api/v1/rental-notes {"orgId":)" + org +
                              R"(,"basis":"day","days":2,"unitPrice":45.0,"issue":true,"vehicleId":"v1"})",
                          R"(POST /api/v1/rental-notes/n%2F1/issue {})",
                          R"(POST /api/v1/rental-notes/n1/cancel {"reason":"Pompe en panne"})",
                      }));
  }
}

// A missing `note` is read as an empty one, as the test above shows, but a `note` that is a text
// fails the write with a FormatError.
TEST(RentalNoteRequests, AWrittenNoteThatIsNoObjectFailsTheWrite) {
  BoardRig rig;
  rig.server.on("POST", "/api/v1/rental-notes", LoopbackReply::json(200, R"({"note": "n1"})"));
  auto api = rig.container().read(app::rentalNoteApiProvider);
  EXPECT_THROW(rig.run(api->createStandalone(app::RentalNoteDraft{})), fw::FormatError);
}

TEST(RentalNoteRequests, ARefusalIsTheHttpFailure) {
  BoardRig rig;
  rig.server.on("POST", "/api/v1/rental-notes/n1/issue", LoopbackReply::json(409, R"({"message": "Already issued"})"));
  auto api = rig.container().read(app::rentalNoteApiProvider);
  // The exception is caught by hand because its status code is checked too. Reaching ADD_FAILURE
  // means that the refused issue returned normally.
  try {
    rig.run(api->issue("n1"));
    ADD_FAILURE() << "no failure";
  } catch (const fw::HttpException& failure) {
    EXPECT_EQ(failure.statusCode(), 409);
  }
}
