/*
 * Checks the readers of single members of a JSON object, from lenient ones that give nothing or a
 * default for a value of the wrong kind to strict ones that throw fw::FormatError. The larger
 * tests are tables: a row holds a key or a document and what each reader should make of it, and
 * SCOPED_TRACE names the row when a check fails. Readers that return a pointer give the address of
 * the member inside the document, so the document must outlive it. Only the first table uses the
 * shared sample(); the others build their own documents.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "json/format_error.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace {

using fw::Json;

// One document holding every kind of value under a telling key.
const Json& sample() {
  // Parsed once, on first use, and kept until the program ends, so the returned reference stays
  // valid. The value under unsigned is 2^64 - 1, which fits an unsigned 64-bit integer but not the
  // signed one that the truncating readers return.
  static const Json doc = Json::parse(R"({
    "text": "Blida", "emptyText": "", "int": 42, "negInt": -3, "real": 2019.0, "fraction": 7.9,
    "negFraction": -7.9, "bigReal": 1e30, "yes": true, "no": false, "nothing": null,
    "numericText": "12", "list": [1, 2], "object": {"a": 1}, "unsigned": 18446744073709551615
  })");
  return doc;
}

// Every lenient reader of the document on every key, as the optional readers give it; the
// others give the empty text, false (true for flagNotFalse) or 0 for none.
TEST(JsonMembers, LenientReadersOfEveryKindOfValue) {
  // Holds the results of the optional readers only. The readers with a default are checked against
  // the same columns through value_or, so both families must agree on which values count as
  // present.
  struct Case {
    const char* key;
    std::optional<std::string> stringOrNumber;
    std::optional<bool> flag;
    std::optional<std::int64_t> truncated;
    std::optional<double> number;
  };
  const auto none = std::nullopt;
  // Truncation goes toward zero, so 7.9 gives 7 and -7.9 gives -7, and a value outside
  // std::int64_t, such as 1e30, gives nothing instead of a clamped number. numericText shows that
  // these readers do not parse strings: "12" is no number here, while optionalReal would accept
  // such a text.
  const std::vector<Case> cases = {
      {"text", "Blida", none, none, none},
      {"emptyText", "", none, none, none},
      {"int", "42", none, 42, 42.0},
      {"negInt", "-3", none, -3, -3.0},
      {"real", "2019.0", none, 2019, 2019.0},
      {"fraction", "7.9", none, 7, 7.9},
      {"negFraction", "-7.9", none, -7, -7.9},
      {"bigReal", "1e+30", none, none, 1e30},
      {"unsigned", "18446744073709551615", none, none, 18446744073709551615.0},
      {"numericText", "12", none, none, none},
      {"yes", none, true, none, none},
      {"no", none, false, none, none},
      {"nothing", none, none, none, none},
      {"list", none, none, none, none},
      {"object", none, none, none, none},
      {"missing", none, none, none, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(fw::json::optionalStringOrNumber(sample(), c.key), c.stringOrNumber);
    EXPECT_EQ(fw::json::stringOrNumber(sample(), c.key), c.stringOrNumber.value_or(""));
    EXPECT_EQ(fw::json::optionalFlag(sample(), c.key), c.flag);
    EXPECT_EQ(fw::json::flag(sample(), c.key), c.flag.value_or(false));
    EXPECT_EQ(fw::json::flagNotFalse(sample(), c.key), c.flag.value_or(true));
    EXPECT_EQ(fw::json::optionalTruncatedNumber(sample(), c.key), c.truncated);
    EXPECT_EQ(fw::json::truncatedNumber(sample(), c.key), c.truncated.value_or(0));
    EXPECT_EQ(fw::json::optionalNumber(sample(), c.key), c.number);
    EXPECT_EQ(fw::json::number(sample(), c.key), c.number.value_or(0.0));
  }
}

TEST(JsonMembers, AValueThatIsNotAnObjectHasNoMembers) {
  // The library's own at() throws on a value that is not an object. These readers treat it as an
  // object without members, so a caller can pass a reply of any kind without testing it first.
  for (const Json& notObject : {Json(nullptr), Json::parse("[1]"), Json("text"), Json(3)}) {
    EXPECT_EQ(fw::json::stringOrNumber(notObject, "text"), "");
    EXPECT_EQ(fw::json::text(notObject, "text"), "");
    EXPECT_FALSE(fw::json::flag(notObject, "yes"));
    EXPECT_TRUE(fw::json::flagNotFalse(notObject, "no"));
    EXPECT_EQ(fw::json::member(notObject, "text"), nullptr);
  }
}

// Every text reader on one value: the text form, the trimmed one, the string alone and
// the string with content.
TEST(JsonMembers, TextRulesTable) {
  // text, trimmed and nonEmptyText take numbers and booleans by their text form, while string and
  // nonBlank accept JSON strings only. trimmed is the one column that changes a string.
  struct Case {
    const char* object;
    std::string text;
    std::optional<std::string> trimmed;
    std::optional<std::string> string;
    std::optional<std::string> nonBlank;
    std::optional<std::string> nonEmptyText;
  };
  // Three blanks tell the rules apart: nonEmptyText refuses only a text of length zero and so
  // keeps them, while trimmed and nonBlank give nothing. A number does not keep the spelling of
  // the document: 1e16 is written out in full, and 2019.0 keeps its .0 and so stays distinct from
  // 2019.
  const std::vector<Case> cases = {
      {R"({})", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": null})", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "  A1 "})", "  A1 ", "A1", "  A1 ", "  A1 ", "  A1 "},
      {R"({"v": "   "})", "   ", std::nullopt, "   ", std::nullopt, "   "},
      {R"({"v": ""})", "", std::nullopt, "", std::nullopt, std::nullopt},
      {R"({"v": 42})", "42", "42", std::nullopt, std::nullopt, "42"},
      {R"({"v": 2019.0})", "2019.0", "2019.0", std::nullopt, std::nullopt, "2019.0"},
      {R"({"v": 1e16})", "10000000000000000.0", "10000000000000000.0", std::nullopt, std::nullopt,
       "10000000000000000.0"},
      {R"({"v": -0.5})", "-0.5", "-0.5", std::nullopt, std::nullopt, "-0.5"},
      {R"({"v": true})", "true", "true", std::nullopt, std::nullopt, "true"},
      {R"({"v": false})", "false", "false", std::nullopt, std::nullopt, "false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const Json object = Json::parse(c.object);
    EXPECT_EQ(fw::json::text(object, "v"), c.text);
    EXPECT_EQ(fw::json::optionalTrimmedText(object, "v"), c.trimmed);
    EXPECT_EQ(fw::json::optionalString(object, "v"), c.string);
    EXPECT_EQ(fw::json::optionalNonBlankString(object, "v"), c.nonBlank);
    EXPECT_EQ(fw::json::optionalNonEmptyText(object, "v"), c.nonEmptyText);
  }
  EXPECT_EQ(fw::json::text(Json::array({1}), "v"), "");  // not an object: no members
  // A cursor sent as a number is usable as text, whereas a null one counts as no cursor at all.
  EXPECT_EQ(fw::json::optionalText(Json{{"cursor", 41}}, "cursor"), "41");
  EXPECT_FALSE(fw::json::optionalText(Json{{"cursor", nullptr}}, "cursor"));
}

TEST(JsonMembers, AFallbackStandsOnlyForAnAbsentOrNullMember) {
  const Json object = Json::parse(R"({"a": null, "b": "", "c": 0})");
  EXPECT_EQ(fw::json::text(object, "a", "draft"), "draft");
  // The fallback is returned word for word, even when it happens to read "null".
  EXPECT_EQ(fw::json::text(object, "x", "null"), "null");
  EXPECT_EQ(fw::json::text(object, "b", "draft"), "");
  EXPECT_EQ(fw::json::text(object, "c", "draft"), "0");
}

// Keys are tried in the order given and the first member that is not null wins, whatever its
// content. With a, b, c the empty b ends the search before c is reached; with a, c the null a is
// skipped and 3 is given as "3".
TEST(JsonMembers, FirstMemberSkipsNullButNotOtherKinds) {
  const Json object = Json::parse(R"({"a": null, "b": "", "c": 3})");
  EXPECT_EQ(fw::json::firstText(object, {"a", "b", "c"}), "");  // an empty text is present
  EXPECT_EQ(fw::json::firstText(object, {"a", "c"}), "3");
  EXPECT_EQ(fw::json::firstMember(object, {"a", "x"}), nullptr);
}

TEST(JsonMembers, AnyMemberAndMemberOrNullTellANullMemberFromAMissingOne) {
  const Json object = Json::parse(R"({"a": {"b": 1}, "n": null, "s": "x"})");
  // Equal addresses show that memberOrNull refers to the member itself. A copy would hold an equal
  // value at another address.
  EXPECT_EQ(&fw::json::memberOrNull(object, "a"), &object.at("a"));
  EXPECT_EQ(fw::json::memberOrNull(object, "s"), Json("x"));
  EXPECT_TRUE(fw::json::memberOrNull(object, "n").is_null());
  EXPECT_TRUE(fw::json::memberOrNull(object, "missing").is_null());
  EXPECT_TRUE(fw::json::memberOrNull(Json::array({1}), "a").is_null());
  EXPECT_EQ(fw::json::anyMember(object, "n"), &object.at("n"));  // a null member is there
  EXPECT_EQ(fw::json::member(object, "n"), nullptr);
  EXPECT_EQ(fw::json::anyMember(object, "missing"), nullptr);
  EXPECT_EQ(fw::json::anyMember(Json::array({1}), "a"), nullptr);
}

TEST(JsonMembers, ObjectsOrEmptyOrRequired) {
  const Json answer = Json::parse(R"({"data": [], "row": {"id": 1}, "none": null})");
  EXPECT_EQ(fw::json::objectMember(answer, "row"), &answer.at("row"));
  for (const char* key : {"data", "none", "missing"}) EXPECT_EQ(fw::json::objectMember(answer, key), nullptr) << key;
  // Turning a list, a null or an absent member into {} lets the caller go on reading members, each
  // of which is then simply missing.
  EXPECT_TRUE(fw::json::objectOrEmpty(answer, "data").is_object());
  EXPECT_TRUE(fw::json::objectOrEmpty(answer, "data").empty());
  EXPECT_EQ(fw::json::objectOrEmpty(answer, "row"), (Json{{"id", 1}}));
  EXPECT_TRUE(fw::json::hasObject(answer, "row"));
  EXPECT_FALSE(fw::json::hasObject(answer, "data"));

  EXPECT_EQ(fw::json::requiredObject(answer, "row", "no row"), (Json{{"id", 1}}));
  // A wrong kind, a null and an absent member all fail in the same way, and the caller's message
  // arrives unchanged, without the key.
  for (const char* key : {"data", "none", "missing"}) {
    SCOPED_TRACE(key);
    try {
      fw::json::requiredObject(answer, key, "Installation missing from response");
      // Reached only when nothing was thrown. ADD_FAILURE records the failure and lets the loop go
      // on to the next key, where a fatal check would leave the test.
      ADD_FAILURE() << "no format error";
    } catch (const fw::FormatError& e) {
      EXPECT_STREQ(e.what(), "Installation missing from response");
    }
  }
}

TEST(JsonMembers, ATrimmedStringIsAStringWithMoreThanBlanks) {
  const Json row = Json::parse(R"({"name": "  Est  ", "blank": " ", "number": 12, "none": null})");
  EXPECT_EQ(fw::json::optionalTrimmedString(row, "name"), "Est");
  // The number 12 gives nothing here, unlike with optionalTrimmedText, because only a JSON string
  // counts.
  for (const char* key : {"blank", "number", "none", "missing"})
    EXPECT_EQ(fw::json::optionalTrimmedString(row, key), std::nullopt) << key;
}

// A chain "the line's own text, else its item's" takes the first value with more than
// blanks, trimmed; a value of any kind reads by its text form.
TEST(JsonMembers, TheFirstTrimmedTextOfAChain) {
  const Json row = Json::parse(R"({"own": "  ", "none": null, "number": 12, "item": {"unit": " kg "}})");
  EXPECT_EQ(fw::json::optionalTrimmedTextOf(fw::json::member(row, "number")), "12");
  EXPECT_EQ(fw::json::optionalTrimmedTextOf(&row.at("none")), std::nullopt);
  // member returns a null pointer for an absent or null value, so the chain readers must take one
  // as "no text" for the two to be combined without a check.
  EXPECT_EQ(fw::json::optionalTrimmedTextOf(nullptr), std::nullopt);
  // own holds only blanks and none is null, so the search falls through to the unit, and " kg " is
  // trimmed to "kg". For a row without an item, memberOrNull would give a JSON null, on which
  // member finds nothing, so the nested step needs no check of its own.
  EXPECT_EQ(fw::json::firstTrimmedTextOf({fw::json::member(row, "own"), fw::json::member(row, "none"),
                                          fw::json::member(fw::json::memberOrNull(row, "item"), "unit")}),
            "kg");
  EXPECT_EQ(fw::json::firstTrimmedTextOf({fw::json::member(row, "own"), fw::json::member(row, "missing")}),
            std::nullopt);
  // With one argument objectOrEmpty judges the value itself, not a member of it.
  EXPECT_EQ(fw::json::objectOrEmpty(row.at("item")), row.at("item"));
  for (const char* key : {"own", "none", "number"})
    EXPECT_EQ(fw::json::objectOrEmpty(row.at(key)), Json::object()) << key;
}

TEST(JsonMembers, ANullableObjectRefusesAnotherKind) {
  // Here null and absence mean "no object", while a value of another kind is an error.
  // objectMember, by contrast, gives a null pointer for all three, so it hides a malformed answer
  // that nullableObject reports.
  const Json answer = Json::parse(R"({"site": {"name": "A"}, "none": null, "text": "A", "list": [{}]})");
  EXPECT_EQ(fw::json::nullableObject(answer, "site"), &answer.at("site"));
  EXPECT_EQ(fw::json::nullableObject(answer, "none"), nullptr);
  EXPECT_EQ(fw::json::nullableObject(answer, "missing"), nullptr);
  EXPECT_EQ(fw::json::nullableObjectOrEmpty(answer, "site"), answer.at("site"));
  for (const char* key : {"none", "missing"}) EXPECT_EQ(fw::json::nullableObjectOrEmpty(answer, key), Json::object());
  for (const char* key : {"text", "list"}) {
    SCOPED_TRACE(key);
    try {
      fw::json::nullableObject(answer, key);
      ADD_FAILURE() << "no format error";
    } catch (const fw::FormatError& e) {
      EXPECT_EQ(std::string(e.what()), std::string(key) + " is not an object");
    }
    try {
      // The third argument is put in front of the usual message, which gives "rental note: text is
      // not an object" for the key text.
      fw::json::nullableObjectOrEmpty(answer, key, "rental note: ");
      ADD_FAILURE() << "no format error";
    } catch (const fw::FormatError& e) {
      EXPECT_EQ(std::string(e.what()), "rental note: " + std::string(key) + " is not an object");
    }
  }
}

TEST(JsonMembers, ANullableStringRefusesAnotherKind) {
  // An empty text is a value and is returned as such; only null and absence give nothing. The
  // number 5 is refused, not converted to "5" as the text readers would do.
  const Json answer = Json::parse(R"({"token": "t", "empty": "", "none": null, "number": 5, "list": ["t"]})");
  EXPECT_EQ(fw::json::nullableString(answer, "token"), "t");
  EXPECT_EQ(fw::json::nullableString(answer, "empty"), "");
  EXPECT_EQ(fw::json::nullableString(answer, "none"), std::nullopt);
  EXPECT_EQ(fw::json::nullableString(answer, "missing"), std::nullopt);
  for (const char* key : {"number", "list"}) {
    SCOPED_TRACE(key);
    try {
      fw::json::nullableString(answer, key);
      ADD_FAILURE() << "no format error";
    } catch (const fw::FormatError& e) {
      EXPECT_EQ(std::string(e.what()), std::string(key) + " is not text");
    }
  }
}

TEST(JsonMembers, SameMemberComparesTheJsonTextAndPresence) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // The comparison is stricter than the library's ==, which calls 5 and 5.0 equal. The order of
  // keys counts as well, which works only because fw::Json keeps the keys of an object in the
  // order they were read; with sorted keys both objects would have the same text.
  const std::vector<Case> cases = {
      {R"({})", R"({})", true},
      {R"({"v": null})", R"({"v": null})", true},
      {R"({"v": null})", R"({})", false},  // null is a value here
      {R"({"v": 5})", R"({"v": 5})", true},
      {R"({"v": 5})", R"({"v": 5.0})", false},
      {R"({"v": 5})", R"({"v": "5"})", false},
      {R"({"v": {"a": 1, "b": 2}})", R"({"v": {"a": 1, "b": 2}})", true},
      {R"({"v": {"a": 1, "b": 2}})", R"({"v": {"b": 2, "a": 1}})", false},
      {R"([1])", R"({})", true},  // not an object: no members
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
    EXPECT_EQ(fw::json::sameMember(Json::parse(c.a), Json::parse(c.b), "v"), c.same);
    // Asked the other way round too, because the answer must not depend on which side lacks the
    // member.
    EXPECT_EQ(fw::json::sameMember(Json::parse(c.b), Json::parse(c.a), "v"), c.same);
  }
}

}  // namespace
