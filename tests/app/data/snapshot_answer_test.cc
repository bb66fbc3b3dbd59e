// A snapshot answer read in place against the same answer parsed whole, as the pull read
// it before: the same members, the same rows with the same text, ids, versions and
// deletions, and no answer wherever the parse fails or gives no object.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/local/row_tables.h"
#include "data/sync/snapshot_answer.h"
#include "json/json_text.h"

namespace {

using fw::Json;

// One answer body with the name that SCOPED_TRACE prints when a check on it fails. It carries no
// expected result, since the tests derive that from parsing the body.
struct AnswerCase {
  const char* name;
  std::string body;
};

// Both table-driven tests below run over these cases, so a new body is checked for its rows and
// for its fault at once. Bodies that do not parse belong here too: they prove that scan gives no
// answer.
std::vector<AnswerCase> answerCases() {
  return {
      {"plain", R"({"cursor":"12","scopes":["vehicles","drivers"],"data":{"vehicles":[{"id":"v1","version":2,)"
                R"("updatedAt":"2024-05-01T10:00:00Z","name":"Truck"}],"drivers":[{"id":"d1"}]}})"},
      {"pretty printed",
       "{\n  \"cursor\" : 12 ,\n  \"data\" : {\n    \"vehicles\" : [\n      { \"id\" : \"v1\" ,"
       " \"version\" : 3 }\n    ]\n  }\n}\n"},
      {"escapes", R"({"data":{"vehicles":[{"id":"v\"1\\","name":"a\nb\t\/c","note":"\u00e9\u20ac\ud83d\ude00"}]}})"},
      {"escaped keys and scope", R"({"d\u0061ta":{"veh\u0069cles":[{"\u0069d":"v1","versio\u006e":4}]}})"},
      {"unicode text",
       "{\"data\":{\"drivers\":[{\"id\":\"\xD8\xB9\xD9\x84\xD9\x8A\",\"name\":\"\xF0\x9F\x9A\x9A\"}]}}"},
      {"nested objects", R"({"data":{"orders":[{"id":"o1","site":{"id":"s","geo":{"lat":36.7,"lng":3.05}},)"
                         R"("items":[{"id":"i","qty":[1,2,{"deep":[[]]}]}],"version":1}]}})"},
      {"numbers", R"({"data":{"vehicles":[{"id":7,"version":"12"},{"id":7.0,"version":3.9},{"id":-1,"version":-0},)"
                  R"({"id":"big","version":18446744073709551615},{"id":"e","version":1e2},)"
                  R"({"id":"text","version":" 8 "},{"id":123456789012345678901,"version":true}]}})"},
      {"odd ids", R"({"data":{"vehicles":[{"id":true},{"id":null},{"id":""},{"name":"no id"},{"id":{"a":1}},)"
                  R"({"id":[1]}]}})"},
      {"deleted rows", R"({"data":{"vehicles":[{"id":"a","deletedAt":"2024-01-01"},{"id":"b","deletedAt":""},)"
                       R"({"id":"c","deletedAt":null},{"id":"d","deletedAt":false},{"id":"e","deletedAt":0},)"
                       R"({"id":"f","deletedAt":{}}]}})"},
      {"updatedAt of every kind", R"({"data":{"vehicles":[{"id":"a","updatedAt":17},{"id":"b","updatedAt":null},)"
                                  R"({"id":"c","updatedAt":2.5},{"id":"d","updatedAt":["x"]}]}})"},
      {"items that are no rows", R"({"data":{"vehicles":[1,"x",null,[{"id":"in"}],{"id":"row"},true]}})"},
      {"members named twice", R"({"cursor":"1","data":{"vehicles":[{"id":"first"}]},"cursor":"2",)"
                              R"("data":{"vehicles":[{"id":"a","id":"b","version":1,"version":5}],)"
                              R"("drivers":[{"id":"x"}],"drivers":[{"id":"y"}]}})"},
      {"data that is no object", R"({"cursor":"3","scopes":["vehicles"],"data":[{"id":"v"}]})"},
      {"data object then no object", R"({"data":{"vehicles":[{"id":"v"}]},"data":null})"},
      {"no object then a data object", R"({"data":[],"data":{"vehicles":[{"id":"v"}]}})"},
      {"a scope's faulty list then a sound one", R"({"data":{"vehicles":[{"n":1}],"vehicles":[{"id":"v"}]}})"},
      {"a scope's sound list then a faulty one", R"({"data":{"vehicles":[{"id":"v"}],"vehicles":[7]}})"},
      {"scope that is no list", R"({"data":{"vehicles":{"id":"v"},"drivers":"x"}})"},
      {"empty answer", "{}"},
      {"empty lists", R"({"cursor":"9","scopes":[],"data":{"vehicles":[]},"truncated":{},"denied":[]})"},
      {"head members of every kind", R"({"cursor":42,"scopes":["a",1,null],"denied":"x","truncated":{"vehicles":"v9"},)"
                                     R"("extra":{"n":[1.25,-3]}})"},
      {"byte order mark", "\xEF\xBB\xBF{\"data\":{\"vehicles\":[{\"id\":\"v\"}]}}"},
      {"not JSON", "{broken"},
      {"empty body", ""},
      {"a list", R"([{"id":"v"}])"},
      {"a string", R"("answer")"},
      {"trailing garbage", R"({"data":{}} x)"},
      {"cut short", R"({"data":{"vehicles":[{"id":"v1"},{"id":"v)"},
      {"invalid UTF-8 in a row", "{\"data\":{\"vehicles\":[{\"id\":\"v\",\"name\":\"\xC0\xAF\"}]}}"},
      {"lone surrogate in a row", R"({"data":{"vehicles":[{"id":"v","name":"\udc00"}]}})"},
      {"number overflow in a row", R"({"data":{"vehicles":[{"id":"v","odometer":1e999}]}})"},
      {"trailing comma in a row", R"({"data":{"vehicles":[{"id":"v",}]}})"},
  };
}

// What the pull read from a row of the parsed answer.
void expectRowOf(const app::ServerRow& row, const Json& item) {
  // Parsing the row's text again and comparing dumps sets aside blanks and escape spelling, which
  // the row keeps as they stood in the body.
  EXPECT_EQ(Json::parse(row.text).dump(), item.dump());
  const auto id = item.find("id");
  EXPECT_EQ(row.id, id == item.end() ? "" : fw::textOf(*id));
  // The row has two readings of its id, and each is held to its own function: row.id to
  // fw::textOf, listedId() to fw::idText. A missing id is passed to idText as a null value.
  EXPECT_EQ(std::string(row.listedId()), fw::idText(item.value("id", Json())));
  EXPECT_EQ(row.version, app::RowTables::rowVersion(item));
  const auto updatedAt = item.find("updatedAt");
  // An absent member and a null one both mean no text. Other kinds, such as 17 or ["x"], go
  // through fw::textOf.
  const std::optional<std::string> updatedText = updatedAt == item.end() || updatedAt->is_null()
                                                     ? std::nullopt
                                                     : std::optional<std::string>(fw::textOf(*updatedAt));
  EXPECT_EQ(row.updatedAt, updatedText);
  const auto deletedAt = item.find("deletedAt");
  // Any text from fw::textOf marks a deletion. Unlike updatedAt, a null has no case of its own
  // here, so textOf decides for null, false, 0 and {}.
  EXPECT_EQ(row.deleted, deletedAt != item.end() && !fw::textOf(*deletedAt).empty());
}

TEST(SnapshotAnswerTest, ReadsInPlaceWhatTheWholeParseGave) {
  for (const auto& c : answerCases()) {
    SCOPED_TRACE(c.name);
    // With exceptions turned off, a failed parse gives a discarded value, so faulty bodies run
    // through the same loop as sound ones.
    const Json parsed = Json::parse(c.body, nullptr, false);
    std::optional<app::SnapshotAnswer> answer = app::SnapshotAnswer::scan(std::make_shared<const std::string>(c.body));
    // A body that parses is not enough: the list and the string case are valid JSON but no object,
    // so scan must give nothing for them.
    ASSERT_EQ(answer.has_value(), !parsed.is_discarded() && parsed.is_object());
    if (!answer) continue;
    Json head = parsed;
    // The head is the answer without "data"; erasing an absent key changes nothing. A member named
    // twice keeps its last value, so "members named twice" leaves {"cursor":"2"}.
    head.erase("data");
    EXPECT_EQ(answer->head.dump(), head.dump());
    const auto data = parsed.find("data");
    // Also covers an object replaced by a later null: rows gathered from the first "data" must be
    // gone by the end of the scan.
    if (data == parsed.end() || !data->is_object()) {
      for (const auto& [scope, rows] : answer->data) EXPECT_TRUE(rows.empty()) << scope;
      continue;
    }
    for (const auto& [scope, list] : data->items()) {
      SCOPED_TRACE(scope);
      // Only objects count as rows, so [1,"x",null,[{"id":"in"}],{"id":"row"},true] leaves one
      // item. A scope that is no list leaves none, and takeRows must then be empty.
      std::vector<Json> items;
      if (list.is_array())
        for (const auto& item : list)
          if (item.is_object()) items.push_back(item);
      const std::vector<app::ServerRow> rows = answer->takeRows(scope);
      ASSERT_EQ(rows.size(), items.size());
      for (std::size_t i = 0; i < rows.size(); ++i) expectRowOf(rows[i], items[i]);
      EXPECT_TRUE(answer->takeRows(scope).empty()) << "rows are taken once";
    }
    // Every scope of the parsed answer has been taken by now, so a row still here belongs to a
    // scope the parse does not have.
    std::size_t left = 0;
    for (const auto& [scope, rows] : answer->data) left += rows.size();
    EXPECT_EQ(left, 0u) << "no rows beyond the parsed answer's";
    EXPECT_TRUE(answer->takeRows("absent").empty());
  }
}

TEST(SnapshotAnswerTest, RowsPointIntoTheBodyTheyKeep) {
  // The blanks around the row and inside it differ on purpose from a dump: those inside must
  // survive in the row's text, those outside must not be part of it.
  auto body = std::make_shared<const std::string>(R"({"data":{"vehicles":[ {"id":"v1", "n": 1} ]}})");
  std::optional<app::SnapshotAnswer> answer = app::SnapshotAnswer::scan(body);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, body);
  const auto rows = answer->takeRows("vehicles");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, R"({"id":"v1", "n": 1})") << "the row's own text, blanks and all";
  // Text copied out of the body would lie outside this range. The end may equal the body's end, as
  // it is one past the last character.
  EXPECT_GE(rows[0].text.data(), body->data());
  EXPECT_LE(rows[0].text.data() + rows[0].text.size(), body->data() + body->size());
}

}  // namespace

// The frame is judged on the answer parsed whole: "data" absent, or an object whose every
// member is a list of objects, each with an id that is a non-empty string or a number.
TEST(SnapshotAnswerTest, AFaultIsNotedExactlyWhenTheFrameIsNotSound) {
  for (const auto& c : answerCases()) {
    SCOPED_TRACE(c.name);
    std::optional<app::SnapshotAnswer> answer = app::SnapshotAnswer::scan(std::make_shared<const std::string>(c.body));
    if (!answer) continue;
    // Parses with exceptions on, so a body that scan accepts but the parser refuses fails the test
    // here.
    const Json parsed = Json::parse(c.body);
    bool sound = true;
    if (const auto data = parsed.find("data"); data != parsed.end()) {
      sound = data->is_object();
      // The conditional yields a copy that the loop keeps alive, or an empty object when "data" is
      // no object, so there is nothing to walk.
      for (const auto& list : sound ? *data : Json::object()) {
        sound = sound && list.is_array();
        // is_object() must come before value(), which throws on anything but an object.
        for (const auto& row : list.is_array() ? list : Json::array())
          sound = sound && row.is_object() && !fw::idText(row.value("id", Json())).empty();
      }
    }
    // A fault does not depend on whether rows were read: "items that are no rows" gives one row in
    // the test above and still counts as faulty. For a scope listed twice the last list decides,
    // so a faulty list followed by a sound one must leave no fault.
    EXPECT_EQ(answer->fault().empty(), sound) << answer->fault();
  }
}
