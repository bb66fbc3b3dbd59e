// The supply module's reader of stock movements: the shapes of the answer, the tolerated
// kinds, trimmed and blank texts, the creator's name and the local creation time.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/supply/stock_movement.h"
#include "support/zone_guard.h"

namespace {

using app::supply::StockMovement;
using fw::Json;

// Turns short JSON texts into stock movements and compares the fields, so a rule of the reader is
// stated by an input and its result. Single movements go through supplyMovementOf, which parses
// the text and then converts it, while whole answers go through parseList. The odd inputs are
// still valid JSON, because a syntax error would already throw in Json::parse and never reach the
// reader.
StockMovement supplyMovementOf(const std::string& text) { return StockMovement::fromJson(Json::parse(text)); }

}  // namespace

TEST(SupplyStockMovement, TheRowsAreABareListOrTheMovementsList) {
  // Rows that are not objects are skipped, here the 5 and the null, and the number 2 becomes the
  // id "2". An object under movements, another key such as data, a bare text and null give an
  // empty list, not an error.
  const std::vector<std::pair<std::string, std::vector<std::string>>> answers{
      {R"([{"id": "a"}, 5, {"id": 2}])", {"a", "2"}},
      {R"({"movements": [{"id": "b"}, null]})", {"b"}},
      {R"({"movements": {"id": "c"}})", {}},
      {R"({"data": [{"id": "d"}]})", {}},
      {R"("rows")", {}},
      {"null", {}},
  };
  for (const auto& [answer, ids] : answers) {
    SCOPED_TRACE(answer);
    std::vector<std::string> read;
    for (const StockMovement& movement : StockMovement::parseList(Json::parse(answer))) read.push_back(movement.id);
    EXPECT_EQ(read, ids);
  }
}

TEST(SupplyStockMovement, EveryKindIsToleratedAndBlankTextsAreNone) {
  const StockMovement empty = supplyMovementOf("{}");
  EXPECT_EQ(empty.id, "");
  EXPECT_EQ(empty.kind, "");
  EXPECT_EQ(empty.quantity, 0);
  EXPECT_EQ(empty.quantityAfter, std::nullopt);
  const StockMovement odd = supplyMovementOf(
      R"({"id": 7, "kind": "out", "quantity": "-3,5", "quantityAfter": "many", "note": "   ",
          "workOrderCode": " ", "workOrder": {"code": "  WO-9 "}, "createdByName": "", "unitCost": 4})");
  EXPECT_EQ(odd.id, "7");
  // "-3,5" with a decimal comma is not read as a number, so the quantity falls back to 0, while an
  // unreadable quantityAfter becomes none.
  EXPECT_EQ(odd.quantity, 0);
  EXPECT_EQ(odd.quantityAfter, std::nullopt);
  EXPECT_EQ(odd.note, std::nullopt);
  // A blank workOrderCode counts as absent, so the code inside workOrder is taken, trimmed.
  EXPECT_EQ(odd.workOrderCode, std::optional<std::string>("WO-9"));
  const StockMovement texts = supplyMovementOf(
      R"({"quantity": " 2.5", "quantityAfter": 12, "note": " n ", "workOrderCode": " WO-1 ",
          "workOrder": {"code": "WO-2"}})");
  EXPECT_EQ(texts.quantity, 2.5);
  EXPECT_EQ(texts.quantityAfter, std::optional<double>(12));
  EXPECT_EQ(texts.note, std::optional<std::string>("n"));
  // With text in both places, the movement's own code wins over the nested one.
  EXPECT_EQ(texts.workOrderCode, std::optional<std::string>("WO-1"));
  EXPECT_EQ(supplyMovementOf(R"({"quantityAfter": "4"})").quantityAfter, std::optional<double>(4));
  EXPECT_EQ(supplyMovementOf(R"({"workOrder": "WO-3"})").workOrderCode, std::nullopt);
}

TEST(SupplyStockMovement, TheCreatorsNameFromATextOrAnObject) {
  // createdByName wins over createdBy. Inside an object blank names are passed over, so " " and ""
  // give way to displayName, which in turn comes before firstName.
  const std::vector<std::pair<std::string, std::optional<std::string>>> creators{
      {R"({"createdByName": " Amel ", "createdBy": "Other"})", "Amel"},
      {R"({"createdBy": "  Karim "})", "Karim"},
      {R"({"createdBy": {"firstName": "Nadia", "lastName": "Bouzid"}})", "Nadia Bouzid"},
      {R"({"createdBy": {"lastName": " Bouzid "}})", "Bouzid"},
      {R"({"createdBy": {"fullName": " ", "name": "", "displayName": "Nadia B.", "firstName": "X"}})", "Nadia B."},
      {R"({"createdBy": {"fullName": "Full", "name": "Name"}})", "Full"},
      {R"({"createdBy": {"email": " n@example.com "}})", "n@example.com"},
      {R"({"createdBy": {}})", std::nullopt},
      {R"({"createdBy": 42})", std::nullopt},
      {R"({"createdBy": ["Nadia"]})", std::nullopt},
  };
  for (const auto& [json, name] : creators) {
    SCOPED_TRACE(json);
    EXPECT_EQ(supplyMovementOf(json).createdByName, name);
  }
}

TEST(SupplyStockMovement, TheCreationTimeIsInLocalTime) {
  // The expected hour depends on the zone: Paris is two hours ahead of UTC in July, so 10:00Z
  // becomes 12:00.
  testsupport::ZoneGuard zone("Europe/Paris");
  const StockMovement movement = supplyMovementOf(R"({"createdAt": "2025-07-01T10:00:00Z"})");
  ASSERT_TRUE(movement.createdAt);
  EXPECT_EQ(movement.createdAt->get_hour(), 12);
  // The offset is in microseconds; 7200000000 does not fit in 32 bits, hence the LL.
  EXPECT_EQ(movement.createdAt->get_utc_offset(), 2LL * 3600 * 1000000);
  for (const char* none : {R"({"createdAt": ""})", R"({"createdAt": "yesterday"})", R"({"createdAt": 1735725600})"}) {
    SCOPED_TRACE(none);
    EXPECT_EQ(supplyMovementOf(none).createdAt, std::nullopt);
  }
}
