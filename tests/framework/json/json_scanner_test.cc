// The scanner against the parser it stands in for: every text is accepted or refused by
// both alike, a value built from its extent is the parser's value, and the walk gives each
// member and item where it lies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "json/json_scanner.h"

namespace {

using fw::Json;
using fw::JsonScanner;

// The whole text scanned as one value; none when the scanner refuses it.
std::optional<Json> scannedValue(std::string_view text) {
  // The calls build on each other: start gives the offset of the value, skip the offset just past
  // it, finish judges what follows, and value builds the Json from the two offsets. Without
  // finish, a text such as {} {} would pass on its first value.
  const JsonScanner scan(text);
  try {
    const std::size_t at = scan.start();
    const std::size_t end = scan.skip(at);
    scan.finish(end);
    return scan.value(at, end);
  } catch (const JsonScanner::Invalid&) {
    // Invalid alone counts as a refusal. Another exception leaves the function and fails the test
    // instead of passing for a verdict on the text.
    return std::nullopt;
  }
}

// With exceptions turned off, the parser answers a malformed text with a discarded value, so a
// refusal can be told without a try block.
bool parserAccepts(std::string_view text) { return !Json::parse(text, nullptr, false).is_discarded(); }

// The text is a std::string and not a C string because one case holds a NUL byte: "[1,\0 2]" is
// built with its length of 7, where a C string would end after "[1,".
struct ScanCase {
  const char* name;
  std::string text;
};

// No row says whether its text is valid: the parser decides that when the test runs, so a new case
// needs just a name and a text. Some outcomes are not obvious. 18446744073709551616 is one past
// the unsigned 64-bit range and is still accepted, as a real, while 320 nines exceed the largest
// double, about 1.8e308, and are refused. 1e-400 is accepted and becomes zero, but 1e400 is
// refused.
std::vector<ScanCase> scanCases() {
  return {
      {"object", R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})"},
      {"blanks everywhere", " \t\r\n{ \"a\" : [ 1 , 2 ] } \n"},
      {"empty object and array", R"({"a": {}, "b": [], "c": [{}, []]})"},
      {"bare scalar", "42"},
      {"bare string", R"("x")"},
      {"empty text", ""},
      {"blanks only", "  \n "},
      {"byte order mark", "\xEF\xBB\xBF{\"a\": 1}"},
      {"broken byte order mark", "\xEF\xBB{\"a\": 1}"},
      {"byte order mark after a blank", " \xEF\xBB\xBF{}"},
      {"trailing garbage", R"({"a": 1} x)"},
      {"two values", R"({} {})"},
      {"trailing comma in object", R"({"a": 1,})"},
      {"trailing comma in array", R"([1,])"},
      {"missing colon", R"({"a" 1})"},
      {"key not a string", R"({a: 1})"},
      {"numeric key", R"({1: 1})"},
      {"unclosed object", R"({"a": 1)"},
      {"unclosed array", R"([1, 2)"},
      {"mismatched brackets", R"([1, 2})"},
      {"comment", "{\"a\": 1 /* no */}"},
      {"single quotes", "{'a': 1}"},
      {"escapes", R"(["\" \\ \/ \b \f \n \r \t"])"},
      {"unicode escape", R"(["\u00e9\u0041\u20AC"])"},
      {"escaped nul", R"(["a\u0000b"])"},
      {"surrogate pair", R"(["\ud83d\ude00"])"},
      {"lone high surrogate", R"(["\ud83d"])"},
      {"high surrogate before a plain escape", R"(["\ud83d\n"])"},
      {"high surrogate before another high", R"(["\ud83d\ud83d"])"},
      {"lone low surrogate", R"(["\ude00"])"},
      {"short unicode escape", R"(["\u00e"])"},
      {"bad hex digit", R"(["\u00g0"])"},
      {"unknown escape", R"(["\x41"])"},
      {"raw control character", "[\"a\tb\"]"},
      {"raw delete character", "[\"a\x7F\"]"},
      {"unterminated string", R"(["abc)"},
      {"utf-8 two bytes", "[\"\xC3\xA9\"]"},
      {"utf-8 arabic", "[\"\xD8\xB4\xD8\xA7\xD8\xAD\xD9\x86\xD8\xA9\"]"},
      {"utf-8 four bytes", "[\"\xF0\x9F\x98\x80\"]"},
      {"utf-8 overlong", "[\"\xC0\x80\"]"},
      {"utf-8 overlong three", "[\"\xE0\x80\x80\"]"},
      {"utf-8 encoded surrogate", "[\"\xED\xA0\x80\"]"},
      {"utf-8 above the last code point", "[\"\xF4\x90\x80\x80\"]"},
      {"utf-8 lead F5", "[\"\xF5\x80\x80\x80\"]"},
      {"utf-8 lone continuation", "[\"\x80\"]"},
      {"utf-8 cut short", "[\"\xE2\x82\"]"},
      {"utf-8 cut at the end", "[\"\xE2\x82"},
      {"utf-8 outside strings", "[\xC3\xA9]"},
      {"numbers", "[0, -0, 1, -1, 12.5, -0.25, 1e2, 1E+2, 1e-2, 9007199254740993]"},
      {"largest integers", "[9223372036854775807, -9223372036854775808, 18446744073709551615]"},
      {"integers beyond 64 bits", "[18446744073709551616, -9223372036854775809]"},
      {"long integer", "[" + std::string(320, '9') + "]"},
      {"float overflow", "[1e400]"},
      {"negative float overflow", "[-1.5e309]"},
      {"float underflow", "[1e-400]"},
      {"leading zero", "[01]"},
      {"leading plus", "[+1]"},
      {"bare minus", "[-]"},
      {"dot without digits", "[1.]"},
      {"dot first", "[.5]"},
      {"exponent without digits", "[1e]"},
      {"exponent sign without digits", "[1e+]"},
      {"hex number", "[0x10]"},
      {"infinity word", "[Infinity]"},
      {"literals", "[true, false, null]"},
      {"short literal", "[tru]"},
      {"long literal", "[nulll]"},
      {"capital literal", "[True]"},
      {"embedded nul byte", std::string("[1,\0 2]", 7)},
      {"duplicate keys", R"({"a": 1, "a": 2, "b": 3})"},
  };
}

TEST(JsonScanner, AcceptsExactlyWhatTheParserAcceptsAndBuildsTheSameValue) {
  for (const auto& c : scanCases()) {
    SCOPED_TRACE(c.name);
    const std::optional<Json> scanned = scannedValue(c.text);
    // Has to stop the test on a mismatch: the parse below throws on a text the parser refuses, and
    // it is reached on the strength of the scanner's verdict alone.
    ASSERT_EQ(scanned.has_value(), parserAccepts(c.text));
    if (!scanned) continue;
    const Json parsed = Json::parse(c.text);
    // The dump compares nested values and the order of members, but it writes a signed and an
    // unsigned 42 alike. The type check tells these apart for the outermost value.
    EXPECT_EQ(scanned->dump(), parsed.dump());
    EXPECT_EQ(scanned->type(), parsed.type());
  }
}

TEST(JsonScanner, AnyChangedOrMissingByteIsJudgedAsTheParserJudgesIt) {
  const std::string sample =
      "\xEF\xBB\xBF{\"cursor\": \"12\", \"data\": {\"vehicles\": [{\"id\": \"v\\u00e9\", \"version\": -3, "
      "\"n\": [1.5e2, 0, true, null, {\"x\": \"\xD8\xB4\\ud83d\\ude00\"}]}, 7]}, \"e\": []}";
  // The starting text has to be valid. Otherwise nearly every edited text would be refused on both
  // sides, and their agreement would show little.
  ASSERT_TRUE(parserAccepts(sample));
  const std::string replacements[] = {"",  "\"", "\\", ",", ":", "{",    "}",    "[",    "]",    "0",
                                      "-", "e",  ".",  "u", " ", "\x01", "\x80", "\xC3", "\xF4", "n"};
  int checked = 0;
  for (std::size_t at = 0; at < sample.size(); ++at) {
    for (const auto& with : replacements) {
      // Starts from a fresh copy, so a text differs from the sample in one place at most. Where
      // the replacement equals the byte it replaces, the sample itself is tested again.
      std::string text = sample;
      text.replace(at, 1, with);
      const bool scanned = scannedValue(text).has_value();
      // Stops at the first disagreement, since one wrong rule could otherwise report hundreds of
      // texts. The message names the byte and its replacement.
      ASSERT_EQ(scanned, parserAccepts(text)) << "byte " << at << " replaced by '" << with << "': " << text;
      ++checked;
    }
  }
  // Guards the loops against a sample cut too short: with 20 replacements for a byte, the count
  // passes 2000 from 101 bytes on.
  EXPECT_GT(checked, 2000);
}

// A scan that called itself for each level would need 200,000 nested frames here. The extents are
// checked with skip alone, so no Json of that depth is built. The second text lacks one closing
// bracket, which shows that the levels are really counted and not just passed over.
TEST(JsonScanner, DeepNestingNeitherFailsNorExhaustsTheStack) {
  const std::size_t depth = 200'000;
  const std::string deep = std::string(depth, '[') + std::string(depth, ']');
  const JsonScanner scan(deep);
  EXPECT_EQ(scan.skip(scan.start()), deep.size());
  const std::string unbalanced = std::string(depth, '[') + std::string(depth - 1, ']');
  EXPECT_FALSE(scannedValue(unbalanced).has_value());
  const std::string objects = [] {
    std::string text;
    for (int i = 0; i < 50'000; ++i) text += "{\"a\":";
    text += "1";
    for (int i = 0; i < 50'000; ++i) text += "}";
    return text;
  }();
  const JsonScanner objectScan(objects);
  EXPECT_EQ(objectScan.skip(objectScan.start()), objects.size());
}

TEST(JsonScanner, MembersAndItemsGiveWhereEachValueLiesWithTheKeysUnescaped) {
  const std::string text = R"({ "plain" : [1, {"x": "y"} , "s"], "esc\u00e9\"k" : {"in": null}, "n": -2.5e1 })";
  const JsonScanner scan(text);
  std::vector<std::pair<std::string, std::string>> members;
  std::vector<std::string> items;
  // The callback has to return the offset just past the value it was given, because the walk goes
  // on from there. It may get that offset from skip or from a nested walk, as the list under
  // "plain" does with items.
  const std::size_t end = scan.members(scan.start(), [&](std::string_view key, std::size_t at) {
    std::size_t valueEnd = 0;
    if (key == "plain") {
      valueEnd = scan.items(at, [&](std::size_t item) {
        const std::size_t itemEnd = scan.skip(item);
        items.emplace_back(text.substr(item, itemEnd - item));
        return itemEnd;
      });
    } else {
      valueEnd = scan.skip(at);
    }
    // The key comes as a view, so it is stored as a copy. The value is cut from the raw text: its
    // inner blanks and quotes stay, while the blanks around it are left out.
    members.emplace_back(std::string(key), text.substr(at, valueEnd - at));
    return valueEnd;
  });
  scan.finish(end);
  const std::vector<std::pair<std::string, std::string>> expectedMembers = {
      {"plain", R"([1, {"x": "y"} , "s"])"}, {"esc\xC3\xA9\"k", R"({"in": null})"}, {"n", "-2.5e1"}};
  EXPECT_EQ(members, expectedMembers);
  EXPECT_EQ(items, (std::vector<std::string>{"1", R"({"x": "y"})", R"("s")"}));
  EXPECT_EQ(scan.kindAt(scan.start()), '{');
  // A walk started on the wrong kind of value is refused: items is given the opening brace of an
  // object, and members the blank that follows that brace.
  EXPECT_THROW(scan.items(scan.start(), [&](std::size_t at) { return scan.skip(at); }), JsonScanner::Invalid);
  EXPECT_THROW(scan.members(scan.start() + 1, [&](std::string_view, std::size_t at) { return scan.skip(at); }),
               JsonScanner::Invalid);
}

TEST(JsonScanner, SmallValuesKeepTheParsersTypes) {
  struct TypeCase {
    const char* text;
    Json::value_t type;
  };
  const TypeCase cases[] = {
      {"7", Json::value_t::number_unsigned},
      {"-7", Json::value_t::number_integer},
      {"-0", Json::value_t::number_integer},
      {"7.0", Json::value_t::number_float},
      {"1e2", Json::value_t::number_float},
      {"123456789012345678901", Json::value_t::number_float},
      {"\"a\\u0062\"", Json::value_t::string},
      {"null", Json::value_t::null},
      {"18446744073709551615", Json::value_t::number_unsigned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto scanned = scannedValue(c.text);
    ASSERT_TRUE(scanned);
    // Needed beside the comparison of values, because nlohmann holds numbers of different types
    // equal: 7, 7u and 7.0 compare as the same. The 21 digits of 123456789012345678901 pass the
    // unsigned 64-bit limit and must come out as a real.
    EXPECT_EQ(scanned->type(), c.type);
    EXPECT_EQ(*scanned, Json::parse(c.text));
  }
}

}  // namespace
