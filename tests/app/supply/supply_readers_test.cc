// The readings the supply records are built from: the lenient value readers with their
// fallbacks, local times under two zones, and the records read from small answers, one row
// per fall-back chain.
#include <gtest/gtest.h>
#include <json/format_error.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>

#include <nlohmann/json.hpp>

#include "base/time/json_instant.h"
#include "data/supply/goods_receipt.h"
#include "data/supply/purchase_order.h"
#include "data/supply/purchase_request.h"
#include "data/supply/shop_visit.h"
#include "data/supply/stock_count.h"
#include "data/supply/stock_item.h"
#include "data/supply/supply_names.h"
#include "data/supply/supply_summary.h"
#include "support/zone_guard.h"

namespace {

using fw::Json;

Json j(const char* text) { return Json::parse(text); }

// Prints microseconds and the UTC offset as well, so a time with the right clock reading but the
// wrong zone still fails.
std::string localText(const std::optional<Glib::DateTime>& at) {
  if (!at) return "none";
  return at->format("%Y-%m-%d %H:%M:%S.%f %z").raw();
}

}  // namespace

TEST(SupplyCoercers, TextsNumbersAndWholeNumbersWithTheirFallbacks) {
  // Columns are the JSON, its plain text and its trimmed optional text. Plain text keeps spaces
  // and turns null into ""; the optional form gives nothing for both null and blanks. The last
  // number is the largest unsigned 64-bit value, which would lose digits if it passed through a
  // double.
  const std::vector<std::tuple<const char*, std::string, std::optional<std::string>>> texts{
      {"12", "12", "12"},         {"-3", "-3", "-3"},
      {"2.5", "2.5", "2.5"},      {"true", "true", "true"},
      {"null", "", std::nullopt}, {R"("  ")", "  ", std::nullopt},
      {R"(" a ")", " a ", "a"},   {"18446744073709551615", "18446744073709551615", "18446744073709551615"},
  };
  for (const auto& [json, s, sn] : texts) {
    SCOPED_TRACE(json);
    const Json value = j(json);
    EXPECT_EQ(fw::textOf(value), s);
    EXPECT_EQ(fw::json::optionalTrimmedTextOf(&value), sn);
  }
  // Columns are the JSON, the real with 0 as fallback, the optional real and the whole number.
  // Fractions are cut towards zero, so -7.9 gives -7. Text is stricter for whole numbers: " 12 "
  // is read, but "  3.5 " gives a real and no integer. Booleans and the words NaN and Infinity
  // count as no number.
  const std::vector<std::tuple<const char*, double, std::optional<double>, std::optional<std::int64_t>>> numbers{
      {"3.5", 3.5, 3.5, 3},
      {R"("  3.5 ")", 3.5, 3.5, std::nullopt},
      {R"("abc")", 0, std::nullopt, std::nullopt},
      {"null", 0, std::nullopt, std::nullopt},
      {"7.9", 7.9, 7.9, 7},
      {"-7.9", -7.9, -7.9, -7},
      {R"(" 12 ")", 12, 12, 12},
      {R"("-4")", -4, -4, -4},
      {R"("NaN")", 0, std::nullopt, std::nullopt},
      {R"("Infinity")", 0, std::nullopt, std::nullopt},
      {"true", 0, std::nullopt, std::nullopt},
  };
  for (const auto& [json, d, dn, in] : numbers) {
    SCOPED_TRACE(json);
    const Json value = j(json);
    EXPECT_EQ(fw::json::finiteRealOf(&value).value_or(0), d);
    EXPECT_EQ(fw::json::finiteRealOf(&value), dn);
    EXPECT_EQ(fw::json::truncatedIntegerOf(&value), in);
  }
}

TEST(SupplyCoercers, RowsMapsAndNames) {
  // The same rows arrive as a bare list and wrapped under a key. Entries that are not objects are
  // dropped, so the object with id 3 moves up to index 1.
  for (const char* body : {R"([{"id": 1}, 2, {"id": 3}])", R"({"items": [{"id": 1}, "x", {"id": 3}]})"}) {
    SCOPED_TRACE(body);
    const auto rows = fw::json::replyObjects(j(body), {"items"});
    // Stops the test here on a wrong count, because the next line indexes the second row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(fw::textOf(rows[1]["id"]), "3");
  }
  // A wrong shape gives no rows and no exception, also when the key holds a single object instead
  // of a list.
  for (const char* body : {R"("items")", "5", "null", R"({"items": {"id": 1}})", R"({"other": []})"})
    EXPECT_TRUE(fw::json::replyObjects(j(body), {"items"}).empty()) << body;
  EXPECT_EQ(fw::json::objectOrEmpty(j("[1]")), Json::object());
  EXPECT_EQ(fw::json::objectOrEmpty(j(R"({"a": 1})")), j(R"({"a": 1})"));
  // Blank parts are passed over until one has text: an empty fullName and name lead to
  // displayName. First and last names are joined, and one alone stands without a stray space. A
  // number is not taken for a name.
  const std::vector<std::pair<const char*, std::optional<std::string>>> names{
      {R"(" Nadia ")", "Nadia"},
      {R"("  ")", std::nullopt},
      {R"({"fullName": " ", "name": "", "displayName": "N. B."})", "N. B."},
      {R"({"firstName": "Nadia", "lastName": "Bouzid"})", "Nadia Bouzid"},
      {R"({"lastName": " Bouzid "})", "Bouzid"},
      {R"({"email": " n@example.com "})", "n@example.com"},
      {"{}", std::nullopt},
      {"42", std::nullopt},
  };
  for (const auto& [json, name] : names) EXPECT_EQ(app::supplyPersonName(j(json)), name) << json;
}

TEST(SupplyCoercers, DateTimesAreThisComputersLocalTime) {
  struct Case {
    const char* json;
    const char* algiers;
    const char* newYork;
  };
  // A date alone is midnight in the local zone, and a time without offset keeps its clock reading
  // in both zones. With Z or an offset the instant is fixed and converted: 10:00+01:00 is 09:00
  // UTC, hence 04:00 in New York. A bare number is not taken as a timestamp.
  const std::vector<Case> cases{
      {R"("2025-02-01")", "2025-02-01 00:00:00.000000 +0100", "2025-02-01 00:00:00.000000 -0500"},
      {R"("2025-02-01T10:00:00Z")", "2025-02-01 11:00:00.000000 +0100", "2025-02-01 05:00:00.000000 -0500"},
      {R"("2025-02-01T10:00:00+01:00")", "2025-02-01 10:00:00.000000 +0100", "2025-02-01 04:00:00.000000 -0500"},
      {R"("2025-02-01T10:00:00.250Z")", "2025-02-01 11:00:00.250000 +0100", "2025-02-01 05:00:00.250000 -0500"},
      {R"("2025-02-01T10:00:00")", "2025-02-01 10:00:00.000000 +0100", "2025-02-01 10:00:00.000000 -0500"},
      {R"("")", "none", "none"},
      {"1738400000", "none", "none"},
      {R"("last tuesday")", "none", "none"},
      {"null", "none", "none"},
  };
  // Each zone is paired with a pointer to the member holding its expected column, so one loop
  // checks both.
  for (const auto& [zone, pick] : {std::pair{"Africa/Algiers", &Case::algiers}, {"America/New_York", &Case::newYork}}) {
    // The guard has to be in place before the reading, since the local zone takes part in the
    // parsing and not just in the printing.
    testsupport::ZoneGuard guard(zone);
    for (const Case& c : cases) {
      const Json value = j(c.json);
      EXPECT_EQ(localText(app::localInstantOf(&value)), c.*pick) << zone << " " << c.json;
    }
  }
}

TEST(SupplyRecords, PurchaseRequestFallBackChains) {
  const auto request = [](const char* json) { return app::supply::PurchaseRequest::fromJson(j(json)); };
  const app::supply::PurchaseRequest bare = request("{}");
  EXPECT_EQ(bare.status, "draft");
  EXPECT_EQ(bare.department, "other");
  EXPECT_EQ(bare.source, "manual");
  // An empty text counts as missing and gets the default, as in the bare record.
  EXPECT_EQ(request(R"({"status": "", "department": ""})").department, "other");
  // The flat names are tried before the nested people, and a blank one is passed over. An empty
  // requestedBy object yields no name, so the next row goes on to requester and ends at its email.
  // The number 5 gives no name.
  const std::vector<std::pair<const char*, std::optional<std::string>>> requesters{
      {R"({"requesterName": " Amel ", "requestedByName": "B"})", "Amel"},
      {R"({"requesterName": " ", "requestedByName": "Bilal"})", "Bilal"},
      {R"({"requestedBy": {"firstName": "Nadia", "lastName": "Bouzid"}, "requester": "X"})", "Nadia Bouzid"},
      {R"({"requestedBy": {}, "requester": {"email": "k@example.com"}})", "k@example.com"},
      {R"({"requester": 5})", std::nullopt},
  };
  for (const auto& [json, name] : requesters) EXPECT_EQ(request(json).requesterName, name) << json;
  // Without a total from the server it is summed from the lines: 2 × 100, while the line without a
  // price adds nothing.
  EXPECT_EQ(request(R"({"lines": [{"quantity": 2, "estimatedUnitPrice": 100}, {"quantity": 3}]})").estimatedTotal, 200);
  // A total that was sent wins over the lines, 50 and not 200, even when it comes as text.
  EXPECT_EQ(
      request(R"({"estimatedTotal": "50", "lines": [{"quantity": 2, "estimatedUnitPrice": 100}]})").estimatedTotal, 50);
  // List answers may carry a count in place of the lines, and the record takes it from there.
  EXPECT_EQ(request(R"({"_count": {"lines": 4}})").lineCount, 4);
  EXPECT_TRUE(request(R"({"status": "submitted"})").isAwaitingDecision());
  EXPECT_TRUE(request(R"({"status": "returned"})").isEditable());
  EXPECT_FALSE(request(R"({"status": "ordered"})").isCancellable());
  EXPECT_TRUE(request(R"({"status": "stock_check"})").isCancellable());
  // A blank description and a missing unit are both taken from the nested stock item, while an
  // empty item type gets the default.
  const auto line = app::supply::PurchaseRequestLine::fromJson(
      j(R"({"description": " ", "stockItem": {"name": "Courroie", "unit": "pcs"}, "itemType": ""})"));
  EXPECT_EQ(line.description, "Courroie");
  EXPECT_EQ(line.unit, "pcs");
  EXPECT_EQ(line.itemType, "other");
}

TEST(SupplyRecords, HistoryAtAndNote) {
  const auto entry = [](const char* json) { return app::supply::RequestHistoryEntry::fromJson(j(json)); };
  // Fixes the +0000 offset that localText prints.
  testsupport::ZoneGuard guard("UTC");
  // A null createdAt gives way to at.
  EXPECT_EQ(localText(entry(R"({"createdAt": null, "at": "2025-01-02T03:04:05Z"})").at),
            "2025-01-02 03:04:05.000000 +0000");
  // An unreadable createdAt does not: the choice falls on the value that is present, before it is
  // parsed, so the good date in at is not used.
  EXPECT_EQ(localText(entry(R"({"createdAt": "bad", "at": "2025-01-02T03:04:05Z"})").at), "none");
  EXPECT_EQ(entry(R"({"event": "request.approved"})").action, "request.approved");
  // A blank note gives way to the one nested in the metadata, which is trimmed.
  EXPECT_EQ(entry(R"({"note": " ", "metadata": {"note": " ok "}})").note, "ok");
  // With null metadata the search goes on to details, which come before payload.
  EXPECT_EQ(entry(R"({"metadata": null, "details": {"note": "d"}, "payload": {"note": "p"}})").note, "d");
  // The first object found settles the search: metadata without a note gives none, although
  // details has one.
  EXPECT_EQ(entry(R"({"metadata": {"other": 1}, "details": {"note": "d"}})").note, std::nullopt);
  EXPECT_EQ(entry(R"({"actor": {"name": "Sami"}, "actorEmail": "s@x"})").actorName, "Sami");
  EXPECT_EQ(entry(R"({"actorEmail": " s@x "})").actorName, "s@x");
}

TEST(SupplyRecords, WrappedAnswers) {
  // The wrapped form of the detail. The lines beside the request replace those inside it, so
  // "inner" disappears. Order numbers are turned into text and blank ones dropped, but not
  // trimmed, hence the leading space in " BC-1".
  const auto detail = app::supply::PurchaseRequestDetail::fromJson(j(R"({
      "request": {"id": "r1", "lines": [{"id": "inner"}]}, "lines": [{"id": "a"}, {"id": "b"}],
      "history": [{"action": "created"}], "orders": [{"number": " BC-1"}, {"number": " "}, {"number": 7}],
      "canApprove": "true", "approvalLimit": "150000"})"));
  EXPECT_EQ(detail.request.id, "r1");
  ASSERT_EQ(detail.request.lines.size(), 2u);
  EXPECT_EQ(detail.request.lines[1].id, "b");
  EXPECT_EQ(detail.history.size(), 1u);
  EXPECT_EQ(detail.orderNumbers, (std::vector<std::string>{" BC-1", "7"}));
  // The text "true" does not grant the right to approve; it takes a JSON true. The limit is more
  // lenient and is read from text.
  EXPECT_FALSE(detail.canApprove);
  EXPECT_EQ(detail.approvalLimit, 150000);
  // Without a request key the answer itself is the request, and canApprove is read from the same
  // level.
  const auto flat = app::supply::PurchaseRequestDetail::fromJson(j(R"({"id": "r2", "lines": [{"id": "x"}],
                                                                      "canApprove": true})"));
  EXPECT_EQ(flat.request.id, "r2");
  EXPECT_EQ(flat.request.lines.size(), 1u);
  EXPECT_TRUE(flat.canApprove);

  // Lines beside the receipt are used when the receipt has none of its own.
  const auto beside = app::supply::GoodsReceipt::parseOne(j(R"({"receipt": {"id": "g1"}, "lines": [{"id": "l"}]})"));
  EXPECT_EQ(beside.id, "g1");
  ASSERT_EQ(beside.lines.size(), 1u);
  // An own list wins even when it is empty, the opposite of the request detail above, where the
  // outer lines win.
  const auto own =
      app::supply::GoodsReceipt::parseOne(j(R"({"receipt": {"id": "g2", "lines": []}, "lines": [{"id": "l"}]})"));
  EXPECT_TRUE(own.lines.empty());
  EXPECT_EQ(app::supply::GoodsReceipt::parseOne(j(R"({"id": "g3", "status": ""})")).status, "pending_check");
  // The order of preference is the flat name, the order's supplier, then the receipt's own. A
  // supplier given as plain text is not read as a name, so that row falls through to "Own".
  const std::vector<std::pair<const char*, std::optional<std::string>>> suppliers{
      {R"({"supplierName": "Direct", "order": {"supplier": {"name": "Order's"}}})", "Direct"},
      {R"({"order": {"supplier": {"name": "Order's"}}, "supplier": {"name": "Own"}})", "Order's"},
      {R"({"order": {"supplier": "text"}, "supplier": {"name": "Own"}})", "Own"},
      {R"({"supplier": {"name": " "}})", std::nullopt},
  };
  for (const auto& [json, name] : suppliers)
    EXPECT_EQ(app::supply::GoodsReceipt::fromJson(j(json)).supplierName, name) << json;

  // The two lists are alternatives and are not joined: one order is read, not three.
  EXPECT_EQ(app::supply::PurchaseOrder::parseList(j(R"({"orders": [{"id": "a"}], "expected": [{}, {}]})")).size(), 1u);
  EXPECT_EQ(app::supply::PurchaseOrder::parseList(j(R"({"expected": [{"id": "a"}, {"id": "b"}]})")).size(), 2u);
  // A null orders key still counts as present, so expected is not consulted.
  EXPECT_EQ(app::supply::PurchaseOrder::parseList(j(R"({"orders": null, "expected": [{"id": "a"}]})")).size(), 0u);
  EXPECT_EQ(app::supply::StockCount::parseOne(j(R"({"count": {"id": "c1"}})")).id, "c1");
}

TEST(SupplyRecords, AnOrderIsLateFromTheDayAfterItsDayOnTheOrganisationsClock) {
  // The dates without a time are read as local midnight. Under UTC that is 01:00 in Algiers on the
  // same day, so both zones see 5 March.
  testsupport::ZoneGuard guard("UTC");
  const struct {
    const char* json;
    // The current time is passed in, so the outcome does not depend on when the test runs.
    Glib::DateTime now;
    const char* zone;
    bool late;
  } cases[] = {
      // expected today: not late while the day lasts
      {R"({"expectedAt": "2025-03-05"})", Glib::DateTime::create_utc(2025, 3, 5, 10, 0, 0), "Africa/Algiers", false},
      // 23:30 UTC is already the next day in Algiers, not yet in UTC
      {R"({"expectedAt": "2025-03-05"})", Glib::DateTime::create_utc(2025, 3, 5, 23, 30, 0), "Africa/Algiers", true},
      {R"({"expectedAt": "2025-03-05"})", Glib::DateTime::create_utc(2025, 3, 5, 23, 30, 0), "", false},
      // an instant late in the evening in UTC is the next day's order in Algiers
      {R"({"expectedAt": "2025-03-05T23:30:00Z"})", Glib::DateTime::create_utc(2025, 3, 6, 12, 0, 0), "Africa/Algiers",
       false},
      {R"({"expectedAt": "2025-03-05T23:30:00Z"})", Glib::DateTime::create_utc(2025, 3, 6, 12, 0, 0), "", true},
      {R"({"expectedAt": "2025-03-01", "status": "received"})", Glib::DateTime::create_utc(2025, 3, 6, 12, 0, 0),
       "Africa/Algiers", false},
      {R"({"status": "sent"})", Glib::DateTime::create_utc(2025, 3, 6, 12, 0, 0), "Africa/Algiers", false},
  };
  // Whole days are compared, not instants. 23:30 UTC on 5 March is 00:30 on 6 March in Algiers, so
  // at noon UTC on the 6th the order is due that day there, but a day late with the empty zone. An
  // order already received, or without an expected date, is not late.
  for (const auto& c : cases)
    EXPECT_EQ(app::supply::PurchaseOrder::fromJson(j(c.json)).isLate(c.now, c.zone), c.late) << c.json << " " << c.zone;
}

TEST(SupplyRecords, StockItemsLowAndActive) {
  struct Case {
    const char* json;
    double quantity;
    bool low;
    bool active;
  };
  // A low flag from the server wins over the comparison, so 1 on hand against a minimum of 5 is
  // not low when the flag is false. Without the flag, reaching the minimum is enough: 5 of 5 is
  // low, 6 of 5 is not, and with no minimum even 0 is not low. An item stays active unless
  // isActive is a JSON false; null and the text "false" leave it active.
  const std::vector<Case> cases{
      {R"({"quantityOnHand": 5, "minQuantity": 5})", 5, true, true},
      {R"({"quantityOnHand": 6, "minQuantity": 5})", 6, false, true},
      {R"({"quantityOnHand": 1, "minQuantity": 5, "low": false})", 1, false, true},
      {R"({"quantityOnHand": 9, "low": true})", 9, true, true},
      {R"({"quantityOnHand": null, "quantity": "2"})", 2, false, true},
      {R"({"quantity": 0, "isActive": null})", 0, false, true},
      {R"({"isActive": "false"})", 0, false, true},
      {R"({"isActive": false})", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto item = app::supply::StockItem::fromJson(j(c.json));
    EXPECT_EQ(item.quantity, c.quantity);
    EXPECT_EQ(item.low, c.low);
    EXPECT_EQ(item.isActive, c.active);
  }
  const auto defaults = app::supply::StockItem::fromJson(j(R"({"unit": "", "category": ""})"));
  EXPECT_EQ(defaults.unit, "pcs");
  EXPECT_EQ(defaults.category, "part");
  // A count of 0 is a finished line, while null or a missing value means not counted yet, so one
  // of three is done.
  const auto count = app::supply::StockCount::fromJson(j(R"({"lines": [{"counted": 0}, {"counted": null}, {}]})"));
  EXPECT_EQ(count.doneLines(), 1);
  // The server's own figure is preferred to counting the lines, here 4 with an empty list.
  EXPECT_EQ(app::supply::StockCount::fromJson(j(R"({"countedCount": "4", "lines": []})")).doneLines(), 4);
}

TEST(SupplyRecords, SummaryCounters) {
  const auto counts = [](const char* json) { return app::supply::SupplySummary::fromJson(j(json)).counts; };
  using Counts = std::vector<std::pair<std::string, std::int64_t>>;
  // Values that are not numbers are skipped, not set to 0, and 2.9 is cut to 2.
  EXPECT_EQ(counts(R"({"summary": {"a": "7", "b": "many", "c": 2.9, "d": true}})"), (Counts{{"a", 7}, {"c", 2}}));
  // An empty summary falls back to the outer object, where the summary key itself is skipped
  // because its value is not a number.
  EXPECT_EQ(counts(R"({"summary": {}, "lowStock": 3})"), (Counts{{"lowStock", 3}}));
  EXPECT_EQ(counts("[1]"), Counts{});
  // A counter of 0 must differ from one that was not sent, so the lookup returns an optional.
  const auto summary = app::supply::SupplySummary::fromJson(j(R"({"x": 0})"));
  EXPECT_EQ(summary["x"], 0);
  EXPECT_EQ(summary["y"], std::nullopt);
}

TEST(SupplyRecords, ShopVisitsAreReadStrictly) {
  // An id may be a number and a null name becomes empty, and the row that is not an object is left
  // out before any field is read.
  const auto visits = app::supply::ShopVisit::parseList(
      j(R"({"visits": [{"id": 3, "shopName": null, "offeredPrice": 1200.5, "latitude": 36.7}, "x"]})"));
  ASSERT_EQ(visits.size(), 1u);
  EXPECT_EQ(visits[0].id, "3");
  EXPECT_EQ(visits[0].shopName, "");
  EXPECT_EQ(visits[0].offeredPrice, 1200.5);
  EXPECT_EQ(visits[0].latitude, 36.7);
  EXPECT_EQ(visits[0].longitude, std::nullopt);
  // Unlike the readers above, a number sent as text is an error here: "12" as a price throws
  // instead of being read as 12. So does a visits value that is neither null nor a list.
  for (const char* bad :
       {R"({"visits": [{"offeredPrice": "12"}]})", R"({"visits": 5})", R"({"visits": [{"longitude": "3.1"}]})"})
    EXPECT_THROW(app::supply::ShopVisit::parseList(j(bad)), fw::FormatError) << bad;
  // An absent or null list means no visits, and so does an answer that is not an object at all.
  for (const char* none : {"{}", R"({"visits": null})", "[]", R"("text")"})
    EXPECT_TRUE(app::supply::ShopVisit::parseList(j(none)).empty()) << none;
}
