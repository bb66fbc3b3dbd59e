/*
 * Checks how lists are read out of JSON replies whose shape varies. replyRows and replyObjects
 * look for the rows of a whole reply under several keys, while the other readers take one named
 * member and differ in which entries they keep and in what form. A missing, null or wrongly typed
 * list gives an empty result or a null pointer, not an exception. Where addresses are compared,
 * the reader returns a pointer into the given document, which must outlive that pointer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "json/json_lists.h"
#include "json/json_members.h"

namespace {

using fw::Json;

// reply and rows are both JSON text and are parsed before they are compared, so spacing does not
// matter.
struct RowsCase {
  const char* name;
  const char* reply;
  const char* rows;
};

class ReplyRowsTable : public ::testing::TestWithParam<RowsCase> {};

TEST_P(ReplyRowsTable, FindsTheRows) {
  EXPECT_EQ(fw::json::replyRows(Json::parse(GetParam().reply), "vehicles"), Json::parse(GetParam().rows));
}

// A bare list is taken as it is; otherwise the caller's key is tried, then data, then items. A
// member that is no list is passed over, so an object under vehicles still lets data give [1].
// replyObjects differs on this point.
INSTANTIATE_TEST_SUITE_P(Replies, ReplyRowsTable,
                         ::testing::Values(RowsCase{"bareList", R"([{"id":1},{"id":2}])", R"([{"id":1},{"id":2}])"},
                                           RowsCase{"ownKeyFirst", R"({"data":[1],"vehicles":[2],"items":[3]})", "[2]"},
                                           RowsCase{"dataBeforeItems", R"({"items":[3],"data":[1]})", "[1]"},
                                           RowsCase{"itemsLast", R"({"items":[3],"total":1})", "[3]"},
                                           RowsCase{"ownKeyNotAList", R"({"vehicles":{"a":1},"data":[1]})", "[1]"},
                                           RowsCase{"noList", R"({"vehicles":null,"data":"x"})", "[]"},
                                           RowsCase{"null", "null", "[]"}, RowsCase{"scalar", "7", "[]"},
                                           RowsCase{"emptyBareList", "[]", "[]"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ReplyRows, AnEmptyOwnKeyFallsBackToDataThenItems) {
  EXPECT_EQ(fw::json::replyRows(Json::parse(R"({"":[9],"items":[3]})"), ""), Json::parse("[3]"));
}

TEST(ReplyObjects, ListRepliesTable) {
  struct Case {
    const char* reply;
    // Says whether a reply that is itself a list counts as the rows; when refused, the same list
    // gives nothing.
    fw::json::BareList bare;
    std::vector<std::string> ids;
  };
  using fw::json::BareList;
  // The first key whose value is not null settles the result, even if that value is an empty list:
  // rows null goes on to data and gives 2, rows [] gives nothing. Entries that are no objects are
  // dropped, so 2 and "x" leave no trace in the ids.
  const std::vector<Case> cases = {
      {R"([{"id": 1}, 2, "x", {"id": "b"}])", BareList::accepted, {"1", "b"}},
      {R"([{"id": 1}])", BareList::refused, {}},
      {R"({"rows": [{"id": 1}]})", BareList::accepted, {"1"}},
      {R"({"rows": null, "data": [{"id": 2}]})", BareList::accepted, {"2"}},
      {R"({"data": [{"id": 2}], "items": [{"id": 3}]})", BareList::accepted, {"2"}},
      {R"({"items": [{"id": 3}]})", BareList::accepted, {"3"}},
      {R"({"rows": {"id": 1}, "data": [{"id": 2}]})", BareList::accepted, {}},  // a wrong kind ends the search
      {R"({"rows": [], "data": [{"id": 2}]})", BareList::accepted, {}},
      {R"({})", BareList::accepted, {}},
      {R"("rows")", BareList::accepted, {}},
      {R"(null)", BareList::accepted, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    std::vector<std::string> ids;
    for (const auto& row : fw::json::replyObjects(Json::parse(c.reply), {"rows", "data", "items"}, c.bare))
      ids.push_back(fw::json::text(row, "id"));
    EXPECT_EQ(ids, c.ids);
  }
}

TEST(ListMembers, MembersOfAnotherTypeCountAsEmpty) {
  const Json answer{{"data", Json::array()},
                    {"rows", Json::array({Json{{"id", 1}}, 2, "x", Json{{"id", 3}}})},
                    {"scopes", Json::array({"vehicles", 7})},
                    {"denied", "missions"}};
  EXPECT_EQ(fw::json::listOfObjects(answer, "rows").size(), 2u);
  EXPECT_EQ(fw::json::listOfTexts(answer, "scopes"), (std::vector<std::string>{"vehicles", "7"}));
  // A single text is not taken for a list of one.
  EXPECT_TRUE(fw::json::listOfTexts(answer, "denied").empty());

  // Taking the rows gives what listOfObjects gives, without copying them.
  Json taken = answer;
  // The rows may be moved out of the document passed in, so the call works on a copy and the
  // expected value comes from the untouched one.
  EXPECT_EQ(fw::json::takeListOfObjects(taken, "rows"), fw::json::listOfObjects(answer, "rows"));
  EXPECT_TRUE(fw::json::takeListOfObjects(taken, "data").empty());
  EXPECT_TRUE(fw::json::takeListOfObjects(taken, "absent").empty());
  // The rows sit in an object inside a list; the reader does not search the elements of an outer
  // list for the key.
  Json notAnObject = Json::array({Json{{"rows", Json::array({Json{{"id", 1}}})}}});
  EXPECT_TRUE(fw::json::takeListOfObjects(notAnObject, "rows").empty());
}

// The three string lists differ only in which entries they keep.
TEST(ListMembers, StringListsTable) {
  // Of the seven entries listOfStrings keeps the three strings, listOfNonEmptyStrings drops "" as
  // well, and listOfTexts keeps all seven, with null as an empty text and ["c"] as its JSON text.
  // None of them trims " b ".
  const Json answer = Json::parse(R"({"v": ["a", "", 7, null, true, " b ", ["c"]], "none": null, "text": "a"})");
  EXPECT_EQ(fw::json::listOfStrings(answer, "v"), (std::vector<std::string>{"a", "", " b "}));
  EXPECT_EQ(fw::json::listOfNonEmptyStrings(answer, "v"), (std::vector<std::string>{"a", " b "}));
  EXPECT_EQ(fw::json::listOfTexts(answer, "v"), (std::vector<std::string>{"a", "", "7", "", "true", " b ", "[\"c\"]"}));
  for (const char* key : {"none", "text", "missing"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(fw::json::listOfStrings(answer, key).empty());
    EXPECT_TRUE(fw::json::listOfNonEmptyStrings(answer, key).empty());
    EXPECT_TRUE(fw::json::listOfTexts(answer, key).empty());
    EXPECT_TRUE(fw::json::listOfObjects(answer, key).empty());
  }
}

// A record list keeps only the records that name themselves: an id with more than blanks,
// of any kind; a single record is taken on the same rule.
TEST(ListMembers, RecordsThatNameThemselves) {
  const Json reply =
      Json::parse(R"({"rows": [{"id": "a"}, {"id": " "}, {"id": 7}, {"id": null}, {}, "x", {"id": " b "}],
    "row": {"id": "c"}, "blank": {"id": ""}, "list": [{"id": "d"}], "none": null})");
  std::vector<std::string> ids;
  // Three of the seven rows remain. The number 7 counts through its text form, and " b " keeps its
  // blanks, because the check for content does not change the value.
  for (const Json& row : fw::json::listOfObjectsNaming(reply, "rows", "id")) ids.push_back(fw::json::text(row, "id"));
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "7", " b "}));
  for (const char* key : {"row", "none", "missing"})
    EXPECT_TRUE(fw::json::listOfObjectsNaming(reply, key, "id").empty()) << key;
  EXPECT_TRUE(fw::json::listOfObjectsNaming(Json::array({Json{{"id", "a"}}}), "rows", "id").empty());

  EXPECT_EQ(fw::json::objectMemberNaming(reply, "row", "id"), &reply.at("row"));
  for (const char* key : {"blank", "list", "none", "missing"})
    EXPECT_EQ(fw::json::objectMemberNaming(reply, key, "id"), nullptr) << key;

  const auto idOf = [](const Json& row) { return fw::json::text(row, "id"); };
  // listOfRecords applies the function to each object without looking at its id, so only "x" is
  // dropped. A null id and a missing one both read as an empty text, which gives six results.
  EXPECT_EQ(fw::json::listOfRecords(reply, "rows", idOf), (std::vector<std::string>{"a", " ", "7", "", "", " b "}));
  EXPECT_TRUE(fw::json::listOfRecords(reply, "row", idOf).empty());
  EXPECT_EQ(fw::json::listMember(reply, "rows"), &reply.at("rows"));
  for (const char* key : {"row", "none", "missing"}) EXPECT_EQ(fw::json::listMember(reply, key), nullptr) << key;
}

}  // namespace
