// The trip purpose card under Xvfb over a scripted backend: its seven days, the label of
// the chosen day, what a change sends and what a failure shows.
#include <gtest/gtest.h>

#include <ui/dropdown.h>
#include <ui/segmented_choice.h>

#include <nlohmann/json.hpp>

#include "features/trips/trip_label_card.h"
#include "trips_rig.h"

using namespace tripstest;
using fw::Json;

namespace {

// Tests the trip purpose card through its widgets: the week it offers, the label it finds for a
// day, and the PUT or DELETE that a click sends. A test scripts the label list with answer(),
// opens the card for vehicle v1, picks a day and then compares the recorded writes and the message
// that appears. The scripted list is fixed, so a successful write does not change what a reload
// returns. Replies must be routed before open(), which starts the first read.
const char* kLabelsPath = "/api/v1/trip-labels";

struct LabelRig : TripsRig {
  // The second right decides which view appears: with it the card has the purpose control, without
  // it a read-only text.
  explicit LabelRig(std::vector<std::string> rights = {"gps.history.read", "gps.history.manage"},
                    std::string language = "en", std::string zone = "Africa/Algiers")
      : TripsRig(std::move(rights), std::move(language), std::move(zone)) {}
  void answer(Json labels) {
    h.server.on("GET", kLabelsPath, LoopbackReply::json(200, Json{{"labels", labels}}.dump()));
  }
  app::TripLabelCard& open() { return show(*Gtk::make_managed<app::TripLabelCard>(container(), "v1")); }
  // The dropdown's values are the day indices as text, 0 for today and 6 for the oldest day.
  void chooseDay(int index) {
    findAs<fw::ui::Dropdown>("trip-label-day")->setSelected(std::to_string(index));
    ui_test::pumpPending();
  }
  // Reads an entry by making it active for a moment. In GTK that emits the change signal, so the
  // card reacts as if the day were chosen, and the former row is put back to leave the choice as
  // it was.
  std::string dayItem(int index) {
    auto& combo = findAs<fw::ui::Dropdown>("trip-label-day")->combo();
    const int was = combo.get_active_row_number();
    combo.set_active(index);
    const std::string text = combo.get_active_text();
    combo.set_active(was);
    return text;
  }
  fw::ui::SegmentedChoice* purpose() { return findAs<fw::ui::SegmentedChoice>("trip-label-purpose"); }
  std::vector<RecordedRequest> writes() const {
    // Collects whatever is not a GET, so an unexpected write with another method is noticed as
    // well.
    std::vector<RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.method != "GET") found.push_back(r);
    return found;
  }
  bool snackShows(const std::string& text) {
    // Checks visibility along with the text, so wording left from a dismissed message does not
    // count.
    return waitFor([&] { return host.snackBars().showing() && host.snackBars().text() == text; });
  }
};

Json labelOf(const char* id, const char* day, const char* purpose, const char* vehicle = "v1") {
  return Json{{"id", id}, {"vehicleId", vehicle}, {"day", day}, {"purpose", purpose}, {"notes", "n"}};
}

}  // namespace

TEST(TripLabelCard, SevenDaysFromTheOrganisationsTodayAndTheirQuery) {
  LabelRig rig;
  rig.answer(Json::array());
  auto& card = rig.open();
  ASSERT_TRUE(rig.waitShown("trip-label-purpose"));
  // Opened on the 1st: from index 2 the days of the month before, by their dates.
  const std::vector<std::string> items = {"Today",      "Yesterday",  "Wed 29 Apr", "Tue 28 Apr",
                                          "Mon 27 Apr", "Sun 26 Apr", "Sat 25 Apr"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(rig.dayItem(i), items[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(card.dayText(0), "2026-05-01");
  EXPECT_EQ(card.dayText(6), "2026-04-25");
  ASSERT_TRUE(card.query());
  // The range starts at local midnight of the oldest day: 25 April 00:00 at UTC+1 is 24 April
  // 23:00 UTC. It ends at the present moment, not at the end of today.
  EXPECT_EQ(*card.query(),
            (app::TripLabelQuery{"o1", "v1", "2026-04-24T23:00:00.000Z", "2026-05-01T10:00:00.000Z"}));
  // Still one request after the loop above went through the seven days, as the whole week comes in
  // one read.
  ASSERT_EQ(rig.requestsTo(kLabelsPath), 1u);
  EXPECT_EQ(rig.h.server.requests()[0].rawQuery,
            "orgId=o1&vehicleId=v1&from=2026-04-24T23%3A00%3A00.000Z&to=2026-05-01T10%3A00%3A00.000Z");
}

TEST(TripLabelCard, DayNamesInFrenchAndArabicWithAsciiDigits) {
  struct Case {
    const char* language;
    std::vector<std::string> items;
  };
  for (const Case& c : {Case{"fr", {"Aujourd’hui", "Hier", "mer. 29 avr.", "mar. 28 avr."}},
                        Case{"ar", {"اليوم", "أمس", "الأربعاء 29 أبريل", "الثلاثاء 28 أبريل"}}}) {
    SCOPED_TRACE(c.language);
    // Without the right to manage, the card is ready when its read-only text appears, so the test
    // waits for that widget.
    LabelRig rig({"gps.history.read"}, c.language);
    rig.answer(Json::array());
    rig.open();
    ASSERT_TRUE(rig.waitShown("trip-label-readonly"));
    for (std::size_t i = 0; i < c.items.size(); ++i) EXPECT_EQ(rig.dayItem(static_cast<int>(i)), c.items[i]);
  }
}

TEST(TripLabelCard, ADayMatchesByItsFirstTenCharactersAndTheLastLabelCounts) {
  struct Case {
    int day;
    std::string readOnly;
  };
  LabelRig rig({"gps.history.read"});
  // Both l1 and l2 fall on 1 May and the later entry wins, giving Business. l3 belongs to another
  // vehicle, "2026-4-29" does not equal "2026-04-29" in its first ten characters, and "other" is
  // not a known purpose, so the remaining days read Unlabelled.
  rig.answer(Json::array({labelOf("l1", "2026-05-01T11:00:00.000Z", "personal"),
                          labelOf("l2", "2026-05-01", "business"), labelOf("l3", "2026-04-30", "personal", "v2"),
                          labelOf("l4", "2026-4-29", "business"), labelOf("l5", "2026-04-28", "other")}));
  rig.open();
  for (const Case& c : {Case{0, "Business"}, Case{1, "Unlabelled"}, Case{2, "Unlabelled"}, Case{3, "Unlabelled"}}) {
    SCOPED_TRACE(c.day);
    rig.chooseDay(c.day);
    ASSERT_TRUE(rig.waitFor([&] { return rig.textOf("trip-label-readonly") == c.readOnly; }));
  }
  EXPECT_FALSE(rig.find("trip-label-purpose"));
}

TEST(TripLabelCard, TheChosenSegmentFollowsTheLabelAndAgainSendsNothing) {
  LabelRig rig;
  rig.answer(Json::array({labelOf("l1", "2026-05-01T11:00:00.000Z", "business")}));
  rig.open();
  ASSERT_TRUE(rig.waitShown("trip-label-purpose"));
  EXPECT_EQ(rig.purpose()->selected(), 0);
  // Emits the signal directly with the segment already chosen, which must not write the same label
  // again.
  rig.purpose()->signalSelected().emit(0);
  ui_test::pumpPending();
  EXPECT_TRUE(rig.writes().empty());
  rig.chooseDay(1);
  ASSERT_TRUE(rig.waitShown("trip-label-purpose"));
  EXPECT_EQ(rig.purpose()->selected(), 2);
  // The same for a day without a label: choosing Unlabelled has nothing to delete, so no request
  // goes out.
  rig.purpose()->signalSelected().emit(2);
  ui_test::pumpPending();
  EXPECT_TRUE(rig.writes().empty());
}

TEST(TripLabelCard, UnlabelledDeletesTheDaysLabelAndTheListReloads) {
  LabelRig rig;
  // The slash in the id has to be encoded, or the path would gain a segment and miss the route
  // below.
  rig.answer(Json::array({labelOf("l/1", "2026-05-01", "business")}));
  rig.h.server.on("DELETE", "/api/v1/trip-labels/l%2F1", LoopbackReply::json(204, ""));
  rig.open();
  ASSERT_TRUE(rig.waitShown("trip-label-none"));
  rig.findAs<Gtk::RadioButton>("trip-label-none")->clicked();
  ASSERT_TRUE(rig.snackShows("Trip purpose saved."));
  ASSERT_EQ(rig.writes().size(), 1u);
  EXPECT_EQ(rig.writes()[0].method, "DELETE");
  EXPECT_EQ(rig.writes()[0].path, "/api/v1/trip-labels/l%2F1");
  // The reload follows the write and may arrive after the message, so the second read is awaited.
  EXPECT_TRUE(rig.waitFor([&] { return rig.requestsTo(kLabelsPath) == 2u; }));
}

TEST(TripLabelCard, APutSendsTheMiddleOfTheDayInTheOrganisationsZone) {
  struct Case {
    const char* zone;
    int day;
    std::string sent;
  };
  // Noon local time is sent. In Algiers, at UTC+1, that is 11:00 UTC; in New York, at UTC-4 on
  // these dates, it is 16:00. At the rig's 10:00 UTC it is 06:00 in New York, so index 0 is 1 May
  // there too.
  for (const Case& c : {Case{"Africa/Algiers", 1, "2026-04-30T11:00:00.000Z"},
                        Case{"America/New_York", 1, "2026-04-30T16:00:00.000Z"},
                        Case{"America/New_York", 0, "2026-05-01T16:00:00.000Z"}}) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.day));
    LabelRig rig({"gps.history.read", "gps.history.manage"}, "en", c.zone);
    rig.answer(Json::array());
    rig.h.server.on("PUT", kLabelsPath, LoopbackReply::json(200, R"({"label": {"id": "l9"}})"));
    rig.open();
    rig.chooseDay(c.day);
    ASSERT_TRUE(rig.waitShown("trip-label-business"));
    rig.findAs<Gtk::RadioButton>("trip-label-business")->clicked();
    ASSERT_TRUE(rig.snackShows("Trip purpose saved."));
    ASSERT_EQ(rig.writes().size(), 1u);
    // Compares the whole body, so an additional field would fail the test just as a missing one
    // would.
    EXPECT_EQ(Json::parse(rig.writes()[0].body),
              (Json{{"orgId", "o1"}, {"vehicleId", "v1"}, {"day", c.sent}, {"purpose", "business"}}));
  }
}

TEST(TripLabelCard, AFailedWriteSaysWhyAndKeepsTheList) {
  struct Case {
    LoopbackReply reply;
    std::string snack;
  };
  // A 403 gets its own wording, while the 500 falls to the general message. The server's "no" is
  // not displayed.
  for (const Case& c : {Case{LoopbackReply::json(403, R"({"message": "no"})"), "This is not part of your role."},
                        Case{LoopbackReply::json(500, "{}"), "The trip purpose could not be saved."}}) {
    SCOPED_TRACE(c.snack);
    LabelRig rig;
    rig.answer(Json::array());
    rig.h.server.on("PUT", kLabelsPath, c.reply);
    auto& card = rig.open();
    ASSERT_TRUE(rig.waitShown("trip-label-personal"));
    rig.findAs<Gtk::RadioButton>("trip-label-personal")->clicked();
    ASSERT_TRUE(rig.snackShows(c.snack));
    // After a failure the card must be usable again: not busy, its control sensitive, and the list
    // not read a second time.
    EXPECT_FALSE(card.busy());
    EXPECT_EQ(rig.requestsTo(kLabelsPath), 1u);
    EXPECT_TRUE(rig.purpose()->is_sensitive());
  }
}

TEST(TripLabelCard, AFailedListShowsWhyInPlaceOfTheChoice) {
  struct Case {
    int status;
    std::string text;
  };
  for (const Case& c : {Case{403, "This is not part of your role."},
                        Case{500, "Could not load live data. Check connection and retry."}}) {
    SCOPED_TRACE(c.status);
    LabelRig rig;
    rig.h.server.on("GET", kLabelsPath, LoopbackReply::json(c.status, "{}"));
    rig.open();
    ASSERT_TRUE(rig.waitShown("trip-label-failed"));
    EXPECT_EQ(rig.textOf("trip-label-failed"), c.text);
    // The failure text replaces the purpose control, but the day dropdown stays.
    EXPECT_FALSE(rig.find("trip-label-purpose"));
    EXPECT_TRUE(rig.find("trip-label-day"));
  }
}
