// The agreement records read from the server's answers, what a confirmation sends, and
// the agreement client against a loopback server: paths with an encoded call id, bodies
// byte for byte, the "not ready" answer and the answers without a usable agreement.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "data/calls/agreement_edit.h"
#include "data/calls/call_agreement.h"
#include "data/calls/staff_agreement_api.h"

using testsupport::LoopbackReply;

namespace agreement_testing {

// The text "null" parses to a JSON null and a bracketed text to a list, so rows can hand fromJson
// values that are not objects.
fw::Json agreementOf(const char* text) { return fw::Json::parse(text); }

// Flattens an item to type:text:value so that one vector comparison checks count, order and fields
// together. An absent value prints as "-", while a present but empty one would leave nothing after
// the last colon, which keeps the two apart.
std::vector<std::string> typesOf(const std::vector<app::AgreementItem>& items) {
  std::vector<std::string> types;
  for (const auto& item : items) types.push_back(item.type + ":" + item.text + ":" + item.value.value_or("-"));
  return types;
}

}  // namespace agreement_testing

using namespace agreement_testing;

TEST(CallAgreementRecord, ReadsOnlyAgreementsWithBothIds) {
  struct Row {
    const char* name;
    const char* json;
    std::optional<std::string> status;  // none: no record
  };
  // A missing, empty or null status reads as "draft". The two ids have no such default: both must
  // be non-empty texts, the number 7 is refused rather than converted, and a list holding one good
  // record is not unwrapped.
  const Row rows[] = {
      {"both ids, no status", R"({"id":"a1","callId":"c1"})", "draft"},
      {"empty status", R"({"id":"a1","callId":"c1","status":""})", "draft"},
      {"null status", R"({"id":"a1","callId":"c1","status":null})", "draft"},
      {"sent", R"({"id":"a1","callId":"c1","status":"sent"})", "sent"},
      {"no call id", R"({"id":"a1","status":"draft"})", std::nullopt},
      {"empty id", R"({"id":"","callId":"c1"})", std::nullopt},
      {"numeric id", R"({"id":7,"callId":"c1"})", std::nullopt},
      {"empty call id", R"({"id":"a1","callId":""})", std::nullopt},
      {"a list", R"([{"id":"a1","callId":"c1"}])", std::nullopt},
      {"null", "null", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto agreement = app::CallAgreement::fromJson(agreementOf(row.json));
    // Has to be an ASSERT: the checks below dereference both optionals, which is undefined when
    // one of them is empty. A mismatch therefore ends the whole test, and later rows do not run.
    ASSERT_EQ(agreement.has_value(), row.status.has_value());
    // The assertion above made both sides agree, so from here on row.status holds a value.
    if (!agreement) continue;
    EXPECT_EQ(agreement->status, *row.status);
    EXPECT_EQ(agreement->isDraft(), *row.status == "draft");
  }
}

TEST(CallAgreementRecord, TextsTimesAndItemsByTheirRules) {
  // Nine items go in and five come out. An item is dropped when it is no object or when its text
  // is missing, empty or a number; an unusable type does not drop it, but turns into "other".
  const auto agreement = app::CallAgreement::fromJson(agreementOf(R"({
      "id":"a1","callId":"c1","source":"ai","summaryFr":"  Livraison lundi ","summaryAr":"",
      "customerId":42,"orderRef":"CMD-7","emailTo":"chef@chantier.dz",
      "sentAt":"2026-03-01T10:15:00+01:00","confirmedAt":1700000000,"callDate":"yesterday",
      "createdAt":"2026-02-28T23:30:00Z",
      "items":[{"type":"quantity","text":"12 m3","value":"12"},
               {"type":"Quantity","text":"upper case"},
               {"type":5,"text":"a number"},
               {"text":"no type","value":""},
               {"type":"price"},
               {"type":"price","text":""},
               {"type":"price","text":12},
               "not an object",
               {"type":"delivery_date","text":"lundi 8h","value":" 2026-03-02 "}]})"));
  ASSERT_TRUE(agreement);
  EXPECT_EQ(agreement->source, "ai");
  EXPECT_EQ(agreement->summaryFr, "  Livraison lundi ") << "texts are read untrimmed";
  EXPECT_EQ(agreement->summaryAr, std::nullopt) << "the empty text reads as absent";
  EXPECT_EQ(agreement->customerId, std::nullopt) << "a number is no text";
  EXPECT_EQ(agreement->orderRef, "CMD-7");
  EXPECT_EQ(agreement->emailTo, "chef@chantier.dz");
  ASSERT_TRUE(agreement->sentAt);
  // The time is compared as a UTC instant: 10:15 at offset +01:00 is 09:15Z.
  EXPECT_EQ(agreement->sentAt->format_iso8601().raw(), "2026-03-01T09:15:00Z");
  EXPECT_FALSE(agreement->confirmedAt) << "a number is no time";
  EXPECT_FALSE(agreement->callDate) << "a text that is no time";
  ASSERT_TRUE(agreement->createdAt);
  EXPECT_EQ(agreement->createdAt->format_iso8601().raw(), "2026-02-28T23:30:00Z");
  // Type names match by exact case, so "Quantity" becomes "other". The empty value of the "no
  // type" item reads as absent and shows as "-", while " 2026-03-02 " keeps its spaces, since
  // reading does not trim.
  EXPECT_EQ(typesOf(agreement->items),
            (std::vector<std::string>{"quantity:12 m3:12", "other:upper case:-", "other:a number:-",
                                      "other:no type:-", "delivery_date:lundi 8h: 2026-03-02 "}));

  // An items member that is no list costs just the items: the record itself is still read, with an
  // empty list.
  for (const char* items : {R"("items":{"text":"x"})", R"("items":"x")", R"("items":null)"}) {
    SCOPED_TRACE(items);
    // The fragment is spliced in as the last member, giving for example
    // {"id":"a","callId":"c","items":null}.
    const auto other =
        app::CallAgreement::fromJson(fw::Json::parse(std::string(R"({"id":"a","callId":"c",)") + items + "}"));
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->items.empty());
  }
}

TEST(CallAgreementRecord, SummaryForALanguage) {
  struct Row {
    const char* language;
    std::optional<std::string> fr;
    std::optional<std::string> ar;
    std::optional<std::string> shown;
  };
  // The text of the asked language wins unless it is blank after trimming; then the other one is
  // used. In the first row the Arabic text is three spaces, so "ar" shows the French text,
  // trimmed. With both blank or absent the result is none, not an empty text.
  const Row rows[] = {
      {"ar", " Livraison lundi ", "   ", "Livraison lundi"},
      {"ar", "Livraison lundi", " التسليم يوم الاثنين ", "التسليم يوم الاثنين"},
      {"fr", "Livraison lundi", "التسليم يوم الاثنين", "Livraison lundi"},
      {"en", std::nullopt, " التسليم ", "التسليم"},
      {"fr", " ", "\n", std::nullopt},
      {"ar", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.language) + " fr=" + row.fr.value_or("none"));
    // Filled field by field rather than through fromJson, so the rows depend on summaryFor alone.
    app::CallAgreement agreement;
    agreement.summaryFr = row.fr;
    agreement.summaryAr = row.ar;
    EXPECT_EQ(agreement.summaryFor(row.language), row.shown);
  }
}

TEST(CallAgreementRecord, WhatAConfirmationSends) {
  struct Row {
    const char* name;
    app::AgreementEdit edit;
    const char* json;
  };
  using Item = app::AgreementItem;
  // Blanks are treated in three ways. A blank summary is sent as an explicit null, a blank item
  // value loses its key, and a blank item text removes the whole item, even when it has a value
  // such as "9000".
  const std::vector<Row> rows = {
      {"blank summaries, no items", {"  ", "", {}}, R"({"summaryFr":null,"summaryAr":null,"items":[]})"},
      {"trimmed texts",
       {" Livraison lundi ", "\tالتسليم ", {Item{"quantity", "  12 m3 ", std::string(" 12 ")}}},
       R"({"summaryFr":"Livraison lundi","summaryAr":"التسليم","items":[{"type":"quantity","text":"12 m3","value":"12"}]})"},
      {"blank text left out, blank value dropped",
       {"x", "", {Item{"price", "   ", std::string("9000")}, Item{"site", "Oran", std::string("  ")}, Item{"mix", "B25", {}}}},
       R"({"summaryFr":"x","summaryAr":null,"items":[{"type":"site","text":"Oran"},{"type":"mix","text":"B25"}]})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Compares the dumped text, so key order counts. The expected order, summaryFr before
    // summaryAr before items, is not alphabetical: a Json type that sorts its keys would fail
    // here.
    EXPECT_EQ(row.edit.toJson().dump(), row.json);
  }
}

namespace agreement_testing {

class StaffAgreementApiTest : public ::testing::Test {
 protected:
  // Tokens are stored before the client is built, because the requests are expected to carry
  // "Bearer access-1".
  StaffAgreementApiTest() {
    h.storeTokens();
    api = std::make_shared<app::StaffAgreementApi>(h.container().read(app::apiProvider));
  }
  // Call this after a request has reached the server: back() on an empty list is undefined.
  const testsupport::RecordedRequest& last() { return h.server.requests().back(); }

  // Declared before api, so it is destroyed after it and the client is released while the harness
  // still exists.
  apptest::AuthHarness h;
  std::shared_ptr<app::StaffAgreementApi> api;
};

// The call id holds a space and a slash, so the same id can show encoding in the request path and
// plain text in the record read back.
constexpr const char* kAnswer = R"({"agreement":{"id":"a1","callId":"c 1/x","status":"sent"}})";

}  // namespace agreement_testing

using namespace agreement_testing;

TEST_F(StaffAgreementApiTest, ThePathsAndBodiesOfTheThreeRequests) {
  // One wildcard route answers all three requests, so a wrongly built path shows up in the path
  // comparison instead of as an unanswered request.
  h.server.on("*", "/api/v1/*", LoopbackReply::json(200, kAnswer));
  // The confirm row captures this edit by reference. Its padding must be gone from the body: "
  // 9000 " is sent as "9000", and the empty Arabic summary as null.
  app::AgreementEdit edit{" Résumé ", "", {app::AgreementItem{"price", "9000 DA le m3", std::string(" 9000 ")}}};
  struct Row {
    const char* name;
    std::function<app::CallAgreement()> run;
    const char* method;
    const char* body;
  };
  const Row rows[] = {
      {"get", [&] { return fw::runSync(api->get("c 1/x")); }, "GET", ""},
      {"confirm", [&] { return fw::runSync(api->confirm("c 1/x", edit)); }, "POST",
       R"({"summaryFr":"Résumé","summaryAr":null,"items":[{"type":"price","text":"9000 DA le m3","value":"9000"}]})"},
      {"skip", [&] { return fw::runSync(api->skip("c 1/x")); }, "POST", ""},
  };
  // The space becomes %20 and the slash %2F; a bare slash would split the id into two path
  // segments. The entries stand in the order of the rows, so a new row needs its path at the same
  // position.
  const char* paths[] = {"/api/v1/calls/c%201%2Fx/agreement", "/api/v1/calls/c%201%2Fx/agreement/confirm",
                         "/api/v1/calls/c%201%2Fx/agreement/skip"};
  int at = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const app::CallAgreement agreement = row.run();
    EXPECT_EQ(agreement.callId, "c 1/x");
    EXPECT_EQ(agreement.status, "sent");
    EXPECT_EQ(last().method, row.method);
    EXPECT_EQ(last().path, paths[at++]);
    // For get and skip this means no body at all, not an empty JSON object.
    EXPECT_EQ(last().body, row.body);
    EXPECT_EQ(last().header("Authorization"), "Bearer access-1");
  }
}

TEST_F(StaffAgreementApiTest, OnlyTheNotReadyAnswerOfAReadIsNotReady) {
  struct Row {
    const char* name;
    int status;
    const char* body;
    bool notReady;
  };
  // The special case needs three things together: status 404, an object as body, and an "error"
  // member equal to agreement_not_ready. The four false rows each break one of these, for example
  // by putting the word under "message" or by answering 409.
  const Row rows[] = {
      {"not ready", 404, R"({"error":"agreement_not_ready","evidenceStatus":"transcribing"})", true},
      {"not ready without evidence", 404, R"({"error":"agreement_not_ready"})", true},
      {"another error", 404, R"({"error":"call_not_found"})", false},
      {"no error", 404, R"({"message":"agreement_not_ready"})", false},
      {"not an object", 404, R"(["agreement_not_ready"])", false},
      {"another status", 409, R"({"error":"agreement_not_ready"})", false},
  };
  int call = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new id for each row, because routes match in the order added: with a shared id the first
    // row's route would answer all the others.
    const std::string id = "c" + std::to_string(call++);
    h.server.on("GET", "/api/v1/calls/" + id + "/agreement", LoopbackReply::json(row.status, row.body));
    try {
      fw::runSync(api->get(id));
      ADD_FAILURE() << "the read succeeded";
    } catch (const app::AgreementNotReady& waiting) {
      EXPECT_TRUE(row.notReady);
      // The expectation hangs on the row's name: the row called exactly "not ready" carries an
      // evidence status, the other not-ready row must give none. Renaming it changes what is
      // checked.
      EXPECT_EQ(waiting.evidenceStatus(),
                std::string(row.name) == "not ready" ? std::optional<std::string>("transcribing") : std::nullopt);
    } catch (const fw::HttpException& failure) {
      EXPECT_FALSE(row.notReady);
      EXPECT_EQ(failure.statusCode(), row.status);
    }
  }
}

TEST_F(StaffAgreementApiTest, ConfirmAndSkipPassTheirRefusalsUnchanged) {
  // The same answer that makes a read "not ready" is given to a confirmation here, where it has to
  // surface as a plain HTTP failure with its 404 intact.
  h.server.on("POST", "/api/v1/calls/c1/agreement/confirm",
              LoopbackReply::json(404, R"({"error":"agreement_not_ready"})"));
  h.server.on("POST", "/api/v1/calls/c1/agreement/skip", LoopbackReply::json(409, R"({"error":"agreement_closed"})"));
  try {
    fw::runSync(api->confirm("c1", {}));
    ADD_FAILURE() << "the confirmation succeeded";
  } catch (const app::AgreementNotReady&) {
    ADD_FAILURE() << "a confirmation is never read as not ready";
  } catch (const fw::HttpException& failure) {
    EXPECT_EQ(failure.statusCode(), 404);
  }
  try {
    fw::runSync(api->skip("c1"));
    ADD_FAILURE() << "the skip succeeded";
  } catch (const fw::HttpException& failure) {
    EXPECT_EQ(failure.statusCode(), 409);
  }
}

TEST_F(StaffAgreementApiTest, AnswersWithoutAUsableAgreementFailAsABadResponse) {
  // All of these arrive with status 200, so the failure must come from checking the content: a
  // record without callId, a null record, an object without the "agreement" key, a list, and an
  // empty body.
  const char* bodies[] = {R"({"agreement":{"id":"a1"}})", R"({"agreement":null})", R"({"ok":true})", "[]", ""};
  int call = 0;
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    const std::string id = "c" + std::to_string(call++);
    // One route serves the read, the confirmation and the skip, so its method is a wildcard and
    // its last "*" has to cover both "agreement" and "agreement/confirm".
    h.server.on("*", "/api/v1/calls/" + id + "/*", LoopbackReply::json(200, body));
    for (int op = 0; op < 3; ++op) {
      try {
        if (op == 0) fw::runSync(api->get(id));
        if (op == 1) fw::runSync(api->confirm(id, {}));
        if (op == 2) fw::runSync(api->skip(id));
        ADD_FAILURE() << "operation " << op << " gave a record";
      } catch (const fw::HttpException& failure) {
        EXPECT_EQ(failure.kind(), fw::HttpErrorKind::badResponse);
        // The failure carries a fixed path without the call id, not the path that was requested,
        // so callers cannot recover the id from it.
        EXPECT_EQ(failure.request().path, "/calls/agreement");
      }
    }
  }
}
