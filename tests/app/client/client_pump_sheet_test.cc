// The pump request under Xvfb over a loopback backend: the default request, a typed
// volume and note, a volume that is no number above 0, and failures that leave the form
// usable with the server's word or the fallback.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <ui/modal_layer.h>

#include <nlohmann/json.hpp>

#include "base/time/org_time.h"
#include "client_rig.h"
#include "components/modal_closed.h"
#include "data/client/client_request_rules.h"
#include "features/client/client_pump_entry.h"
#include "features/client/client_pump_request_sheet.h"

using namespace clienttest;
using fw::Json;

namespace {

const char* kBookings = "/api/v1/client/pump-bookings";

// Answers the two lists that are the same in every test, sites and rental notes, with empty ones.
// Each test registers the bookings itself, since those answers are what differs.
struct PumpRig : ClientRig {
  PumpRig() {
    h.server.on("GET", "/api/v1/client/sites", LoopbackReply::json(200, R"({"sites": []})"));
    h.server.on("GET", "/api/v1/client/rental-notes", LoopbackReply::json(200, R"({"notes": []})"));
  }
  // Returns void because the fatal ASSERT macros need it. A failure here leaves only this
  // function, and the test body goes on.
  void open() {
    show(*Gtk::make_managed<app::ClientPumpEntry>(container(), "Africa/Algiers"));
    ASSERT_TRUE(press("client-request-pump"));
    ASSERT_TRUE(waitShown("client-pump-send"));
  }
  void closeSheet() {
    // Both lookups may find nothing, when the sheet was never opened or has already closed, and
    // then only the pending work is run.
    if (auto* sheet = findAs<app::ClientPumpRequestSheet>("client-pump-sheet"))
      if (auto* layer = app::enclosingModal(*sheet)) layer->close();
    ui_test::pumpPending();
  }
  // A derived destructor runs before its base's, so the sheet is closed while the rest of the rig
  // still exists. This also holds when a failed ASSERT leaves the test early.
  ~PumpRig() { closeSheet(); }
  std::string tomorrow() const {
    // Today is taken in the organization's zone: at 23:30 UTC it is already the next day in
    // Algiers. Adding the day to sys_days carries over month ends, so 31 January gives 1 February.
    const auto day = std::chrono::year_month_day(
        std::chrono::sys_days(app::orgToday("Africa/Algiers", Glib::DateTime::create_now_utc())) +
        std::chrono::days(1));
    return app::clientYmd(day);
  }
};

}  // namespace

TEST(ClientPumpSheet, TheDefaultRequestAndItsBookingAfterwards) {
  PumpRig rig;
  // The first list answers the opening and the second the reload after sending, so b1 can only
  // appear if the list is read again.
  rig.h.server.on("GET", kBookings,
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::json(200, R"({"bookings": []})"),
                       LoopbackReply::json(200, R"({"bookings": [{"id": "b1", "date": "2025-03-07"},
                                                                 {"id": "b2", "status": "done"}]})")}));
  rig.h.server.on("POST", kBookings, LoopbackReply::json(201, "{}"));
  rig.open();
  ASSERT_TRUE(rig.press("client-pump-send"));
  ASSERT_TRUE(rig.waitSnack("Sent — the planner will approve it"));
  const auto sent = rig.sent("POST", kBookings);
  ASSERT_EQ(sent.size(), 1u);
  const std::string day = rig.tomorrow();
  // The date is cut from its YYYY-MM-DD form, year at 0, month at 5 and day at 8. The default
  // start is 8:00 local time, which is 07:00 UTC in Algiers.
  const Glib::DateTime start = app::orgLocalToUtc(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)),
                                                  std::stoi(day.substr(8, 2)), 8, 0, "Africa/Algiers");
  // Comparing the whole text also catches keys that should not be there, such as an empty note or
  // volume. The hours must be a floating number, since 4 and 4.0 are written differently.
  EXPECT_EQ(Json::parse(sent[0].body).dump(),
            Json({{"date", day}, {"startAt", start.format("%Y-%m-%dT%H:%M:%S.000Z").raw()}, {"hours", 4.0}}).dump());
  ASSERT_TRUE(rig.waitShown("client-pump-b1"));
  // A booking without a status counts as waiting for the planner, while b2, which is done, is not
  // listed.
  EXPECT_EQ(rig.textOf("client-pump-b1-status"), "Waiting for the planner");
  EXPECT_EQ(rig.textOf("client-pump-b1-subtitle"), "Pump not chosen yet");
  EXPECT_FALSE(rig.find("client-pump-b2"));
}

TEST(ClientPumpSheet, ATypedVolumeAndNote) {
  PumpRig rig;
  rig.h.server.on("GET", kBookings, LoopbackReply::json(200, R"({"bookings": []})"));
  rig.h.server.on("POST", kBookings, LoopbackReply::json(201, "{}"));
  rig.open();
  ASSERT_TRUE(rig.press("client-pump-more"));
  ASSERT_TRUE(rig.press("client-pump-boom-42"));
  // A decimal comma is accepted and sent as the number 12.5. The note of spaces only is treated as
  // empty, and its key is left out of the body.
  rig.type("client-pump-volume-entry", "12,5");
  rig.type("client-pump-note-entry", "   ");
  ASSERT_TRUE(rig.press("client-pump-send"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("POST", kBookings).size() == 1; }));
  const Json body = Json::parse(rig.sent("POST", kBookings)[0].body);
  EXPECT_EQ(body["hours"], 5.0);
  EXPECT_EQ(body["boomMeters"], 42);
  EXPECT_EQ(body["volumeM3"], 12.5);
  EXPECT_FALSE(body.contains("notes"));
  EXPECT_FALSE(body.contains("constructionSiteId"));
}

TEST(ClientPumpSheet, AVolumeThatIsNoNumberAboveZeroIsNotSent) {
  // The four texts fail in different ways: no number at all, a negative one, zero itself, and one
  // too large for a double.
  for (const char* typed : {"abc", "-3", "0", "1e999"}) {
    SCOPED_TRACE(typed);
    PumpRig rig;
    rig.h.server.on("GET", kBookings, LoopbackReply::json(200, R"({"bookings": []})"));
    // The server would accept the booking, so an empty request log shows that the form itself held
    // it back.
    rig.h.server.on("POST", kBookings, LoopbackReply::json(201, "{}"));
    rig.open();
    rig.type("client-pump-volume-entry", typed);
    ASSERT_TRUE(rig.press("client-pump-send"));
    ASSERT_TRUE(rig.waitShown("client-pump-message"));
    EXPECT_EQ(rig.textOf("client-pump-message"), "Write the m³ as a number above 0, or leave it empty.");
    EXPECT_TRUE(rig.sent("POST", kBookings).empty());
    // The button stays enabled, so the client can correct the volume and send again.
    EXPECT_TRUE(rig.sensitive("client-pump-send"));
  }
}

TEST(ClientPumpSheet, EveryFailureLeavesTheFormUsable) {
  const struct {
    const char* name;
    LoopbackReply reply;
    const char* message;
  } cases[] = {
      {"the server's word", LoopbackReply::json(409, R"({"message": "No pump free that day"})"),
       "No pump free that day"},
      {"no word", LoopbackReply::json(500, R"({"error": "down"})"), "Could not load. Check your connection."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PumpRig rig;
    rig.h.server.on("GET", kBookings, LoopbackReply::json(200, R"({"bookings": []})"));
    rig.h.server.on("POST", kBookings, c.reply);
    rig.open();
    ASSERT_TRUE(rig.press("client-pump-send"));
    ASSERT_TRUE(rig.waitShown("client-pump-message"));
    EXPECT_EQ(rig.textOf("client-pump-message"), c.message);
    // The message and the button need not change at the same moment, so the button is waited for.
    // The sheet must still be open, or the client's entries would be lost.
    EXPECT_TRUE(rig.waitFor([&] { return rig.sensitive("client-pump-send"); }));
    EXPECT_TRUE(rig.shows("client-pump-sheet"));
  }
}
