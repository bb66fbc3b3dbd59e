// The lab's pieces on the production board under Xvfb: the time-limit chip's colour and
// key at the rule's bounds, the held badge, and the banner's lines and chevron.
#include <gtest/gtest.h>
#include <state/state.h>

#include <nlohmann/json.hpp>

#include "base/i18n/locale_provider.h"
#include "components/production_quality_banner.h"
#include "components/qc_held_badge.h"
#include "components/qc_time_limit_chip.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"

namespace {

// Fills the state field by field, without the JSON reader, so the reader's defaults play no part.
// The exceeded flag is given apart from the minutes and is not worked out from them;
// remainingMinutes keeps its initial value.
app::TimeLimitState limitOf(std::optional<std::int64_t> elapsed, std::int64_t limit, bool exceeded) {
  app::TimeLimitState state;
  state.elapsedMinutes = elapsed;
  state.limitMinutes = limit;
  state.exceeded = exceeded;
  return state;
}

app::ProductionDay dayOf(const std::string& text) { return app::ProductionDay::fromJson(fw::Json::parse(text)); }

// Overrides the language and the access for one container, so no sign-in or stored setting is
// needed. An empty held list stands for a user without any permission.
fw::ProviderContainer boardContainer(std::string language, std::vector<std::string> held) {
  app::RouteAccess access;
  access.heldKeys = std::move(held);
  return fw::ProviderContainer(
      {app::localeProvider.overrideWithValue(std::move(language)), app::routeAccessProvider.overrideWithValue(access)});
}

}  // namespace

TEST(QcTimeLimitChip, ColourKeyAndTextAtTheBounds) {
  const std::string fsi = "\u2068", pdi = "\u2069";
  struct Case {
    app::TimeLimitState state;
    const char* language;
    const char* key;
    std::uint32_t colour;
    std::string text;
  };
  // At a limit of 90 the colour changes between 71 (78.9 %) and 72 (80 %). Amber keeps the key
  // qc-time-ok, since the key follows the exceeded flag. The Arabic text sits between a
  // first-strong isolate and its closing mark, so right-to-left layout around it cannot reorder
  // the digits and the slash. A missing elapsed time shows as a dash and stays teal.
  const std::vector<Case> cases = {
      {limitOf(71, 90, false), "en", "qc-time-ok", app::kTimeLimitTeal, "71/90 min"},
      {limitOf(72, 90, false), "fr", "qc-time-ok", app::kTimeLimitAmber, "72/90 min"},
      {limitOf(95, 90, true), "ar", "qc-time-exceeded", app::kTimeLimitRed, fsi + "95/90 \u062F" + pdi},
      {limitOf(std::nullopt, 90, false), "ar", "qc-time-ok", app::kTimeLimitTeal, fsi + "\u2014/90 \u062F" + pdi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    app::QcTimeLimitChip chip(c.state, c.language);
    EXPECT_EQ(chip.get_name(), c.key);
    // The mask keeps the low 24 bits, red, green and blue; bits above them in the constant take no
    // part.
    EXPECT_EQ(chip.colour(), fw::ui::Color::rgb(c.colour & 0xFFFFFF));
    EXPECT_EQ(chip.text(), c.text);
  }
}

TEST(QcHeldBadge, SaysHeldInTheLanguage) {
  EXPECT_EQ(app::QcHeldBadge("en").text(), "Held");
  EXPECT_EQ(app::QcHeldBadge("fr").text(), "Bloqué");
  EXPECT_EQ(app::QcHeldBadge("en").get_name(), "qc-held-badge");
}

TEST(ProductionQualityBanner, OneLinePerGroupAndNothingForAClearDay) {
  struct Case {
    const char* name;
    std::string day;
    std::string lines;
  };
  // The order of the lines is the banner's own: calibration comes before held mixes although the
  // JSON names the mixes first. Of the three trips in the last case two carry the flag, hence "2
  // loads".
  const std::vector<Case> cases = {
      {"a clear day, a load within its limit", R"({"trips": [{"id": "t", "timeLimit": {"elapsedMinutes": 80}}]})", ""},
      {"two calibration warnings only", R"({"quality": {"calibrationWarnings": [{"name": "A"}, {"name": "B"}]}})",
       "Calibration overdue: A, B"},
      {"every group",
       R"({"quality": {"heldMixes": [{"code": "B25"}, {"code": "B30"}], "calibrationWarnings": [{"name": "Scale"}]},
           "trips": [{"timeLimit": {"exceeded": true}}, {"timeLimit": {"exceeded": true}}, {"timeLimit": {}}]})",
       "Calibration overdue: Scale\nHeld mixes: B25, B30\n2 loads past the discharge time limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fw::ProviderContainer container = boardContainer("en", {});
    app::ProductionQualityBanner banner(container, dayOf(c.day));
    EXPECT_EQ(banner.lines(), c.lines);
    // Visibility goes with the text: no line means a hidden banner, not an empty strip.
    EXPECT_EQ(banner.get_visible(), !c.lines.empty());
  }
}

TEST(ProductionQualityBanner, TheChevronOnlyForUsersWhoMayOpenTheQualityStatus) {
  const std::string warned = R"({"quality": {"heldMixes": [{"code": "B25"}]}})";
  // Either deliveries.read or lab.read is enough by itself; another read permission such as
  // fleet.read is not.
  for (const auto& [held, opens] : std::vector<std::pair<std::vector<std::string>, bool>>{
           {{}, false}, {{"deliveries.read"}, true}, {{"fleet.read"}, false}, {{"lab.read"}, true}}) {
    SCOPED_TRACE(testing::PrintToString(held));
    fw::ProviderContainer container = boardContainer("en", held);
    app::ProductionQualityBanner banner(container, dayOf(warned));
    EXPECT_EQ(banner.opens(), opens);
  }
}

TEST(ProductionQualityBanner, FollowsTheLanguage) {
  fw::ProviderContainer container = boardContainer("en", {});
  app::ProductionQualityBanner banner(container, dayOf(R"({"quality": {"heldMixes": [{"code": "B25"}]}})"));
  EXPECT_EQ(banner.lines(), "Held mixes: B25");
  // The language changes after the banner was built, so the banner has to refresh itself. The new
  // text is awaited, not compared at once, because the update need not be done when set returns.
  container.read(app::localeProvider.notifier())->set("fr");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return banner.lines() == "Formules bloquées: B25"; }));
}
