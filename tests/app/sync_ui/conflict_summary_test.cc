// What a conflict card says, without a window: the title, the kind text, the field lines
// and the answers offered for each kind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "features/sync/conflict_summary.h"

namespace {

// Fills in a conflict with a fixed id and row id. "row-9" is therefore what a title shows when
// neither side's data gives a name.
app::SyncConflict conflictOf(std::string scope, std::string kind, std::optional<std::string> body,
                             std::optional<std::string> localData = std::nullopt,
                             std::optional<std::string> serverData = std::nullopt,
                             std::optional<std::string> message = std::nullopt) {
  app::SyncConflict c;
  c.id = 7;
  c.scope = std::move(scope);
  c.rowId = "row-9";
  c.kind = std::move(kind);
  c.body = std::move(body);
  c.localData = std::move(localData);
  c.serverData = std::move(serverData);
  c.message = std::move(message);
  return c;
}

// Reduces the field lines to their texts, so that one comparison covers wording, number and order.
std::vector<std::string> lineTexts(const app::ConflictSummary& s) {
  std::vector<std::string> texts;
  for (const auto& line : s.fields) texts.push_back(line.text);
  return texts;
}

// Joins each answer's prefix with its rank, as in "keep-mine-" and "main" giving "keep-mine-main".
// One comparison then checks which answers are offered, their order and which is the main one.
std::vector<std::string> choiceKeys(const app::ConflictSummary& s) {
  std::vector<std::string> keys;
  for (const auto& choice : s.choices) keys.push_back(std::string(choice.keyPrefix) + (choice.main ? "main" : "second"));
  return keys;
}

}  // namespace

// Valid JSON of another type (a list, a text, null) counts as nothing, just like missing, empty or
// broken text. An empty object is still an object, and blanks around one do no harm.
TEST(ConflictSummary, DecodingGivesAnObjectOrNothingAndNeverFails) {
  const struct {
    std::optional<std::string> text;
    bool object;
  } cases[] = {{std::nullopt, false}, {"", false},          {"not json", false}, {"[1,2]", false},
               {"\"text\"", false},   {"null", false},      {"{\"a\":1}", true}, {"{}", true},
               {"{\"a\":", false},    {"  {\"b\":2}  ", true}};
  for (const auto& c : cases)
    EXPECT_EQ(app::ConflictSummary::decodeObject(c.text).has_value(), c.object) << c.text.value_or("<none>");
  EXPECT_EQ(app::ConflictSummary::decodeObject(std::string(R"({"b":2})"))->at("b").get<int>(), 2);
}

// The order of the fields decides, not their order in the data: name comes before plate, plate
// before code, title before subject. A field that is empty or not text is passed over, so a plate
// of 5 gives way to the mission number.
TEST(ConflictSummary, TheRowNameIsTheFirstNameLikeTextOfTheLocalThenTheServerData) {
  const struct {
    const char* what;
    std::optional<std::string> local;
    std::optional<std::string> server;
    const char* name;
  } cases[] = {
      {"nothing decodes", std::nullopt, std::nullopt, "row-9"},
      {"both undecodable", "oops", "[]", "row-9"},
      {"local name", R"({"plate":"P-1","name":"Truck"})", R"({"name":"Server truck"})", "Truck"},
      {"order of the fields", R"({"code":"C-3","plate":"P-1"})", std::nullopt, "P-1"},
      {"empty and non-text skipped", R"({"name":"","plate":5,"missionNumber":"M-12"})", std::nullopt, "M-12"},
      {"server data when the local data is missing", std::nullopt, R"({"documentNumber":"D-4"})", "D-4"},
      {"local data without any such field is not passed over", R"({"colour":"red"})", R"({"name":"S"})", "row-9"},
      {"subject and title", R"({"subject":"Call","title":"Visit"})", std::nullopt, "Visit"},
  };
  // The server's data is used only when the local data does not decode to an object. With
  // {"colour":"red"} stored locally the answer is the row id, even though the server has the name
  // "S".
  for (const auto& c : cases)
    EXPECT_EQ(app::ConflictSummary::rowName(conflictOf("vehicles", "rejected", std::nullopt, c.local, c.server)),
              c.name)
        << c.what;
}

// A scope without a label of its own falls back to its bare name in every language tried here, so
// a new scope still gives a readable title.
TEST(ConflictSummary, ScopesWithAKeyShowTheirLabelOthersTheirBareName) {
  const struct {
    const char* scope;
    const char* language;
    const char* label;
  } cases[] = {{"vehicles", "en", "Vehicle"},         {"vehicles", "fr", "Véhicule"},
               {"crmActivities", "en", "CRM notes"},  {"fleetDocuments", "en", "Document"},
               {"chatSends", "ar", "رسالة محادثة"},   {"concreteOrders", "en", "concreteOrders"},
               {"drivers", "fr", "drivers"},          {"organization", "ar", "organization"}};
  for (const auto& c : cases)
    EXPECT_EQ(app::ConflictSummary::scopeLabel(c.scope, c.language), c.label) << c.scope << " " << c.language;
  // The title joins the scope's label and the row's name, here the bare scope and the code, the
  // one name-like field in the local data.
  EXPECT_EQ(app::ConflictSummary::of(conflictOf("concreteOrders", "rejected", std::nullopt, R"({"code":"CO-77"})"), "en")
                .title,
            "concreteOrders · CO-77");
}

// The last case is a kind that the summary does not know. It reads like "rejected" and can be
// dismissed, so a card for it still has a text and a way out.
TEST(ConflictSummary, EachKindHasItsTextAndItsAnswers) {
  const struct {
    const char* kind;
    const char* text;
    std::vector<std::string> choices;
  } cases[] = {
      {"version_conflict", "Someone else changed this at the same time.", {"keep-mine-main", "take-server-second"}},
      {"possible_duplicate", "A similar record already exists:", {"keep-both-main", "dismiss-second"}},
      {"server_won", "The server kept its own state; your change was not applied.", {"dismiss-second"}},
      {"deleted", "Deleted by someone else before your change arrived.", {"dismiss-second"}},
      {"rejected", "The server refused this change.", {"dismiss-second"}},
      {"something_new", "The server refused this change.", {"dismiss-second"}},
  };
  for (const auto& c : cases) {
    // The body is left out because neither the text nor the answers depend on it.
    const auto summary = app::ConflictSummary::of(conflictOf("vehicles", c.kind, std::nullopt), "en");
    EXPECT_EQ(summary.kindText, c.text) << c.kind;
    EXPECT_EQ(choiceKeys(summary), c.choices) << c.kind;
  }
  const auto duplicate = app::ConflictSummary::choicesFor("possible_duplicate");
  // Both this kind's second answer and the lone answer of "deleted" have the key "dismiss-second",
  // but their labels differ: here it drops the duplicate, there it just dismisses.
  EXPECT_STREQ(duplicate[0].labelKey, "syncKeepBoth");
  EXPECT_STREQ(duplicate[1].labelKey, "syncDropDuplicate");
  EXPECT_STREQ(app::ConflictSummary::choicesFor("deleted")[0].labelKey, "syncDismiss");
}

TEST(ConflictSummary, FieldLinesFollowTheBodyLeaveOutBookkeepingAndAddTheServerSideWhenKnown) {
  // The body has id, orgId and name, yet one line comes out: the first two are bookkeeping. The
  // server's id adds no line either, since the lines follow the body's fields.
  const auto version = app::ConflictSummary::of(
      conflictOf("vehicles", "version_conflict", R"({"id":"v1","orgId":"o","name":"Mine"})", R"({"name":"Mine"})",
                 R"({"id":"v1","name":"Theirs"})"),
      "en");
  // A field the form labels is named as the form names it.
  EXPECT_EQ(lineTexts(version), std::vector<std::string>{"Name — Yours: Mine   Server: Theirs"});
  // Without server data the line ends after the user's own value, with no dash for the server.
  EXPECT_EQ(lineTexts(app::ConflictSummary::of(conflictOf("vehicles", "rejected", R"({"name":"Benne 01 bis"})"), "fr")),
            std::vector<std::string>{"Nom — Le vôtre: Benne 01 bis"});
  EXPECT_EQ(version.title, "Vehicle · Mine");

  // The body's order is on trial: a plain nlohmann::json object sorts its keys and would put alpha
  // before zeta. The number 1 and the text "1" read alike, 2019.0 keeps its decimal, and alpha is
  // null on one side and absent on the other.
  const auto ordered = app::ConflictSummary::of(
      conflictOf("vehicles", "version_conflict", R"({"zeta":1,"idempotencyKey":"k","alpha":null,"mileage":2019.0})",
                 std::nullopt, R"({"zeta":"1","mileage":null})"),
      "fr");
  EXPECT_EQ(lineTexts(ordered), (std::vector<std::string>{"zeta — Le vôtre: 1   Serveur: 1",
                                                          "alpha — Le vôtre: —   Serveur: —",
                                                          "mileage — Le vôtre: 2019.0   Serveur: —"}))
      << "in the body's order; none and absent read as a dash";

  // For this kind the message holds the similar records found, and it is passed on whole as the
  // matches. The name field keeps its bare key here, where the vehicles' form gave it the label
  // "Name".
  const auto duplicate = app::ConflictSummary::of(
      conflictOf("constructionSites", "possible_duplicate", R"({"name":"North yard","active":true})", std::nullopt,
                 std::nullopt, "North Yard, Yard N."),
      "en");
  EXPECT_EQ(lineTexts(duplicate), (std::vector<std::string>{"name — Yours: North yard", "active — Yours: true"}));
  EXPECT_EQ(duplicate.matches, std::optional<std::string>("North Yard, Yard N."));

  // A body that is a list, or no body at all, gives a card without field lines instead of an
  // error.
  EXPECT_TRUE(app::ConflictSummary::of(conflictOf("vehicles", "rejected", "[1]"), "en").fields.empty());
  EXPECT_TRUE(app::ConflictSummary::of(conflictOf("vehicles", "rejected", std::nullopt), "en").fields.empty());
}

// The same message field is read according to the kind: the code "not_permitted" on a rejected
// change sets the flag, while on a possible duplicate the message names the matches.
TEST(ConflictSummary, TheNotPermittedLineAndTheMatchesBelongToTheirCases) {
  const auto retired =
      app::ConflictSummary::of(conflictOf("workOrders", "rejected", std::nullopt, std::nullopt, std::nullopt,
                                          "not_permitted"),
                               "en");
  EXPECT_TRUE(retired.notPermitted);
  EXPECT_FALSE(retired.matches) << "only a possible duplicate names its matches";
  EXPECT_EQ(retired.title, "Work order · row-9");
  // An ordinary reason from the server does not set the flag; the kind "rejected" alone is not
  // enough.
  EXPECT_FALSE(app::ConflictSummary::of(conflictOf("vehicles", "rejected", std::nullopt, std::nullopt, std::nullopt,
                                                   "name is required"),
                                        "en")
                   .notPermitted);
  EXPECT_FALSE(app::ConflictSummary::of(conflictOf("vehicles", "possible_duplicate", std::nullopt), "en").matches)
      << "no message, no matches line";
}
