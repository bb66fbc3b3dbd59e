// Pump bookings: the readers as tables, the requests and their bodies against a loopback
// server, the section's decisions (actions by status and rights, the booking's note,
// the loose notes, the detail line) and the amounts a rental note will bill.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/production/board_rig.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/rentals/pump_booking_rules.h"
#include "data/rentals/pump_bookings.h"
#include "data/rentals/rental_amounts.h"

using fw::Json;
using production_test::BoardRig;
using testsupport::LoopbackReply;

namespace {

// Throws on text that is not JSON, so the odd inputs below are valid JSON with unexpected members.
app::PumpBooking bookingOf(const char* json) { return app::PumpBooking::fromJson(Json::parse(json)); }

// Sets just what the rules under test read: the id, the booking it belongs to, if any, and the
// status. A note without a bookingId is a loose one.
app::RentalNote pumpNote(const char* id, std::optional<std::string> bookingId, const char* status) {
  app::RentalNote note;
  note.id = id;
  note.bookingId = std::move(bookingId);
  note.status = status;
  return note;
}

}  // namespace

// The reader does not throw on odd members: a null id reads as an empty string, a missing status
// as pending, and optional members stay empty.
TEST(PumpBookingRecords, MissingAndMistypedMembersTakeTheirDefaults) {
  const app::PumpBooking bare = bookingOf(R"({"id": null})");
  EXPECT_EQ(bare.id, "");
  EXPECT_EQ(bare.status, "pending");
  EXPECT_EQ(bare.customerName, "");
  EXPECT_FALSE(bare.siteName);
  EXPECT_FALSE(bare.startAt);
  EXPECT_FALSE(bare.hours);
  EXPECT_FALSE(bare.boomMeters);
  EXPECT_FALSE(bare.vehicleId);

  // One odd value per member. The number 42 becomes the id "42", but the text "4" is not taken as
  // hours; 42.9 metres is cut to 42, not rounded to 43; empty strings count as absent; and a
  // vehicle that is text instead of an object gives no name.
  const app::PumpBooking read = bookingOf(R"({"id": 42, "bookingNumber": "PB-3", "status": "approved",
      "customer": {"name": "Sarl Batir"}, "constructionSite": {"name": ""}, "startAt": "2024-05-03T08:00:00+01:00",
      "hours": "4", "volumeM3": 12.5, "boomMeters": 42.9, "notes": "", "vehicleId": "", "vehicle": "Pompe"})");
  EXPECT_EQ(read.id, "42");
  EXPECT_EQ(read.bookingNumber, "PB-3");
  EXPECT_EQ(read.status, "approved");
  EXPECT_EQ(read.customerName, "Sarl Batir");
  EXPECT_FALSE(read.siteName);
  ASSERT_TRUE(read.startAt);
  // The offset is applied: 08:00 at +01:00 is 07:00 UTC.
  EXPECT_EQ(app::isoUtcInstant(*read.startAt), "2024-05-03T07:00:00.000Z");
  EXPECT_FALSE(read.hours);
  EXPECT_EQ(read.volumeM3, 12.5);
  EXPECT_EQ(read.boomMeters, 42);
  EXPECT_FALSE(read.notes);
  EXPECT_FALSE(read.vehicleId);
  EXPECT_FALSE(read.vehicleName);

  // An entry that is not an object, here the 3, is dropped and its neighbours are kept, so b2
  // moves to index 1. A pump without a name stays in the list with an empty one.
  const auto day = app::PumpBookingDay::fromJson(Json::parse(
      R"({"bookings": [{"id": "b1"}, 3, {"id": "b2", "vehicle": {"name": "P42"}}],
          "pumps": [{"id": 7, "name": "Pompe 42", "plate": ""}, {"id": "p2", "plate": "12-345"}]})"));
  ASSERT_EQ(day.bookings.size(), 2u);
  EXPECT_EQ(day.bookings[1].vehicleName, "P42");
  ASSERT_EQ(day.pumps.size(), 2u);
  EXPECT_EQ(day.pumps[0].id, "7");
  EXPECT_FALSE(day.pumps[0].plate);
  EXPECT_EQ(day.pumps[1].name, "");
  EXPECT_EQ(day.pumps[1].plate, "12-345");
  // Members of the wrong type and a whole answer of the wrong type both give an empty day instead
  // of an error.
  for (const char* odd : {R"({"bookings": {}, "pumps": "x"})", "null", "[]"}) {
    const auto empty = app::PumpBookingDay::fromJson(Json::parse(odd));
    EXPECT_TRUE(empty.bookings.empty() && empty.pumps.empty()) << odd;
  }
}

TEST(PumpBookingRequests, TheDayIsAskedWithTheOrganisationWhenThereIsOne) {
  for (bool withOrg : {true, false}) {
    SCOPED_TRACE(withOrg);
    BoardRig rig(withOrg);
    rig.server.on("GET", "/api/v1/pump-bookings",
                  LoopbackReply::json(200, R"({"bookings": [{"id": "b1", "status": "done"}]})"));
    const app::PumpBookingDay day = rig.settled(app::pumpBookingsProvider("2024-05-03"));
    ASSERT_EQ(day.bookings.size(), 1u);
    EXPECT_EQ(day.bookings[0].status, "done");
    const auto sent = rig.requestsTo("GET", "/api/v1/pump-bookings");
    ASSERT_EQ(sent.size(), 1u);
    // One day is asked for as a range whose two ends are equal. Without an organisation the orgId
    // parameter is left out altogether, whereas the request body further down sends it as null.
    EXPECT_EQ(sent[0].rawQuery,
              withOrg ? "orgId=org-1&from=2024-05-03&to=2024-05-03" : "from=2024-05-03&to=2024-05-03");
  }
  // A server error reaches the caller of the provider with its status and is not turned into an
  // empty day.
  BoardRig failing;
  failing.server.on("GET", "/api/v1/pump-bookings", LoopbackReply::json(503, R"({"message": "down"})"));
  EXPECT_EQ(shared_data::statusOf(failing.failureOf(app::pumpBookingsProvider("2024-05-03"))), 503);
}

TEST(PumpBookingRequests, TheWritesSendTheirBodiesInOrderUnderEncodedIds) {
  for (bool withOrg : {true, false}) {
    SCOPED_TRACE(withOrg);
    BoardRig rig(withOrg);
    // The id "b/1" contains a slash, so it must arrive as b%2F1; sent as it is, it would split
    // into two path segments and match none of these routes.
    for (const char* path :
         {"/api/v1/pump-bookings", "/api/v1/pump-bookings/b%2F1/status", "/api/v1/pump-bookings/b%2F1/approve",
          "/api/v1/pump-bookings/b1/approve", "/api/v1/pump-bookings/b1/cancel"})
      rig.server.on("POST", path, LoopbackReply::json(200, "{}"));
    auto api = rig.container().read(app::pumpBookingApiProvider);
    // The smallest request: hours is not set, yet 4.0 is sent as its default, and notes made of
    // blanks are left out of the body.
    app::PumpRequest bare;
    bare.customerId = "c1";
    bare.date = "2024-05-02";
    bare.notes = "   ";
    rig.run(api->request(bare));
    app::PumpRequest full = bare;
    full.constructionSiteId = "s1";
    full.startAt = Glib::DateTime::create_utc(2024, 5, 2, 7, 0, 0);
    full.hours = 6;
    full.volumeM3 = 12.5;
    full.boomMeters = 42;
    full.notes = " Pompe 42 m ";
    rig.run(api->request(full));
    rig.run(api->move("b/1", "in_progress"));
    rig.run(api->approve("b/1", std::string("p7")));
    rig.run(api->approve("b1", std::nullopt));
    rig.run(api->cancel("b1", "Pluie"));
    // An empty id is refused before anything is sent; the list below holds six requests for the
    // six calls before this one.
    EXPECT_THROW(rig.run(api->move("", "done")), std::invalid_argument);
    std::vector<std::string> bodies;
    for (const auto& r : rig.server.requests()) bodies.push_back(r.path + " " + r.body);
    const std::string org = withOrg ? R"("org-1")" : "null";
    // Compared as text, so the order of the keys and the form of the numbers count as well: hours
    // goes out as 6.0 and boomMeters as 42. An approval without a pump sends an empty object, not
    // a null vehicleId.
    EXPECT_EQ(
        bodies,
        (std::vector<std::string>{
            R"(/api/v1/pump-bookings {"orgId":)" + org + R"(,"customerId":"c1","date":"2024-05-02","hours":4.0})",
            R"(/api/v1/pump-bookings {"orgId":)" + org +
                R"(,"customerId":"c1","date":"2024-05-02","constructionSiteId":"s1","startAt":"2024-05-02T07:00:00.000Z","hours":6.0,"volumeM3":12.5,"boomMeters":42,"notes":"Pompe 42 m"})",
            R"(/api/v1/pump-bookings/b%2F1/status {"to":"in_progress"})",
            R"(/api/v1/pump-bookings/b%2F1/approve {"vehicleId":"p7"})",
            R"(/api/v1/pump-bookings/b1/approve {})",
            R"(/api/v1/pump-bookings/b1/cancel {"reason":"Pluie"})",
        }));
  }
}

// The expected keys are prefixes that end in a dash; the demo presses them with the booking's id
// added, as in pump-approve-b1.
TEST(PumpBookingRules, TheActionsFollowTheStatusTheRightsAndThePump) {
  using Keys = std::vector<std::string>;
  const app::RentalNote issued = pumpNote("n1", "b1", "issued");
  const app::RentalNote cancelled = pumpNote("n1", "b1", "cancelled");
  // Scheduling covers approving, cancelling and writing notes, while running covers start and
  // done. Start also needs a pump. A note that is not cancelled blocks a new one, a cancelled one
  // does not, and an unknown status such as "lost" still allows a note but no move.
  const struct {
    const char* status;
    bool maySchedule;
    bool mayRun;
    bool pump;
    const app::RentalNote* bon;
    Keys actions;
  } cases[] = {
      {"pending", true, true, false, nullptr, {"pump-approve-", "pump-cancel-"}},
      {"pending", false, true, true, nullptr, {}},
      {"approved", true, true, true, nullptr, {"pump-start-", "pump-bon-new-", "pump-cancel-"}},
      {"approved", true, true, false, nullptr, {"pump-bon-new-", "pump-cancel-"}},
      {"approved", false, true, true, nullptr, {"pump-start-"}},
      {"approved", true, false, true, &issued, {"pump-cancel-"}},
      {"in_progress", false, true, true, nullptr, {"pump-done-"}},
      {"in_progress", true, false, true, &cancelled, {"pump-bon-new-"}},
      {"done", true, true, true, nullptr, {"pump-bon-new-"}},
      {"done", true, true, true, &issued, {}},
      {"cancelled", true, true, true, nullptr, {}},
      {"lost", true, true, true, nullptr, {"pump-bon-new-"}},
      {"lost", true, true, true, &cancelled, {"pump-bon-new-"}},
      {"lost", false, true, true, nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " schedule " + std::to_string(c.maySchedule) + " run " +
                 std::to_string(c.mayRun) + " pump " + std::to_string(c.pump));
    app::PumpBooking booking;
    booking.id = "b1";
    booking.status = c.status;
    if (c.pump) booking.vehicleId = "p1";
    EXPECT_EQ(app::pumpBookingActions(booking, c.bon, c.maySchedule, c.mayRun), c.actions);
  }
  // With an id, a done booking without a note would offer pump-bon-new-, as the table shows.
  // Without one there is nothing to address, so the list is empty.
  app::PumpBooking noId;
  noId.status = "done";
  EXPECT_TRUE(app::pumpBookingActions(noId, nullptr, true, true).empty());
}

TEST(PumpBookingRules, TheLaterNoteOfABookingDecidesAndLooseNotesComeLastFirst) {
  // The order of this list matters: of two notes for one booking the one further down counts, so
  // for b1 the issued n2 wins over the cancelled n1.
  const std::vector<app::RentalNote> notes = {pumpNote("n1", "b1", "cancelled"), pumpNote("h1", std::nullopt, "draft"),
                                              pumpNote("n2", "b1", "issued"), pumpNote("n3", "b2", "cancelled"),
                                              pumpNote("h2", std::nullopt, "issued")};
  app::PumpBooking b1;
  b1.id = "b1";
  app::PumpBooking b2;
  b2.id = "b2";
  app::PumpBooking b3;
  b3.id = "b3";
  // Stops the test here when there is no note, since the next line reads through the result.
  ASSERT_TRUE(app::pumpBonOf(b1, notes));
  EXPECT_EQ(app::pumpBonOf(b1, notes)->id, "n2");
  EXPECT_EQ(app::pumpBonOf(b2, notes)->id, "n3");
  EXPECT_FALSE(app::pumpBonOf(b3, notes));
  // The two rules together: the one note of b2 is cancelled, so a new one is offered, while the
  // note that counts for b1 is issued, so none is.
  b2.status = "done";
  EXPECT_EQ(app::pumpBookingActions(b2, app::pumpBonOf(b2, notes), true, false),
            std::vector<std::string>{"pump-bon-new-"});
  b1.status = "done";
  EXPECT_TRUE(app::pumpBookingActions(b1, app::pumpBonOf(b1, notes), true, false).empty());
  std::vector<std::string> loose;
  // Loose notes are those without a booking, whatever their status, in reverse order of the list:
  // h1 comes before h2 there and after it here.
  for (const auto& note : app::looseRentalNotes(notes)) loose.push_back(note.id);
  EXPECT_EQ(loose, (std::vector<std::string>{"h2", "h1"}));
}

TEST(PumpBookingRules, TheSectionIsAbsentOnlyWithNothingToShowOrDo) {
  app::PumpBookingDay empty;
  app::PumpBookingDay one;
  // A booking with nothing filled in is enough to show the section, even when all three flags are
  // false.
  one.bookings.emplace_back();
  EXPECT_FALSE(app::pumpSectionShown(empty, false, false, false));
  EXPECT_FALSE(app::pumpSectionShown(std::nullopt, false, false, false));
  EXPECT_TRUE(app::pumpSectionShown(one, false, false, false));
  // Each flag is enough by itself, and the last case shows that this holds even when no day has
  // been loaded.
  EXPECT_TRUE(app::pumpSectionShown(empty, true, false, false));
  EXPECT_TRUE(app::pumpSectionShown(empty, false, true, false));
  EXPECT_TRUE(app::pumpSectionShown(std::nullopt, false, false, true));
}

// Algiers is one hour ahead of UTC, so 07:00Z reads 08:00. A zone that cannot be found falls back
// to UTC and still shows a time.
TEST(PumpBookingRules, TheDetailLineReadsTheStartOnTheSectionsClock) {
  app::PumpBooking booking = bookingOf(R"({"bookingNumber": "PB-3", "startAt": "2024-05-02T07:00:00Z",
      "hours": 4, "volumeM3": 12.5, "boomMeters": 42})");
  // The characters U+2066 and U+2069 isolate each number as left-to-right text, so it keeps its
  // order inside an Arabic line.
  EXPECT_EQ(app::pumpBookingDetails(booking, "Africa/Algiers"),
            "PB-3 · 08:00 · \u20664\u2069 h · \u206612.5\u2069 m³ · \u206642\u2069 m");
  EXPECT_EQ(app::pumpBookingDetails(booking, "Nowhere/Else"),
            "PB-3 · 07:00 · \u20664\u2069 h · \u206612.5\u2069 m³ · \u206642\u2069 m");
  // Parts that are absent take their separator with them, so no empty place is left between the
  // dots.
  EXPECT_EQ(app::pumpBookingDetails(bookingOf(R"({"bookingNumber": "PB-4", "hours": 2.5})"), "UTC"),
            "PB-4 · \u20662.5\u2069 h");
}

TEST(PumpBookingRules, ACancelReasonNeedsThreeCharactersOnceTrimmed) {
  EXPECT_FALSE(app::pumpCancelReasonOk("ab"));
  EXPECT_FALSE(app::pumpCancelReasonOk("      "));
  // Two letters but four bytes in UTF-8, so this fails only if characters are counted; a count of
  // bytes would let it pass.
  EXPECT_FALSE(app::pumpCancelReasonOk("  é\u00e9  "));
  EXPECT_TRUE(app::pumpCancelReasonOk(" abc "));
  EXPECT_TRUE(app::pumpCancelReasonOk("pluie"));
}

TEST(RentalNoteAmounts, TheWorkedValuesAndTheBounds) {
  using Amounts = std::optional<app::RentalAmounts>;
  // The arguments follow the member order of RentalAmounts: before tax, with tax, quantity, tax.
  // Swapping two would still compile, as all four are doubles.
  const auto amounts = [](double ht, double ttc, double quantity, double tva) {
    return Amounts(app::RentalAmounts{ht, ttc, quantity, tva});
  };
  // The volume is rounded to one decimal before it is priced: 12.35 becomes 12.4, times 850 is
  // 10540, plus 2002.60 of tax at 19 % is 12542.60. The limits apply to the volume as given, so
  // 5000.01 is refused though it would round to 5000, and 0.04 is accepted and bills 0. Days run
  // from 1 to 366, and a missing tax rate counts as 0.
  const struct {
    const char* what;
    const char* basis;
    std::optional<std::int64_t> days;
    std::optional<double> tva;
    std::optional<double> price;
    std::optional<double> volume;
    Amounts expected;
  } cases[] = {
      {"45 x 2 days at 19 %", "day", 2, 19, 45, std::nullopt, amounts(90, 107.1, 2, 17.1)},
      {"850 x 12.35 m3", "volume", std::nullopt, 19, 850, 12.35, amounts(10540, 12542.6, 12.4, 2002.6)},
      {"1200.5 x 37.25 m3", "volume", std::nullopt, 19, 1200.5, 37.25, amounts(44778.65, 53286.59, 37.3, 8507.94)},
      {"0 days", "day", 0, 19, 45, std::nullopt, std::nullopt},
      {"no days", "day", std::nullopt, 19, 45, std::nullopt, std::nullopt},
      {"1 day", "day", 1, std::nullopt, 45, std::nullopt, amounts(45, 45, 1, 0)},
      {"366 days", "day", 366, 0, 10, std::nullopt, amounts(3660, 3660, 366, 0)},
      {"367 days", "day", 367, 0, 10, std::nullopt, std::nullopt},
      {"5000 m3", "volume", std::nullopt, 0, 2, 5000, amounts(10000, 10000, 5000, 0)},
      {"5000.01 m3", "volume", std::nullopt, 0, 2, 5000.01, std::nullopt},
      {"0.04 m3", "volume", std::nullopt, 19, 850, 0.04, amounts(0, 0, 0, 0)},
      {"0 m3", "volume", std::nullopt, 19, 850, 0, std::nullopt},
      {"the days do not count per m3", "volume", 3, 0, 850, std::nullopt, std::nullopt},
      {"price 0", "day", 2, 19, 0, std::nullopt, std::nullopt},
      {"no price", "day", 2, 19, std::nullopt, std::nullopt, std::nullopt},
      {"a negative price", "day", 2, 19, -5, std::nullopt, std::nullopt},
      {"any other basis is per day", "month", 2, 0, 45, 12, amounts(90, 90, 2, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Amounts got = app::rentalNoteAmounts(c.basis, c.days, c.tva, c.price, c.volume);
    // Checked first so that the values are read only when both sides have them; where a refusal is
    // expected, the loop goes on to the next case.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    // Equal to within a few units in the last place of a double, so a total that was not rounded
    // to cents, such as 8507.9435 for 8507.94, would fail.
    EXPECT_DOUBLE_EQ(got->amountHt, c.expected->amountHt);
    EXPECT_DOUBLE_EQ(got->amountTtc, c.expected->amountTtc);
    EXPECT_DOUBLE_EQ(got->quantity, c.expected->quantity);
    EXPECT_DOUBLE_EQ(got->tvaAmount, c.expected->tvaAmount);
  }
}
