// A silo's stock movements, the receipt photo and the restock against a loopback server:
// the lenient reader and its strict texts, the encoded ids, the multipart form in order,
// and the refusals that the server's answers make.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>
#include <json/format_error.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "app/production/board_rig.h"
#include "data/production/stock_movements.h"
#include "support/form_parts.h"

using namespace shared_data;

namespace {

using production_test::BoardRig;

app::StockMovement movementOf(const std::string& text) { return app::StockMovement::fromJson(Json::parse(text)); }

// A photo file in the rig's folder.
std::string photoIn(BoardRig& rig, const std::string& name, const std::string& bytes) {
  // The path lies in the rig's own folder, so each rig has its own photo.
  const std::string path = rig.dir.path() + "/" + name;
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before the path is returned. Binary mode keeps them unchanged.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace

TEST(StockMovements, NumbersAreLenientAndTheLevelBeforeFollowsFromTheChange) {
  // A numeric id is read as text and a quantity in text as a number. The level before is missing
  // and follows as 20 - 7 = 13.
  const app::StockMovement text = movementOf(R"({"id": 9, "kind": "restock", "quantity": "7", "levelAfter": 20})");
  EXPECT_EQ(text.id, "9");
  EXPECT_EQ(text.quantity, 7);
  EXPECT_EQ(text.levelBefore, 13);
  // A null level counts as missing, so it is derived too: 20 - 5 = 15.
  const app::StockMovement derived = movementOf(R"({"quantity": 5, "levelAfter": 20, "levelBefore": null})");
  EXPECT_EQ(derived.levelBefore, 15);
  EXPECT_EQ(derived.id, "");
  // A level that is present but unreadable becomes 0 and is not derived; only a missing or null
  // one is.
  const app::StockMovement given = movementOf(R"({"quantity": 5, "levelAfter": 20, "levelBefore": "x"})");
  EXPECT_EQ(given.levelBefore, 0);
  const app::StockMovement full = movementOf(
      R"({"quantity": -2.5, "levelBefore": 12, "levelAfter": 9.5, "createdAt": "2025-03-04T10:00:00Z",
          "createdByName": "", "receiptNumber": "BL-1", "supplierName": null, "note": "n", "hasReceiptPhoto": true})");
  EXPECT_EQ(full.levelBefore, 12);
  EXPECT_EQ(full.createdAt, "2025-03-04T10:00:00Z");
  // An empty name stays an empty text, distinct from the null supplier below, which gives no
  // value.
  EXPECT_EQ(full.createdByName, std::optional<std::string>(""));
  EXPECT_EQ(full.receiptNumber, std::optional<std::string>("BL-1"));
  EXPECT_EQ(full.supplierName, std::nullopt);
  EXPECT_EQ(full.note, std::optional<std::string>("n"));
  EXPECT_TRUE(full.hasReceiptPhoto);
  // Only a JSON boolean counts as true, not the text "true".
  EXPECT_FALSE(movementOf(R"({"hasReceiptPhoto": "true"})").hasReceiptPhoto);
}

TEST(StockMovements, ATextOfAnotherKindOrAMovementsThatIsNoListFailsTheWholeHistory) {
  // The optional texts are strict where the numbers are lenient: one of another kind throws for
  // the whole list, even when the movement before it was fine. The last two cases give movements
  // as an object and as a text.
  for (const char* bad : {R"({"movements": [{"id": "a"}, {"note": 7}]})", R"({"movements": [{"createdByName": {}}]})",
                          R"({"movements": [{"receiptNumber": 12}]})", R"({"movements": [{"supplierName": true}]})",
                          R"({"movements": {"id": "a"}})", R"({"movements": "none"})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(app::stockMovementsFromJson(Json::parse(bad)), fw::FormatError);
  }
  // Null and absent both mean an empty history, not a failure.
  EXPECT_TRUE(app::stockMovementsFromJson(Json::parse(R"({"movements": null})")).empty());
  EXPECT_TRUE(app::stockMovementsFromJson(Json::parse("{}")).empty());
  // An entry that is no object, the 3, is skipped without a failure. The others keep the order
  // they came in and are not sorted by id.
  const auto kept = app::stockMovementsFromJson(Json::parse(R"({"movements": [{"id": "b"}, 3, {"id": "a"}]})"));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].id, "b");
  EXPECT_EQ(kept[1].id, "a");
}

TEST(StockMovements, TheTextsOfQuantities) {
  // The form sends a whole quantity with its decimal, "12.0", and adds no padding to others.
  const std::vector<std::pair<double, std::string>> sent{
      {12, "12.0"}, {2.5, "2.5"}, {0.1, "0.1"}, {1234.56, "1234.56"}};
  for (const auto& [value, text] : sent) EXPECT_EQ(app::restockQuantityText(value), text);
  // On screen a whole number has no decimals and any other has two, so 12.5 reads "12.50".
  const std::vector<std::pair<double, std::string>> shown{
      {12, "12"}, {12.5, "12.50"}, {15.5, "15.50"}, {0, "0"}, {2.5, "2.50"}};
  for (const auto& [value, text] : shown) EXPECT_EQ(app::stockNumber(value), text);
  // Typed text is trimmed and may use a comma or a point. -1 and 0 parse as numbers, so a caller
  // that wants only positive quantities must check that itself. "NaN" gives no value, although
  // common number parsers accept it.
  const std::vector<std::pair<std::string, std::optional<double>>> typed{{" 2,5 ", 2.5},
                                                                         {"3.5", 3.5},
                                                                         {"-1", -1.0},
                                                                         {"0", 0.0},
                                                                         {"", std::nullopt},
                                                                         {"abc", std::nullopt},
                                                                         {"1,2,3", std::nullopt},
                                                                         {"NaN", std::nullopt}};
  for (const auto& [text, value] : typed) {
    SCOPED_TRACE(text);
    EXPECT_EQ(app::restockQuantity(text), value);
  }
}

TEST(StockMovements, TheHistoryAndThePhotoAskForTheirEncodedIds) {
  BoardRig rig;
  // The slash in the id travels as %2F. Unencoded it would split the id into two path segments and
  // miss this route.
  rig.server.on("GET", "/api/v1/plant/materials/s%2F1/movements",
                LoopbackReply::json(200, R"({"movements": [{"id": "m/1", "quantity": 3, "levelAfter": 5}]})"));
  // The first two bytes are not valid UTF-8, so the photo must come through as raw bytes and never
  // be decoded as text.
  rig.server.on("GET", "/api/v1/plant/movements/m%2F1/receipt-photo", LoopbackReply::text(200, "\xff\xd8jpeg"));
  rig.server.on("GET", "/api/v1/plant/movements/empty/receipt-photo", LoopbackReply::text(200, ""));
  rig.server.on("GET", "/api/v1/plant/movements/gone/receipt-photo", LoopbackReply::json(404, "{}"));
  const auto movements = rig.settled(app::stockMovementsProvider("s/1"));
  ASSERT_EQ(movements.size(), 1u);
  EXPECT_EQ(movements[0].levelBefore, 2);
  EXPECT_EQ(rig.settled(app::receiptPhotoProvider("m/1")), "\xff\xd8jpeg");
  // An empty body with status 200 is an empty photo, not a failure; the 404 below is one.
  EXPECT_EQ(rig.settled(app::receiptPhotoProvider("empty")), "");
  EXPECT_EQ(statusOf(rig.failureOf(app::receiptPhotoProvider("gone"))), 404);
  for (const auto& sent : rig.server.requests()) EXPECT_EQ(sent.rawQuery, "") << sent.path;
}

TEST(StockMovements, TheRestockIsOneMultipartFormInItsOrder) {
  BoardRig rig;
  rig.server.on("POST", "/api/v1/plant/materials/s%2F1/restock", LoopbackReply::json(201, "{}"));
  // The length 8 is given because the photo holds a zero byte, at which a plain C string would end
  // after two bytes.
  const std::string photo = photoIn(rig, "note.jpg", std::string("\xff\xd8\0photo", 8));
  // The second round has a supplier of blanks only: trimmed, nothing is left, and the part is left
  // out of the form instead of being sent empty.
  for (const auto& [supplier, quantity] :
       std::vector<std::pair<std::string, double>>{{"  Lafarge ", 12}, {"  ", 2.5}}) {
    fw::runSync(app::sendRestock(rig.container(), "s/1", photo, "  BL-7 ", supplier, quantity));
  }
  const auto posts = rig.requestsTo("POST", "/api/v1/plant/materials/s%2F1/restock");
  ASSERT_EQ(posts.size(), 2u);
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
  // boundary free.
  EXPECT_EQ(posts[0].header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
  const auto first = testsupport::formPartsOf(posts[0]);
  EXPECT_EQ(testsupport::namesOf(first),
            (std::vector<std::string>{"quantity", "receiptNumber", "supplierName", "file"}));
  EXPECT_EQ(testsupport::partNamed(first, "quantity")->bytes, "12.0");
  EXPECT_EQ(testsupport::partNamed(first, "receiptNumber")->bytes, "BL-7");
  EXPECT_EQ(testsupport::partNamed(first, "supplierName")->bytes, "Lafarge");
  const testsupport::FormPart* file = testsupport::partNamed(first, "file");
  EXPECT_EQ(file->fileName, std::optional<std::string>("note.jpg"));
  // The file part carries its name but no content type of its own.
  EXPECT_EQ(file->contentType, std::nullopt);
  EXPECT_EQ(file->bytes, std::string("\xff\xd8\0photo", 8));
  const auto second = testsupport::formPartsOf(posts[1]);
  EXPECT_EQ(testsupport::namesOf(second), (std::vector<std::string>{"quantity", "receiptNumber", "file"}));
  EXPECT_EQ(testsupport::partNamed(second, "quantity")->bytes, "2.5");
  EXPECT_TRUE(posts[0].rawQuery.empty());
}

TEST(StockMovements, AnAnswerWithAStringErrorIsARefusalWhateverItsStatus) {
  // One answer of the server and what the caller sees: with error set a RestockRefused is
  // expected, without it an HttpException with the same status.
  struct Case {
    int status;
    std::string body;
    std::optional<std::string> error;  // none: the HTTP client's own failure
    std::optional<std::string> existing;
  };
  // The error must be a JSON string to count as a refusal: the 500 with "x" is one, the 400 with
  // the number 4 is not, nor is a body that is a list. The existing receipt is handed on only when
  // it is an object, so [1] is dropped.
  const std::vector<Case> cases{
      {409, R"({"error": "receipt_already_used", "existing": {"enteredBy": "Samir", "quantity": 30}})",
       "receipt_already_used", R"({"enteredBy":"Samir","quantity":30})"},
      {409, R"({"error": "receipt_already_used", "existing": [1]})", "receipt_already_used", std::nullopt},
      {422, R"({"error": "receipt_photo_required"})", "receipt_photo_required", std::nullopt},
      {500, R"({"error": "x"})", "x", std::nullopt},
      {400, R"({"error": 4, "message": "m"})", std::nullopt, std::nullopt},
      {400, R"(["error"])", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A new rig for each case, since every case gives the same route another answer.
    BoardRig rig;
    rig.server.on("POST", "/api/v1/plant/materials/s/restock", LoopbackReply::json(c.status, c.body));
    const std::string photo = photoIn(rig, "p.jpg", "jpeg");
    try {
      fw::runSync(app::sendRestock(rig.container(), "s", photo, "BL", "", 1));
      // Reached only when the restock succeeds, which no case allows; without it such a case would
      // pass unnoticed.
      ADD_FAILURE() << "no failure";
    } catch (const app::RestockRefused& refused) {
      ASSERT_TRUE(c.error);
      EXPECT_EQ(refused.error(), *c.error);
      // dump() without arguments writes compact JSON, so the expected text has no spaces.
      EXPECT_EQ(refused.existing() ? std::optional<std::string>(refused.existing()->dump()) : std::nullopt, c.existing);
    } catch (const fw::HttpException& failure) {
      EXPECT_FALSE(c.error);
      EXPECT_EQ(failure.statusCode(), c.status);
    }
  }
}

TEST(StockMovements, AnUnreadablePhotoSendsNothing) {
  BoardRig rig;
  // The file is never created. The photo must be read before the request goes out, or the server
  // would have recorded a POST.
  EXPECT_THROW(fw::runSync(app::sendRestock(rig.container(), "s", rig.dir.path() + "/missing.jpg", "BL", "", 1)),
               std::system_error);
  EXPECT_TRUE(rig.requestsTo("POST", "/api/v1/plant/materials/s/restock").empty());
}

TEST(StockMovements, TheLinesOfAMovement) {
  const std::string unit = "t";
  const auto lines = [&](const std::string& json) {
    return app::movementLines(movementOf(json), unit, "Africa/Algiers", "en");
  };
  const app::MovementLines taken = lines(
      R"({"kind": "consumption", "quantity": -2.5, "levelAfter": 9.5, "createdAt": "2025-03-04T09:15:00Z",
          "createdByName": "Samir", "receiptNumber": "BL-1", "supplierName": "Lafarge", "note": "wet"})");
  // The minus is the sign U+2212 and not a hyphen. Sign, number and unit share one isolate, so
  // they stay together in right-to-left text.
  EXPECT_EQ(taken.title, "Used by a load  \u2066\u22122.50 t\u2069");
  // 09:15 in UTC is 10:15 in Algiers, which is one hour ahead.
  EXPECT_EQ(taken.when, "2025-03-04 10:15 \u00B7 Samir");
  // The level before is not in the JSON: 9.5 - (-2.5) = 12.
  EXPECT_EQ(taken.levels, "\u206612 \u2192 9.50 t\u2069");
  EXPECT_EQ(taken.receipt, std::optional<std::string>("Delivery note number: BL-1 \u00B7 Lafarge"));
  EXPECT_EQ(taken.note, std::optional<std::string>("wet"));
  // The fallbacks: an unknown kind shows its raw name, a quantity of 0 takes a plus, an unreadable
  // time is shown as it came and a missing name becomes a dash. An empty note gives no line.
  const app::MovementLines bare = lines(R"({"kind": "silo_swap", "quantity": 0, "levelAfter": 20, "createdAt": "x",
                                            "note": ""})");
  EXPECT_EQ(bare.title, "silo_swap  \u2066+0 t\u2069");
  EXPECT_EQ(bare.when, "x \u00B7 \u2014");
  EXPECT_EQ(bare.receipt, std::nullopt);
  EXPECT_EQ(bare.note, std::nullopt);
  EXPECT_EQ(lines(R"({"quantity": 5, "levelAfter": 20})").levels, "\u206615 \u2192 20 t\u2069");
  const std::vector<std::pair<std::string, std::string>> kinds{{"restock", "Received"},
                                                               {"consumption", "Used by a load"},
                                                               {"consumption_correction", "Weights corrected"},
                                                               {"adjustment", "Level counted"},
                                                               {"count", "count"}};
  // The last pair, "count", has no label of its own and comes back unchanged.
  for (const auto& [kind, label] : kinds) EXPECT_EQ(app::stockKindLabel(kind, "en"), label);
  EXPECT_EQ(app::stockKindLabel("restock", "fr"), "Re\u00e7u");
}

TEST(StockMovements, TheHintAndTheEarlierReceipt) {
  // The hint previews the level after the restock, 12 + 3.5 = 15.50.
  EXPECT_EQ(app::restockHint(12, 3.5, "t", "en"),
            "The silo takes exactly this quantity. A note is entered only once. \u206612 \u2192 15.50 t\u2069");
  // With no quantity typed yet, the level stays at 12 on both sides.
  EXPECT_EQ(app::restockHint(12, std::nullopt, "t", "en"),
            "The silo takes exactly this quantity. A note is entered only once. \u206612 \u2192 12 t\u2069");
  const std::string used = "This delivery note is already entered.";
  // Only details that can be read are joined by dots on a second line, and with none the sentence
  // stands alone. In the fourth case the number 7 serves as a name, while a time given as a
  // number, a null material and a quantity in text are dropped. A quantity without a unit is shown
  // by itself, "2.50".
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases{
      {std::nullopt, used},
      {"{}", used},
      {R"({"enteredBy": "Samir", "enteredAt": "2025-03-04T09:15:00Z", "material": "CEM II", "quantity": 30,
           "unit": "t"})",
       used + "\nSamir \u00B7 2025-03-04 10:15 \u00B7 CEM II \u00B7 30 t"},
      {R"({"enteredBy": 7, "enteredAt": 5, "material": null, "quantity": "30"})", used + "\n7"},
      {R"({"quantity": 2.5})", used + "\n2.50"},
  };
  for (const auto& [existing, text] : cases) {
    SCOPED_TRACE(existing.value_or("none"));
    // No details and an empty object are passed on as different inputs, yet both must give the
    // bare sentence.
    const std::optional<Json> details = existing ? std::optional<Json>(Json::parse(*existing)) : std::nullopt;
    EXPECT_EQ(app::alreadyUsedText(details, "Africa/Algiers", "en"), text);
  }
}
