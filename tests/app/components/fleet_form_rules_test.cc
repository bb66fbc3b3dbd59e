/*
 * Checks the form's validation and result rules as plain data, without widgets or an event loop.
 * field() and choiceField() describe the fields, and the tests pass values to FleetFormRules by
 * field key. Typed texts and picked values travel apart: textError judges one typed text,
 * firstMissingChoice looks for required dates and choices, and result merges both groups. Errors
 * come back as keys such as ffRequired, not as finished sentences.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/fleet_form_rules.h"

namespace {

using app::FleetField;
using app::FleetFieldKind;
using app::FleetFormRules;
using std::nullopt;
using std::optional;
using std::string;

// The key is copied before it is moved into the label; the other order would read a moved-from
// string.
FleetField field(string key, FleetFieldKind kind = FleetFieldKind::text, bool required = false) {
  FleetField f;
  f.key = key;
  f.label = std::move(key);
  f.kind = kind;
  f.required = required;
  return f;
}

FleetField choiceField(string key, std::vector<std::pair<string, string>> choices) {
  FleetField f = field(std::move(key), FleetFieldKind::choice);
  f.choices = std::move(choices);
  return f;
}

TEST(FleetFormRules, TextFieldsOnSubmit) {
  struct Case {
    FleetFieldKind kind;
    bool required;
    string text;
    optional<string> error;
  };
  // Blank is decided before the number is read: an empty optional number passes, and an empty
  // required one is ffRequired, not ffNumberInvalid. Spaces around a number are ignored and one
  // comma may stand for the decimal point, so " 12,5 " passes while "1,2,3" does not.
  const Case cases[] = {
      {FleetFieldKind::text, true, "", "ffRequired"},
      {FleetFieldKind::text, true, "   \t", "ffRequired"},
      {FleetFieldKind::multiline, true, "\n\n", "ffRequired"},
      {FleetFieldKind::phone, true, "0555", nullopt},
      {FleetFieldKind::text, false, "", nullopt},
      {FleetFieldKind::number, false, "", nullopt},
      {FleetFieldKind::number, true, "", "ffRequired"},
      {FleetFieldKind::number, false, " 12,5 ", nullopt},
      {FleetFieldKind::number, false, "12.5", nullopt},
      {FleetFieldKind::number, false, "-3", nullopt},
      {FleetFieldKind::number, false, "abc", "ffNumberInvalid"},
      {FleetFieldKind::number, false, "1,2,3", "ffNumberInvalid"},
      {FleetFieldKind::number, true, "12 km", "ffNumberInvalid"},
      {FleetFieldKind::text, false, "abc", nullopt},  // only number fields read a number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(FleetFormRules::textError(field("k", c.kind, c.required), c.text), c.error);
  }
}

TEST(FleetFormRules, ResultKeepsFieldOrderTrimsAndTurnsBlanksToNone) {
  FleetFormRules rules({
      field("name", FleetFieldKind::text, true),
      field("km", FleetFieldKind::number),
      field("note", FleetFieldKind::multiline),
      field("day", FleetFieldKind::date),
      choiceField("mix", {{"c25", "C25"}}),
      field("phone", FleetFieldKind::phone),
  });
  // The first map holds typed texts, the second picked values. The result follows the field list,
  // so "phone" from the first map comes last, after "day" and "mix" from the second.
  const auto result = rules.result({{"name", "  Amina  "}, {"km", "12,5"}, {"note", "   "}, {"phone", ""}},
                                   {{"day", "2025-03-07T00:00:00.000Z"}, {"mix", "legacy-mix"}});
  const app::FleetFormResult expected{{"name", "Amina"},
                                      {"km", "12,5"},  // as typed, comma and all
                                      {"note", nullopt},
                                      {"day", "2025-03-07T00:00:00.000Z"},
                                      {"mix", "legacy-mix"},  // not among the choices, kept
                                      {"phone", nullopt}};
  EXPECT_EQ(result, expected);
}

TEST(FleetFormRules, FirstRequiredDateOrChoiceWithoutAValue) {
  FleetFormRules rules({
      field("name", FleetFieldKind::text, true),
      field("from", FleetFieldKind::date),
      field("to", FleetFieldKind::date, true),
      field("kind", FleetFieldKind::choice, true),
  });
  // With nothing picked, "name" is passed over as a text field and "from" as optional, so "to" is
  // the first hit in field order.
  const FleetField* missing = rules.firstMissingChoice({});
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->key, "to");
  // A key that is present with no value counts as missing, just like an absent key.
  missing = rules.firstMissingChoice({{"to", "2025-01-01T00:00:00.000Z"}, {"kind", nullopt}});
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->key, "kind");
  // Only presence is checked here: "x" is no date and still satisfies the field.
  EXPECT_EQ(rules.firstMissingChoice({{"to", "x"}, {"kind", "y"}}), nullptr);
  EXPECT_EQ(rules.fields()[2].shownLabel(), "to *");
  EXPECT_EQ(rules.fields()[1].shownLabel(), "from");
}

}  // namespace
