// The driver file's incidents and availability sections under Xvfb against a loopback
// server: cards and badges, the verification buttons by right and status, the version in
// the body, paging to an empty page, the add forms' fields and bodies, and the reload
// after every write, a failed one too.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/fleet/driver_file_screen_rig.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_row_card.h"
#include "features/fleet/driver_availability_tab.h"
#include "features/fleet/driver_incidents_tab.h"
#include "features/fleet/fleet_tone.h"

using drivertest::DriverScreenRig;
using fw::Json;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

namespace {

// "drivers.update" is the right that brings the add buttons and the verification buttons; a reader
// sees the same cards without them.
const std::vector<std::string> kEditor = {"drivers.read", "drivers.update"};
const std::vector<std::string> kReader = {"drivers.read"};

// A driver file in Algiers time, its record answered; the tab of `tab` shown once the
// card named `waitFor` is.
class TabsRig : public DriverScreenRig {
 public:
  // The zone is fixed so that the times expected below do not depend on the machine: Algiers is
  // one hour ahead of UTC all year. The empty tail given to answer stands for the driver's own
  // record, which the page needs before its tabs.
  explicit TabsRig(std::vector<std::string> rights) : DriverScreenRig(std::move(rights)) {
    h.extraOverrides.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    answer("", 200, R"({"driver": {"id": "d1", "name": "Karim"}})");
  }
  // Opens the file, switches to the tab and waits for the widget named by `shown`. It returns
  // false when the tab's button or that widget does not appear in time, so callers assert on it.
  // Overrides and server answers have to be set before the call, because open starts the loading.
  bool showTab(const std::string& tab, const std::string& shown) {
    open();
    const std::string name = "driver-file-tab-" + tab;
    if (!waitFor([&] { return findAs<Gtk::ToggleButton>(name) != nullptr; })) return false;
    findAs<Gtk::ToggleButton>(name)->set_active(true);
    ui_test::pumpPending();
    return waitShown(shown);
  }
  app::FleetRowCard* card(const std::string& name) { return findAs<app::FleetRowCard>(name); }
  // The detail lines of a card from top to bottom. The card is used without a check, so it must be
  // on the screen already.
  std::vector<std::string> lines(const std::string& name) {
    std::vector<std::string> texts;
    for (auto* label : card(name)->detailLabels()) texts.push_back(label->get_text());
    return texts;
  }
  // Gives nullptr when no form opens in time; the callers assert before they use it. The pointer
  // is of no use once the form has closed.
  app::FleetFormSheet* sheet() {
    if (!waitFor([&] { return find("fleet-form-sheet") != nullptr; })) return nullptr;
    return findAs<app::FleetFormSheet>("fleet-form-sheet");
  }
  // Counts the requests to one path under driver d1, whatever their query, so page 1 and page 2 of
  // a list both count.
  std::size_t gets(const std::string& tail) { return sent("GET", "/api/v1/drivers/d1" + tail).size(); }
};

// The rows of one page as the server sends them.
std::string pageOf(const char* member, int from, int count) {
  Json rows = Json::array();
  // The ids run on from `from`: a start of 1 and a count of 50 give "r1" to "r50".
  for (int i = from; i < from + count; ++i) rows.push_back(Json{{"id", "r" + std::to_string(i)}, {"status", "leave"}});
  return Json{{member, rows}}.dump();
}

// The Unicode marks that open and close a left-to-right isolate. They are put around a date so
// that its digits keep their order inside right-to-left text, and they belong to the label's text,
// so a comparison must include them.
const std::string kLtr = "\u2066";
const std::string kPop = "\u2069";

}  // namespace

// Incident a has the least data, b the most, and c holds values the application does not know. The
// same answer is shown to an editor and a reader, who differ in the buttons alone.
TEST(DriverIncidentsTab, CardsBadgesAndVerificationByRight) {
  const std::string incidents = R"({"incidents": [
      {"id": "a", "incidentType": "Late start", "occurredAt": "2026-03-01T00:00:00.000Z", "version": 2},
      {"id": "b", "incidentType": "Speeding", "severity": "critical", "verificationStatus": "confirmed",
       "vehicle": {"name": "Mixer 3", "plate": "123-45"}, "description": "A1 motorway"},
      {"id": "c", "incidentType": "Odd", "severity": "whatever", "verificationStatus": "later", "occurredAt": ""}]})";
  for (const auto& rights : {kEditor, kReader}) {
    const bool editor = rights == kEditor;
    SCOPED_TRACE(editor ? "editor" : "reader");
    TabsRig rig(rights);
    rig.answer("/incidents", 200, incidents);
    // The last card of the answer is awaited, so that the cards before it can be read without
    // further waiting.
    ASSERT_TRUE(rig.showTab("dfTabIncidents", "df-incident-c"));
    EXPECT_EQ(rig.shows("df-incidents-add"), editor);

    app::FleetRowCard* a = rig.card("df-incident-a");
    EXPECT_EQ(std::string(a->titleLabel().get_text()), "Late start");
    ASSERT_TRUE(a->badge());
    EXPECT_EQ(std::string(a->badge()->get_text()), "Medium");  // no severity: medium, amber
    // Midnight UTC is one in the morning in Algiers.
    EXPECT_EQ(rig.lines("df-incident-a"),
              (std::vector<std::string>{kLtr + "2026-03-01 01:00" + kPop, "Awaiting review"}));
    // The missing verificationStatus counts as unverified, so the buttons depend on the right
    // alone.
    EXPECT_EQ(rig.shows("df-incident-a-confirm"), editor);
    EXPECT_EQ(rig.shows("df-incident-a-dismiss"), editor);

    EXPECT_EQ(std::string(rig.card("df-incident-b")->badge()->get_text()), "Critical");
    // The order of the lines is time, vehicle, description, status. A missing time is shown as a
    // dash, whereas a missing vehicle or description takes no line, as on card a.
    EXPECT_EQ(rig.lines("df-incident-b"),
              (std::vector<std::string>{"—", "Mixer 3 · 123-45", "A1 motorway", "Confirmed"}));
    EXPECT_EQ(rig.find("df-incident-b-confirm"), nullptr);  // only an unverified one is reviewed

    // A severity that is given but unknown is not treated like a missing one, which reads as
    // medium.
    EXPECT_EQ(std::string(rig.card("df-incident-c")->badge()->get_text()), "Not available");
    EXPECT_EQ(rig.lines("df-incident-c").back(), "Awaiting review");  // an unknown status reads as unverified
    EXPECT_EQ(rig.find("df-incident-c-confirm"), nullptr);            // but is not exactly "unverified"
  }
}

// A severity is matched exactly, case included: "CRITICAL" is unknown. On the badge high is red
// and a missing severity amber, while low and the unknown "severe" both keep the card's default
// colour.
TEST(DriverIncidentsTab, TheBadgeColourFollowsTheSeverity) {
  EXPECT_EQ(app::severityKey("info"), "dfSevInfo");
  EXPECT_EQ(app::severityKey("CRITICAL"), "unknownValue");
  TabsRig rig(kReader);
  rig.answer("/incidents", 200, R"({"incidents": [{"id": "h", "severity": "high"}, {"id": "m"},
      {"id": "l", "severity": "low"}, {"id": "x", "severity": "severe"}]})");
  ASSERT_TRUE(rig.showTab("dfTabIncidents", "df-incident-x"));
  // Reads the colour GTK has worked out for the label, so a style that is set but not applied
  // would be noticed. Both sides go through Gdk::RGBA, which gives them the same notation.
  auto colourOf = [&](const std::string& name) {
    return rig.card(name)->badge()->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL).to_string();
  };
  const auto css = [](fw::ui::Color c) { return Gdk::RGBA(c.css()).to_string(); };
  EXPECT_EQ(colourOf("df-incident-h"), css(app::toneColour(app::FleetTone::red, true)));
  EXPECT_EQ(colourOf("df-incident-m"), css(app::toneColour(app::FleetTone::amber, true)));
  EXPECT_EQ(colourOf("df-incident-l"), css(app::FleetRowCard::kDefaultBadge));
  EXPECT_EQ(colourOf("df-incident-x"), css(app::FleetRowCard::kDefaultBadge));
}

TEST(DriverIncidentsTab, AVerificationSendsTheKnownVersionAndReloadsWhateverItsOutcome) {
  struct Case {
    const char* name;
    const char* incident;
    const char* button;
    int status;
    const char* body;
    const char* snack;
  };
  // The version is sent as a whole number, so 2.7 goes out as 2. The text "2" is not a number and
  // counts as no version: the key is then left out of the body instead of being sent as null or 0.
  const Case cases[] = {
      {"confirmed at version 2", R"({"id": "a", "version": 2.7})", "df-incident-a-confirm", 200,
       R"({"verificationStatus":"confirmed","expectedVersion":2})", "Saved."},
      {"dismissed without a version", R"({"id": "a", "version": "2"})", "df-incident-a-dismiss", 200,
       R"({"verificationStatus":"dismissed"})", "Saved."},
      {"refused", R"({"id": "a"})", "df-incident-a-confirm", 409, R"({"verificationStatus":"confirmed"})",
       "Changed meanwhile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TabsRig rig(kEditor);
    rig.answer("/incidents", 200, std::string(R"({"incidents": [)") + c.incident + "]}");
    // The same message is in each answer, but it reaches the user just with the 409; a success
    // says "Saved." whatever its body holds.
    rig.h.server.on("PATCH", "/api/v1/drivers/d1/incidents/a",
                    LoopbackReply::json(c.status, R"({"message": "Changed meanwhile"})"));
    ASSERT_TRUE(rig.showTab("dfTabIncidents", c.button));
    // Counted before the press, so that the load which first filled the tab is not taken for the
    // reload.
    const std::size_t before = rig.gets("/incidents");
    ASSERT_TRUE(rig.press(c.button));
    ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == c.snack; })) << rig.host.snackBars().text();
    ASSERT_TRUE(rig.waitFor([&] { return rig.gets("/incidents") > before; }));
    const auto patches = rig.sent("PATCH", "/api/v1/drivers/d1/incidents/a");
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0].body, c.body);
    EXPECT_EQ(patches[0].header("If-Match"), std::nullopt);
    EXPECT_EQ(patches[0].rawQuery, "");
    // The card has to come back after the reload, also when the change was refused.
    ASSERT_TRUE(rig.waitShown("df-incident-a"));
  }
}

// The vehicle field needs a list that has loaded and is not empty. An empty or a failed one takes
// the field away but leaves the rest of the form usable, and the incident can still be sent.
TEST(DriverIncidentsTab, TheFormOffersVehiclesOnlyFromALoadedList) {
  struct Case {
    const char* name;
    bool withVehicles;
    bool failVehicles;
    bool vehicleField;
  };
  const Case cases[] = {
      {"a loaded list", true, false, true},
      {"an empty list", false, false, false},
      {"a failed list", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TabsRig rig(kEditor);
    if (c.withVehicles) {
      app::ApiVehicle v;
      v.id = "v1";
      v.name = "Mixer 3";
      v.plate = "123-45";
      rig.vehicles = {v};
    }
    rig.failVehicles = c.failVehicles;
    rig.answer("/incidents", 200, R"({"incidents": []})");
    rig.h.server.on("POST", "/api/v1/drivers/d1/incidents", LoopbackReply::json(201, "{}"));
    ASSERT_TRUE(rig.showTab("dfTabIncidents", "df-incidents-add"));
    // The tab's own empty line: another section of the file may show a line of its own.
    ASSERT_TRUE(rig.waitFor([&] {
      auto* tab = rig.find("df-incidents-tab");
      auto* line = tab ? fw::ui::findWidgetAs<Gtk::Label>(*tab, "live-empty-message") : nullptr;
      return line && line->get_text() == "No incident recorded.";
    }));
    // The incidents' own line says nothing about the vehicles, which come from another provider.
    // These rounds let that list settle before the form is built from it.
    for (int i = 0; i < 5; ++i) ui_test::pumpPending();
    ASSERT_TRUE(rig.press("df-incidents-add"));
    app::FleetFormSheet* sheet = rig.sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->input("vehicle") != nullptr, c.vehicleField);
    // The form starts at the severity that a card without one shows.
    EXPECT_EQ(sheet->input("severity")->chosen(), std::optional<std::string>("medium"));
    const auto& severities = sheet->input("severity")->field().choices;
    ASSERT_EQ(severities.size(), 5u);
    EXPECT_EQ(severities[4], (std::pair<std::string, std::string>{"critical", "Critical"}));
    // The type is trimmed to "Late start". The description is blanks alone and is left out of the
    // body.
    sheet->input("type")->setText("  Late start ");
    sheet->input("description")->setText("   ");
    // The day goes out as midnight UTC of the day picked, 2026-03-09T00:00:00.000Z. It is not
    // moved by the organisation's zone: midnight in Algiers would have been 23:00 UTC on the 8th.
    sheet->input("occurredAt")->pickDay(Glib::Date(9, Glib::Date::MARCH, 2026));
    if (c.vehicleField) {
      EXPECT_EQ(sheet->input("vehicle")->field().choices,
                (std::vector<std::pair<std::string, std::string>>{{"v1", "Mixer 3 · 123-45"}}));
    }
    const std::size_t before = rig.gets("/incidents");
    sheet->submit();
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-form-sheet") == nullptr; }));
    const auto posts = rig.sent("POST", "/api/v1/drivers/d1/incidents");
    ASSERT_EQ(posts.size(), 1u);
    // No vehicle was chosen, so the body is the same whether or not the field was offered. The
    // source is added by the application, not by a field set here.
    EXPECT_EQ(posts[0].body,
              R"({"incidentType":"Late start","severity":"medium","occurredAt":"2026-03-09T00:00:00.000Z",)"
              R"("source":"manager"})");
    ASSERT_TRUE(rig.waitFor([&] { return rig.gets("/incidents") > before; }));
  }
}

TEST(DriverAvailabilityTab, PeriodsPagesAndTheForm) {
  TabsRig rig(kEditor);
  // The answer depends on the page asked for. A request without a page reads as "?" and gets the
  // empty answer, so the cards would not appear.
  rig.h.server.on("GET", "/api/v1/drivers/d1/availability", [](const RecordedRequest& r) {
    const std::string page = r.queryValue("page").value_or("?");
    if (page == "1") {
      // Fifty rows equal the limit the tab asks for, which makes the page a full one. The first
      // two are replaced by rows with details but keep their ids, so the cards are still named r1
      // to r50.
      Json rows = Json::parse(pageOf("availability", 1, 50))["availability"];
      rows[0] = Json{{"id", "r1"}, {"status", "leave"}, {"startsAt", "2026-01-01T00:00:00.000Z"}, {"reason", "Hajj"}};
      rows[1] = Json{{"id", "r2"}, {"status", "sabbatical"}, {"startsAt", ""}, {"endsAt", "2026-02-01T12:00:00Z"}};
      return LoopbackReply::json(200, Json{{"availability", rows}}.dump());
    }
    return LoopbackReply::json(200, R"({"availability": []})");
  });
  rig.h.server.on("POST", "/api/v1/drivers/d1/availability", LoopbackReply::json(201, "{}"));
  ASSERT_TRUE(rig.showTab("dfTabAvailability", "df-period-r50"));
  EXPECT_EQ(std::string(rig.card("df-period-r1")->titleLabel().get_text()), "On leave");
  EXPECT_EQ(rig.card("df-period-r1")->badge(), nullptr);
  // A period without an end closes with "…". The start, midnight UTC, is shown as 01:00 in
  // Algiers.
  EXPECT_EQ(rig.lines("df-period-r1"), (std::vector<std::string>{kLtr + "2026-01-01 01:00" + kPop + " → …", "Hajj"}));
  // An unknown status gets a general title, and a period without a start opens with a dash. The
  // end at 12:00 UTC reads 13:00.
  EXPECT_EQ(std::string(rig.card("df-period-r2")->titleLabel().get_text()), "Not available");
  EXPECT_EQ(rig.lines("df-period-r2"), (std::vector<std::string>{"— → " + kLtr + "2026-02-01 13:00" + kPop}));

  // A full page offers one more; an empty one ends the list.
  ASSERT_TRUE(rig.waitShown("load-more"));
  ASSERT_TRUE(rig.press("load-more"));
  // Page 2 is empty, so the whole row of the button goes, while the fifty cards already loaded
  // stay.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("load-more-row") == nullptr; }));
  EXPECT_TRUE(rig.shows("df-period-r50"));
  const auto asked = rig.sent("GET", "/api/v1/drivers/d1/availability");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].rawQuery, "page=2&limit=50");

  // The form: blanks stay out, no start is sent, and the list reloads from page 1.
  ASSERT_TRUE(rig.press("df-availability-add"));
  app::FleetFormSheet* sheet = rig.sheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->input("status")->chosen(), std::optional<std::string>("available"));
  // A line break counts as blank too, so no reason is sent.
  sheet->input("reason")->setText(" \n ");
  sheet->submit();
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-form-sheet") == nullptr; }));
  const auto posts = rig.sent("POST", "/api/v1/drivers/d1/availability");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body, R"({"status":"available"})");
  // The third request is the reload after the save; the first two were the pages.
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/drivers/d1/availability").size() == 3u; }));
  EXPECT_EQ(rig.sent("GET", "/api/v1/drivers/d1/availability")[2].rawQuery, "page=1&limit=50");
  ASSERT_TRUE(rig.waitShown("load-more"));  // page 1 alone again
}

// The two failures lead to different ends. A 500 may pass, so it offers a retry; a 403 is a matter
// of rights, so the section shows the locked state.
TEST(DriverAvailabilityTab, ARefusedFirstPageLocksAndAFailedOneRetries) {
  TabsRig rig(kReader);
  // The first load gets the 500 and the retry the 403.
  rig.h.server.on("GET", "/api/v1/drivers/d1/availability",
                  LoopbackServer::sequence({LoopbackReply::json(500, "{}"), LoopbackReply::json(403, "{}")}));
  ASSERT_TRUE(rig.showTab("dfTabAvailability", "df-availability-tab"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.gets("/availability") == 1u; }));
  // The reader lacks "drivers.update", so the add button is missing whatever the list did.
  EXPECT_FALSE(rig.shows("df-availability-add"));
  // The licences' section, built first, fails too: the retry is the availability's own.
  Gtk::Widget* tab = rig.find("df-availability-tab");
  ASSERT_TRUE(tab);
  ASSERT_TRUE(rig.waitFor([&] { return fw::ui::findWidget(*tab, "live-error-action") != nullptr; }));
  auto* retry = fw::ui::findWidgetAs<Gtk::Button>(*tab, "live-error-action");
  ASSERT_TRUE(retry);
  retry->clicked();
  ASSERT_TRUE(rig.waitFor([&] { return fw::ui::findWidget(*tab, "role-locked") != nullptr; }));
  // Two requests in all: the first load and the one the retry button caused.
  EXPECT_EQ(rig.gets("/availability"), 2u);
}
