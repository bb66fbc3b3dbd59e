/*
 * Checks how the alert trigger catalogue is read from JSON and turned into text, with no window or
 * backend. Parsing is lenient: a bad entry is dropped, a bad value inside a good entry falls back,
 * and the rest survives. The later tests take what parsing yields and check the choice of
 * language, the merging of a rule's stored conditions with the field defaults, and the printing of
 * numbers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/alerts/alert_trigger_catalogue.h"

using fw::Json;

namespace {

Json triggerJson(const std::string& text) { return Json::parse(text); }

app::AlertTriggerField fieldOf(double min, double max, double defaultValue) {
  app::AlertTriggerField field;
  field.key = "k";
  field.min = min;
  field.max = max;
  field.defaultValue = defaultValue;
  return field;
}

}  // namespace

TEST(AlertTriggerCatalogue, DropsWhatIsNotATrigger) {
  // Three shapes that hold no list of triggers: the key is absent, it is an object instead of an
  // array, or the array stands at the top level.
  EXPECT_TRUE(app::AlertTriggerCatalogue::fromJson(triggerJson(R"({"localeByOrg": {"o": "fr"}})")).triggers.empty());
  EXPECT_TRUE(
      app::AlertTriggerCatalogue::fromJson(triggerJson(R"({"triggers": {"eventType": "x"}})")).triggers.empty());
  EXPECT_TRUE(app::AlertTriggerCatalogue::fromJson(triggerJson(R"([{"eventType": "x"}])")).triggers.empty());

  // The first three entries go, for a numeric type, an empty type and a bare number. In the
  // fields, only "speed" and "minutes" have a usable key. The text "5" is not taken as a number,
  // so that min becomes 0.
  const auto catalogue = app::AlertTriggerCatalogue::fromJson(triggerJson(R"({"triggers": [
      {"eventType": 5}, {"eventType": ""}, 3,
      {"eventType": "overspeed", "fire": "transition", "severity": "critical",
       "label": {"en": "Speeding", "fr": "Excès", "ar": 4}, "help": "h",
       "fields": [{"key": "speed", "min": "5", "max": 120, "default": 80, "unit": {"en": "km/h"}},
                  {"key": ""}, {"min": 1}, "x", {"key": "minutes", "max": 1.5}]},
      {"eventType": "idle", "fire": "always", "severity": "loud"},
      {"eventType": "overspeed", "fire": "Transition"}]})"));
  ASSERT_EQ(catalogue.triggers.size(), 3u);
  const auto& first = catalogue.triggers[0];
  EXPECT_EQ(first.eventType, "overspeed");
  EXPECT_TRUE(first.firesOnTransition);
  EXPECT_EQ(first.defaultSeverity, app::AlertSeverity::critical);
  EXPECT_EQ(first.label, (app::LocalizedText{"Speeding", "Excès", ""}));
  EXPECT_EQ(first.help, app::LocalizedText());
  ASSERT_EQ(first.fields.size(), 2u);
  EXPECT_EQ(first.fields[0].key, "speed");
  EXPECT_EQ(first.fields[0].min, 0);
  EXPECT_EQ(first.fields[0].max, 120);
  EXPECT_EQ(first.fields[0].defaultValue, 80);
  EXPECT_EQ(first.fields[0].unit.en, "km/h");
  EXPECT_EQ(first.fields[1].key, "minutes");
  EXPECT_EQ(first.fields[1].defaultValue, 0);
  // "always" is not "transition", and the unknown severity "loud" becomes warning. The third
  // trigger shows that "Transition" with a capital does not match either.
  EXPECT_FALSE(catalogue.triggers[1].firesOnTransition);
  EXPECT_EQ(catalogue.triggers[1].defaultSeverity, app::AlertSeverity::warning);
  EXPECT_FALSE(catalogue.triggers[2].firesOnTransition);

  // Two triggers share the type "overspeed" and the first wins. The result points into the
  // catalogue's own list, so it must not outlive the catalogue.
  EXPECT_EQ(catalogue.triggerFor(std::string("overspeed")), &catalogue.triggers[0]);
  EXPECT_EQ(catalogue.triggerFor(std::string("idle")), &catalogue.triggers[1]);
  EXPECT_EQ(catalogue.triggerFor(std::string("Idle")), nullptr);
  EXPECT_EQ(catalogue.triggerFor(std::string("")), nullptr);
  EXPECT_EQ(catalogue.triggerFor(std::nullopt), nullptr);
}

TEST(LocalizedText, ResolveByLanguageCode) {
  const app::LocalizedText text{"Speeding", "Excès", "سرعة"};
  struct Case {
    const char* code;
    std::string resolved;
  };
  // Case, outer spaces and a region after "-" or "_" are ignored, so " EN_us " is English. Other
  // codes give French, and "english" is among them because a code is not matched by its first
  // letters.
  const std::vector<Case> cases = {
      {"en", "Speeding"}, {"en-GB", "Speeding"}, {" EN_us ", "Speeding"}, {"AR", "سرعة"},       {"ar-DZ", "سرعة"},
      {"fr", "Excès"},    {"de", "Excès"},       {"", "Excès"},           {"english", "Excès"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(text.resolve(c.code), c.resolved);
  }
  // The fallback goes by language code, not by missing text: an empty English text stays empty
  // although a French one exists.
  EXPECT_EQ((app::LocalizedText{"", "Excès", ""}).resolve("en"), "");
}

TEST(AlertTrigger, ParamsForShowsEveryFieldInOrder) {
  const auto trigger = *app::AlertTrigger::fromJson(triggerJson(R"({"eventType": "t", "fields": [
      {"key": "z", "default": 80}, {"key": "b", "default": 1.5}, {"key": "c", "default": 3},
      {"key": "d", "default": 4}, {"key": "e", "default": 5}, {"key": "f", "default": 6}]})"));
  // "7,5" is read with a decimal comma, "abc" cannot be read and gives the default 4, the absent
  // "e" gives 5, and "other" is left out because no field has that key.
  const auto params =
      trigger.paramsFor(triggerJson(R"({"z": 80.0, "b": 12.5, "c": "7,5", "d": "abc", "f": "Infinity", "other": 1})"));
  EXPECT_EQ(params,
            (app::AlertParams{{"z", "80"}, {"b", "12.5"}, {"c", "7.5"}, {"d", "4"}, {"e", "5"}, {"f", "\u221E"}}));
  EXPECT_EQ(trigger.paramsFor(std::nullopt),
            (app::AlertParams{{"z", "80"}, {"b", "1.5"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}}));
}

TEST(AlertTriggerField, RangeTextInWholeNumbers) {
  struct Case {
    double min, max;
    std::string text;
  };
  // Whole values print without decimals and 3e15 is written out in full, while 1e-7 keeps its
  // exponent.
  const std::vector<Case> cases = {
      {0, 1.5, "0\u20131.5"},
      {0, 120, "0\u2013120"},
      {-5, 5.25, "-5\u20135.25"},
      {1e-7, 3e15, "1e-7\u20133000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fieldOf(c.min, c.max, 0).rangeText(), c.text);
  }
}
