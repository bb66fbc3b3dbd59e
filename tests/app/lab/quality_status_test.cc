// The plant quality status under Xvfb against a loopback server: its sections in order
// from one answer, the time-limit cards at the rule's bounds, the all-clear card, the
// failure view and its retry, and the same screen in French and in Arabic.
#include <gtest/gtest.h>
#include <ui/progress_line.h>

#include <functional>

#include "app/lab/lab_rig.h"
#include "components/qc_time_limit_chip.h"
#include "features/lab/quality_status_screen.h"
#include "features/lab/time_limit_card.h"
#include "support/locale_guard.h"
#include "support/zone_guard.h"

namespace {

using labtest::Json;
using labtest::LabRig;
using labtest::LoopbackReply;

// The values are picked so that the order and the bounds show. The overdue scale e1 comes first
// here, yet the screen puts e2 above it. Trip a stands at 72 of 90 minutes, trip b at 104.4 of 90,
// and b has neither note number nor vehicle, so its title must come from the trip number.
constexpr const char* kStatus = R"({
  "generatedAt": "2026-03-31T08:00:00Z",
  "heldMixes": [{"id": "m1", "code": "B35", "name": "Pumpable", "reason": "Cement lot under test"}],
  "heldTrips": [{"id": "t9", "tripNumber": 9, "status": "loaded", "mixCode": "B30", "reason": "Slump"}],
  "timeLimits": [
    {"tripId": "a", "tripNumber": 4, "deliveryNoteNumber": "BL-4", "status": "in_transit",
     "vehicle": {"name": "Toupie 4", "plate": "123-16"}, "mixCode": "B25", "limitMinutes": 90, "elapsedMinutes": 72},
    {"tripId": "b", "tripNumber": 5, "status": "arrived", "limitMinutes": 90, "elapsedMinutes": 104.4,
     "exceeded": true}
  ],
  "calibration": {
    "overdue": [{"id": "e1", "name": "Cement scale", "nextCalibrationDue": "2026-03-28T07:30:00Z"}],
    "outOfCalibration": [{"id": "e2", "name": "Water meter", "state": "out_of_calibration"}]
  }
})";

// The names of the list's sections and cards, depth first.
void collectNames(Gtk::Widget& widget, std::vector<std::string>& names) {
  // Searching backwards from position 0 makes rfind a starts-with test. The four excluded names
  // share the "qc-limit-" prefix with the cards, so without the exclusion they would be listed as
  // if they were cards. No prefix begins another, which keeps a widget from being listed twice.
  const std::string name = widget.get_name();
  for (const char* prefix : {"qc-section-", "qc-calibration-", "qc-held-mix-", "qc-held-trip-", "qc-limit-", "qc-all-"})
    if (name.rfind(prefix, 0) == 0 && name != "qc-limit-title" && name != "qc-limit-details" &&
        name != "qc-limit-bar" && name != "qc-limit-line")
      names.push_back(name);
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (Gtk::Widget* child : container->get_children()) collectNames(*child, names);
}

// A missing list gives an empty vector, so the comparison fails with a readable difference instead
// of a null dereference.
std::vector<std::string> listNames(LabRig& rig) {
  std::vector<std::string> names;
  if (Gtk::Widget* list = rig.find("qc-status-list")) collectNames(*list, names);
  return names;
}

// Every label text under `root`, depth first.
void collectTexts(Gtk::Widget& widget, std::vector<std::string>& texts) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) texts.push_back(label->get_text().raw());
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (Gtk::Widget* child : container->get_children()) collectTexts(*child, texts);
}

// Accepts null, so the result of a failed find can be passed straight in and the expectation fails
// on an empty list.
std::vector<std::string> textsOf(Gtk::Widget* root) {
  std::vector<std::string> texts;
  if (root) collectTexts(*root, texts);
  return texts;
}

// Compares whole label texts: "Slump" alone does not match a label reading "B30 · Loaded · Slump".
bool holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(QualityStatusScreen, SectionsInOrderFromOneAnswer) {
  // Algiers is one hour ahead of UTC, so 07:30Z must read 08:30. Without the guard, a desktop
  // already on that offset would pass even if its own zone were used.
  testsupport::ZoneGuard zone("UTC");
  LabRig rig;
  rig.h.server.on("GET", "/api/v1/production/quality-status", LoopbackReply::json(200, kStatus));
  rig.show(*Gtk::make_managed<app::QualityStatusScreen>(rig.container(), *rig.router));
  ASSERT_TRUE(rig.waitShown("qc-status-list"));
  EXPECT_EQ(listNames(rig),
            (std::vector<std::string>{"qc-section-calibration", "qc-calibration-e2", "qc-calibration-e1",
                                      "qc-section-held-mixes", "qc-held-mix-m1", "qc-section-held-loads",
                                      "qc-held-trip-t9", "qc-section-time-limits", "qc-limit-a", "qc-limit-b"}));
  // The whole query is compared, so an extra parameter fails the test as much as a missing
  // organisation does.
  EXPECT_EQ(rig.sentTo("/api/v1/production/quality-status").at(0).rawQuery, "orgId=org-1");
  EXPECT_TRUE(holds(textsOf(rig.find("qc-calibration-e1")), "Calibration overdue · due 28/03 08:30"))
      << "on the organisation's clock in Algiers, not the desktop's UTC";
  EXPECT_TRUE(holds(textsOf(rig.find("qc-calibration-e2")), "Out of calibration"));
  EXPECT_TRUE(holds(textsOf(rig.find("qc-held-mix-m1")), "B35 · Pumpable"));
  EXPECT_TRUE(holds(textsOf(rig.find("qc-held-trip-t9")), "Load 9"));
  EXPECT_TRUE(holds(textsOf(rig.find("qc-held-trip-t9")), "B30 · Loaded · Slump"));

  auto* near = rig.findAs<app::TimeLimitCard>("qc-limit-a");
  auto* over = rig.findAs<app::TimeLimitCard>("qc-limit-b");
  ASSERT_TRUE(near && over);
  EXPECT_EQ(near->title(), "BL-4");
  EXPECT_EQ(near->details(), "Toupie 4 · 123-16 · B25 · On the way");
  EXPECT_EQ(near->line(), "18 min remaining");
  // 72 / 90 = 0.8, and 90 - 72 leaves the 18 minutes of the line above.
  EXPECT_DOUBLE_EQ(near->fill(), 0.8);
  auto* nearChip = fw::ui::findWidgetAs<app::QcTimeLimitChip>(*near, "qc-time-ok");
  ASSERT_TRUE(nearChip);
  // At this fill the chip still carries the name "qc-time-ok", so its colour has to be checked
  // apart from its name.
  EXPECT_EQ(nearChip->colour(), fw::ui::Color::rgb(0xD97706));
  EXPECT_EQ(over->title(), "Load 5");
  // 104.4 - 90 = 14.4, written as 14 whole minutes. The fill would be 1.16 and is held at 1.0.
  EXPECT_EQ(over->line(), "Exceeded by 14 min");
  EXPECT_DOUBLE_EQ(over->fill(), 1.0);
  EXPECT_TRUE(fw::ui::findWidget(*over, "qc-time-exceeded"));

  // The refresh button asks again.
  ASSERT_TRUE(rig.press("qc-status-refresh"));
  // The server's record still holds the first request, so the refresh shows as a count of two.
  ASSERT_TRUE(rig.waitFor([&] { return rig.sentTo("/api/v1/production/quality-status").size() == 2; }));
  ASSERT_TRUE(rig.waitShown("qc-status-list"));
}

TEST(QualityStatusScreen, ALoadIsNamedByItsNoteElseByItsTripNumberInWords) {
  // An empty note counts as no note, and with neither note nor trip number a dash stands in for
  // the number. The Arabic title wraps the digit in a left-to-right isolate (U+2066 to U+2069) to
  // keep it in place within right-to-left text.
  const struct {
    std::optional<std::string> note;
    std::optional<std::int64_t> trip;
    const char* language;
    const char* title;
  } cases[] = {
      {"BL-4", 4, "en", "BL-4"},
      {std::nullopt, 6, "en", "Load 6"},
      {std::nullopt, 6, "fr", "Chargement 6"},
      {std::nullopt, 6, "ar", "الحمولة \u20666\u2069"},
      {std::string(), 6, "en", "Load 6"},
      {std::nullopt, std::nullopt, "en", "Load —"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::loadTitle(c.note, c.trip, c.language), c.title) << c.language;
}

TEST(QualityStatusScreen, AllClearOnlyWithoutAnyTimeLimitRow) {
  struct Case {
    const char* answer;
    std::vector<std::string> names;
  };
  // The second row has no limit and no exceeded flag, only 20 elapsed minutes, and that is enough
  // to take the place of the all-clear card. An answer with no lists at all is valid and means all
  // clear.
  const std::vector<Case> cases = {
      {"{}", {"qc-all-clear"}},
      {R"({"timeLimits": [{"tripId": "a", "elapsedMinutes": 20}]})", {"qc-section-time-limits", "qc-limit-a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each case gets its own rig, so neither the route nor the widgets of the case before can
    // satisfy the wait.
    LabRig rig;
    rig.h.server.on("GET", "/api/v1/production/quality-status", LoopbackReply::json(200, c.answer));
    rig.show(*Gtk::make_managed<app::QualityStatusScreen>(rig.container(), *rig.router));
    ASSERT_TRUE(rig.waitShown("qc-status-list"));
    EXPECT_EQ(listNames(rig), c.names);
  }
}

TEST(QualityStatusScreen, AFailedLoadShowsNothingOfTheLastAnswerAndRetries) {
  LabRig rig;
  // The handler holds its own share of the flag, so the test can switch one route between failure
  // and success while the screen stays open.
  auto fail = std::make_shared<bool>(true);
  rig.h.server.on("GET", "/api/v1/production/quality-status", [fail](const labtest::RecordedRequest&) {
    return *fail ? LoopbackReply::json(500, R"({"error":"boom"})") : LoopbackReply::json(200, kStatus);
  });
  rig.show(*Gtk::make_managed<app::QualityStatusScreen>(rig.container(), *rig.router));
  ASSERT_TRUE(rig.waitShown("qc-load-failed"));
  EXPECT_FALSE(rig.find("qc-status-list"));
  // The text shown is the application's own sentence, not the "boom" of the server's answer.
  EXPECT_TRUE(holds(textsOf(rig.find("qc-load-failed")), "Could not load the data."));
  *fail = false;
  ASSERT_TRUE(rig.press("qc-load-failed-retry"));
  ASSERT_TRUE(rig.waitShown("qc-status-list"));
  *fail = true;
  // This failure comes after a good answer, unlike the first one, so it proves that the cards
  // already on screen are taken away.
  ASSERT_TRUE(rig.press("qc-status-refresh"));
  ASSERT_TRUE(rig.waitShown("qc-load-failed"));
  EXPECT_FALSE(rig.find("qc-limit-a"));
}

TEST(QualityStatusScreen, FrenchAndArabicKeepPointsAndLatinDigits) {
  // U+2068 and U+2069 open and close an isolate, which keeps "104/90" and the Arabic unit together
  // in right-to-left text.
  const std::string fsi = "\u2068", pdi = "\u2069";
  struct Case {
    const char* language;
    const char* locale;
    std::string exceeded;
    std::string chip;
  };
  for (const Case& c : std::vector<Case>{{"fr", "fr_FR.UTF-8", "Dépassé de 14 min", "104/90 min"},
                                         {"ar", "ar_DZ.UTF-8", "تجاوز بمقدار 14 دقيقة", fsi + "104/90 د" + pdi}}) {
    SCOPED_TRACE(c.language);
    // Declared before the rig, so the rig is destroyed while the locale is still in force and the
    // old locale comes back last.
    testsupport::LocaleGuard locale(c.locale);
    LabRig rig(c.language);
    rig.h.server.on("GET", "/api/v1/production/quality-status", LoopbackReply::json(200, kStatus));
    rig.show(*Gtk::make_managed<app::QualityStatusScreen>(rig.container(), *rig.router));
    ASSERT_TRUE(rig.waitShown("qc-status-list"));
    auto* over = rig.findAs<app::TimeLimitCard>("qc-limit-b");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->line(), c.exceeded);
    auto* chip = fw::ui::findWidgetAs<app::QcTimeLimitChip>(*over, "qc-time-exceeded");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), c.chip);
  }
}

}  // namespace
