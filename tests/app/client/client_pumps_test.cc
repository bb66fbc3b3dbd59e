// The pump bookings' reading, the volume rule of the pump request and its body, the rental
// notes' answers and the note a share needs.
#include <gtest/gtest.h>
#include <json/format_error.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "data/client/client_providers.h"
#include "data/client/client_pumps.h"
#include "features/client/client_pump_entry.h"

using fw::Json;
using testsupport::LoopbackReply;

// Feeds literal JSON to the booking and note readers and compares the parsed fields, the titles
// and the request bodies with exact text. The first two tests call their functions directly, with
// no server. The third goes through a provider and the client API against canned replies, so its
// replies are registered before the first read. Its two list reads use up a sequence of answers
// and must stay in that order.
TEST(ClientPumps, BookingsAndTheirTitles) {
  const struct {
    const char* name;
    const char* json;
    // A missing status reads as "pending" and counts as active, as "approved" does; "done" and
    // "cancelled" do not.
    bool active;
    const char* status;
    const char* title;
  } cases[] = {
      {"no status", R"({"id": 1, "date": "2025-03-07T00:00:00Z"})", true, "pending", "2025-03-07"},
      {"done", R"({"id": 2, "status": "done", "date": "2025-03-07"})", false, "done", "2025-03-07"},
      {"cancelled", R"({"id": 3, "status": "cancelled"})", false, "cancelled", ""},
      {"a start and 4.5 h", R"({"id": 4, "status": "approved", "date": "2025-03-07", "startAt": "2025-03-07T07:00:00Z",
                               "hours": 4.5})",
       true, "approved", "2025-03-07 · 08:00 · 4.5 h"},
      {"4 h", R"({"id": 5, "date": "2025-03-07", "hours": 4})", true, "pending", "2025-03-07 · 4 h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const app::ClientPumpBooking booking = app::ClientPumpBooking::fromJson(Json::parse(c.json));
    EXPECT_EQ(booking.isActive(), c.active);
    EXPECT_EQ(booking.status, c.status);
    // The title joins the parts the booking has and drops the separators of the others, so the
    // cancelled booking without a date gives an empty title. Algiers is one hour ahead of UTC, so
    // a start at 07:00Z shows as 08:00.
    EXPECT_EQ(app::ClientPumpEntry::titleOf(booking, "Africa/Algiers", "en"), c.title);
  }
  // The hours in the language's decimal mark and unit, the unit after its number in Arabic.
  const app::ClientPumpBooking hours =
      app::ClientPumpBooking::fromJson(Json::parse(R"({"id": 6, "date": "2025-03-07", "hours": 6.5})"));
  EXPECT_EQ(app::ClientPumpEntry::titleOf(hours, "Africa/Algiers", "fr"), "2025-03-07 · 6,5 h");
  // U+2068 and U+2069 isolate the number with its unit, so the surrounding right-to-left text
  // cannot reorder them.
  EXPECT_EQ(app::ClientPumpEntry::titleOf(hours, "Africa/Algiers", "ar"), "2025-03-07 · \u20686.5 سا\u2069");
  const auto named =
      app::ClientPumpBooking::fromJson(Json::parse(R"({"constructionSite": {"name": "Villa"}, "vehicle": null})"));
  EXPECT_EQ(named.siteName, "Villa");
  // A null vehicle is read as no pump, whereas the wrong JSON types below are refused with an
  // exception.
  EXPECT_FALSE(named.pumpName);
  EXPECT_THROW(app::ClientPumpBooking::fromJson(Json::parse(R"({"vehicle": "Pompe 42"})")), fw::FormatError);
  EXPECT_THROW(app::ClientPumpBooking::fromJson(Json::parse(R"({"constructionSite": {"name": 4}})")), fw::FormatError);
}

TEST(ClientPumps, OnlyAVolumeAboveZeroIsSent) {
  const struct {
    const char* typed;
    std::optional<double> volume;  // none: not a volume
    // Blank and invalid are separate outcomes: spaces alone count as nothing typed, while 0, -3
    // and text are typed but refused. 1e999 is too large for a double and is refused too, not read
    // as infinity.
    bool blank;
  } cases[] = {{"12,5", 12.5, false},        {" 8 ", 8, false},
               {"", std::nullopt, true},     {"  ", std::nullopt, true},
               {"abc", std::nullopt, false}, {"-3", std::nullopt, false},
               {"0", std::nullopt, false},   {"1e999", std::nullopt, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const app::ClientPumpVolume volume = app::clientPumpVolume(c.typed);
    EXPECT_EQ(std::holds_alternative<app::ClientPumpVolumeBlank>(volume), c.blank);
    if (c.volume)
      EXPECT_EQ(std::get<double>(volume), *c.volume);
    else if (!c.blank)
      EXPECT_TRUE(std::holds_alternative<app::ClientPumpVolumeInvalid>(volume));
  }
  app::ClientPumpRequest request;
  request.date = "2025-03-07";
  request.startAt = Glib::DateTime::create_utc(2025, 3, 7, 7, 0, 0);
  // The text comparison also fixes the order of the keys. The hours go out as 4.0 although the
  // test never sets them, and the fields left unset are absent, not null.
  EXPECT_EQ(request.body().dump(), R"({"date":"2025-03-07","startAt":"2025-03-07T07:00:00.000Z","hours":4.0})");
  request.constructionSiteId = "s1";
  request.boomMeters = 42;
  request.volumeM3 = 12.5;
  request.notes = "  Accès par le nord ";
  EXPECT_EQ(request.body().dump(),
            R"({"date":"2025-03-07","startAt":"2025-03-07T07:00:00.000Z","hours":4.0,"constructionSiteId":"s1",)"
            R"("boomMeters":42,"volumeM3":12.5,"notes":"Accès par le nord"})");
}

TEST(ClientPumps, TheRentalNotesAndTheNoteToShare) {
  shared_data::DataRig rig;
  rig.withoutStore();
  rig.server.on("GET", "/api/v1/client/rental-notes",
                testsupport::LoopbackServer::sequence(
                    {LoopbackReply::json(200, R"({"notes": [{"id": "n1", "number": "B-12"}, 3]})"),
                     LoopbackReply::json(200, R"({"notes": [], "totals": "1500"})")}));
  // The slash in the id "n/1" has to reach the server as %2F; unescaped, it would split the id
  // into two path segments.
  rig.server.on("GET", "/api/v1/client/rental-notes/n%2F1", LoopbackReply::json(200, R"({"plant": {"name": "Est"}})"));
  rig.server.on("GET", "/api/v1/client/rental-notes/n2",
                LoopbackReply::json(200, R"({"note": {"id": "n2", "number": "B-12"}, "plant": null})"));
  const app::RentalNoteList list = rig.settled(app::clientRentalNotesProvider);
  // The stray 3 in the array is skipped, and the valid note beside it is kept.
  ASSERT_EQ(list.notes.size(), 1u);
  EXPECT_EQ(list.amountTtc, 0);
  // Dropping the held value makes the next read ask the server again and get the second answer,
  // where a string in place of "totals" fails the whole list.
  rig.container().invalidate(app::clientRentalNotesProvider);
  EXPECT_TRUE(rig.failureOf(app::clientRentalNotesProvider));
  auto api = rig.container().read(app::clientApiProvider);
  // Without its note there is nothing to print: no blank note is shared.
  EXPECT_THROW(rig.run(api->rentalNote("n/1")), fw::FormatError);
  // A null plant is accepted; the note itself is the part that must be there.
  EXPECT_EQ(rig.run(api->rentalNote("n2")).note.number, "B-12");
}
