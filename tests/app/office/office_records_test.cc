// The office records read tolerantly and the bodies they send, keys compared in order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/office/office_records.h"

namespace {

using app::office::OrderDraftLine;
using app::office::OrderSummary;
using app::office::Supplier;
using app::office::SupplierInvoice;

// Reads office records from loosely typed JSON and checks the bodies written for orders, invoices
// and quotes, mostly as dumped text so that key order counts as well as values. Rows go through
// fromJson, parseList or parseOne into plain structs; in the other direction
// OrderDraftLine::toJson and the build functions make the bodies. One test closes the loop by
// reading an order body back and building it again. Dates are local times at 23:30, so in a zone
// behind UTC a body that took its day from UTC would show the following day and fail.
Glib::DateTime day(int y, int m, int d) { return Glib::DateTime::create_local(y, m, d, 23, 30, 0); }

// Only the JSON literal false makes a supplier inactive; a missing key, null, the text "false" and
// the number 0 all leave it active.
TEST(OfficeRecords, SupplierActiveUnlessJsonFalse) {
  const std::vector<std::pair<std::string, bool>> table{
      {R"({"id": "s1"})", true},
      {R"({"id": "s1", "isActive": null})", true},
      {R"({"id": "s1", "isActive": "false"})", true},
      {R"({"id": "s1", "isActive": 0})", true},
      {R"({"id": "s1", "isActive": false})", false},
  };
  for (const auto& [row, active] : table) EXPECT_EQ(Supplier::fromJson(fw::Json::parse(row)).isActive, active) << row;
}

TEST(OfficeRecords, SupplierFields) {
  // The bare 12 between the two objects is skipped, which puts s2 at index 1.
  const auto list = Supplier::parseList(fw::Json::parse(R"({"suppliers": [
      {"id": 7, "name": "Sonatrach", "code": "  ", "taxId": " 123 ", "categories": ["ciment", 5],
       "paymentTermsDays": "30", "rating": "4.5", "version": 3}, 12, {"id": "s2"}]})"));
  // An assertion that stops the test, since the indexing below would run past the end of a shorter
  // list.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "7");
  // A text of blanks counts as no value, while " 123 " below only loses its blanks.
  EXPECT_EQ(list[0].code, std::nullopt);
  EXPECT_EQ(list[0].taxId, "123");
  // Inside categories a number is kept as text, unlike the bare number in the supplier list, which
  // is dropped.
  EXPECT_EQ(list[0].categories, (std::vector<std::string>{"ciment", "5"}));
  // Numbers sent as text are read too: "30" gives 30 and "4.5" gives 4.5.
  EXPECT_EQ(list[0].paymentTermsDays, 30);
  EXPECT_EQ(list[0].rating, 4.5);
  EXPECT_EQ(list[0].version, 3);
  EXPECT_EQ(list[1].version, 0);
  EXPECT_EQ(list[1].name, "");
}

TEST(OfficeRecords, OrderAndInvoiceDefaults) {
  const auto orders = OrderSummary::parseList(fw::Json::parse(R"({"orders": [
      {"id": "o1", "status": "", "supplier": {"name": "  Cosider  "}, "request": {"number": "DA-4"}},
      {"id": "o2", "status": "sent", "supplierName": "Lafarge", "supplier": {"name": "Other"}, "totalAmount": "12.5"}]})"));
  ASSERT_EQ(orders.size(), 2u);
  // An empty status is treated like a missing one and falls back to the default.
  EXPECT_EQ(orders[0].status, "draft");
  // With no flat supplierName the nested supplier name is taken and trimmed; o2 has both, and
  // there the flat one wins.
  EXPECT_EQ(orders[0].supplierName, "Cosider");
  EXPECT_EQ(orders[0].requestNumber, "DA-4");
  // A missing total stays empty rather than 0, so an unknown amount can be told from a free order.
  EXPECT_EQ(orders[0].totalAmount, std::nullopt);
  EXPECT_EQ(orders[1].supplierName, "Lafarge");
  EXPECT_EQ(orders[1].totalAmount, 12.5);

  EXPECT_EQ(SupplierInvoice::fromJson(fw::Json::parse(R"({"id": "i1"})")).status, "received");
  EXPECT_EQ(SupplierInvoice::fromJson(fw::Json::parse(R"({"status": ""})")).status, "received");
  const SupplierInvoice inner = SupplierInvoice::parseOne(fw::Json::parse(
      R"({"invoice": {"id": "i2", "invoiceNumber": "F-9", "amountHt": 100, "order": {"number": "BC-2"}}})"));
  EXPECT_EQ(inner.id, "i2");
  EXPECT_EQ(inner.orderNumber, "BC-2");
  EXPECT_EQ(inner.amountHt, 100);
  // An empty inner object: the outer one is read.
  EXPECT_EQ(SupplierInvoice::parseOne(fw::Json::parse(R"({"invoice": {}, "id": "outer"})")).id, "outer");
  // A body that is not an object gives a blank record instead of an exception.
  EXPECT_EQ(SupplierInvoice::parseOne(fw::Json::parse("[1]")).id, "");
}

TEST(OfficeRecords, InvoiceOverdue) {
  const Glib::DateTime now = day(2026, 3, 10);
  SupplierInvoice invoice;
  EXPECT_FALSE(invoice.isOverdue(now)) << "no due date";
  invoice.dueDate = day(2026, 3, 9);
  EXPECT_TRUE(invoice.isOverdue(now));
  invoice.status = "paid";
  EXPECT_FALSE(invoice.isOverdue(now));
  // The status must leave "paid" before the due date moves ahead, or the last check would hold
  // because of the payment and not because of the date.
  invoice.status = "approved";
  invoice.dueDate = day(2026, 3, 11);
  EXPECT_FALSE(invoice.isOverdue(now));
}

TEST(OfficeRecords, OrderLinesInTableOrder) {
  // The item type and the unit are left at their defaults, "part" and "pcs", and the three unset
  // ids must not appear as keys at all.
  OrderDraftLine blank;
  blank.description = "  Filtre ";
  blank.quantity = 2;
  blank.unitPrice = 150.5;
  EXPECT_EQ(blank.toJson().dump(),
            R"({"itemType":"part","description":"Filtre","quantity":2.0,"unit":"pcs","unitPrice":150.5})");
  OrderDraftLine full = blank;
  full.requestLineId = "rl1";
  full.stockItemId = "st1";
  full.plantMaterialId = "pm1";
  full.itemType = "material";
  full.unit = " t ";
  EXPECT_EQ(full.toJson().dump(),
            R"({"requestLineId":"rl1","itemType":"material","stockItemId":"st1","plantMaterialId":"pm1",)"
            R"("description":"Filtre","quantity":2.0,"unit":"t","unitPrice":150.5})");

  // Blank text counts as missing and a quantity of 0 is refused, but a price of 0 is allowed; only
  // a negative price fails.
  const std::vector<std::pair<std::function<void(OrderDraftLine&)>, bool>> validity{
      {[](OrderDraftLine&) {}, true},
      {[](OrderDraftLine& l) { l.description = "  "; }, false},
      {[](OrderDraftLine& l) { l.quantity = 0; }, false},
      {[](OrderDraftLine& l) { l.unit = " "; }, false},
      {[](OrderDraftLine& l) { l.unitPrice = 0; }, true},
      {[](OrderDraftLine& l) { l.unitPrice = -1; }, false},
  };
  for (std::size_t i = 0; i < validity.size(); ++i) {
    // A fresh copy for each case, so that one change cannot decide the result of the next.
    OrderDraftLine line = blank;
    validity[i].first(line);
    EXPECT_EQ(line.isValid(), validity[i].second) << "case " << i;
  }
}

// What a kept create body gives back to the form writes the same body again.
TEST(OfficeRecords, ACreateBodyReadsBackIntoTheFormsFields) {
  OrderDraftLine line;
  line.requestLineId = "r7";
  line.itemType = "other";
  line.stockItemId = "st1";
  line.plantMaterialId = "pm1";
  line.description = "Sable";
  line.quantity = 2.5;
  line.unit = "t";
  line.unitPrice = 10.25;
  // Leaves the ids, type, unit and price untouched, so the round trip covers absent keys and
  // defaults beside the fully filled line.
  OrderDraftLine plain;
  plain.description = "Gants";
  plain.quantity = 3;
  for (const std::optional<Glib::DateTime>& expected :
       {std::optional(day(2026, 1, 5)), std::optional<Glib::DateTime>()}) {
    const fw::Json body = app::office::buildOrderCreatePayload("org-1", "s1", expected, {line, plain}, "urgent");
    const auto fields = app::office::OrderCreateFields::fromBody(body);
    EXPECT_EQ(fields.supplierId, "s1");
    EXPECT_EQ(fields.notes, "urgent");
    ASSERT_EQ(fields.lines.size(), 2u);
    // Whole bodies are compared, not dates: 23:30 is lost when only the day is written, yet the
    // day read back must give the same text.
    EXPECT_EQ(app::office::buildOrderCreatePayload("org-1", *fields.supplierId, fields.expectedAt, fields.lines,
                                                   fields.notes),
              body);
  }
  const auto odd = app::office::OrderCreateFields::fromBody(
      fw::Json{{"expectedAt", "soon"}, {"lines", fw::Json::array({1, fw::Json{{"quantity", "x"}}})}});
  EXPECT_FALSE(odd.supplierId);
  EXPECT_FALSE(odd.expectedAt) << "a day that does not read is left out";
  ASSERT_EQ(odd.lines.size(), 1u) << "an element that is no object is skipped";
  EXPECT_EQ(odd.lines[0].unit, "pcs");
  // An unreadable quantity becomes 0, a value that the validity table above refuses.
  EXPECT_EQ(odd.lines[0].quantity, 0);
}

TEST(OfficeRecords, PayloadsInOrder) {
  OrderDraftLine line;
  line.description = "Sable";
  line.quantity = 1;
  line.unitPrice = 10;
  // The quote id is passed before the request id, but requestId comes first in the body.
  EXPECT_EQ(
      app::office::buildOrderCreatePayload("org-1", "s1", day(2026, 1, 5), {line}, "  urgent ", "q1", "r1").dump(),
      R"({"orgId":"org-1","supplierId":"s1","requestId":"r1","quoteId":"q1","expectedAt":"2026-01-05",)"
      R"("notes":"urgent","lines":[{"itemType":"part","description":"Sable","quantity":1.0,"unit":"pcs","unitPrice":10.0}]})");
  // An empty organisation, no day, no lines and blank notes each drop their key instead of sending
  // an empty value.
  EXPECT_EQ(app::office::buildOrderCreatePayload(std::string(), "s1", std::nullopt, {}, "   ").dump(),
            R"({"supplierId":"s1"})");

  // With no total given it is the sum rounded to cents: 0.125 + 0 gives 0.13, while amountHt keeps
  // its three decimals. A VAT of 0 is still written.
  EXPECT_EQ(
      app::office::buildInvoicePayload("org-1", "s1", "o1", " F-1 ", day(2026, 2, 1), day(2026, 3, 3), 0.125, 0).dump(),
      R"({"orgId":"org-1","supplierId":"s1","orderId":"o1","invoiceNumber":"F-1","invoiceDate":"2026-02-01",)"
      R"("dueDate":"2026-03-03","amountHt":0.125,"vatAmount":0.0,"totalAmount":0.13})");
  EXPECT_EQ(app::office::buildInvoicePayload(std::nullopt, "s1", std::nullopt, "F", day(2026, 2, 1), std::nullopt,
                                             -0.125, 0)["totalAmount"],
            -0.13)
      << "halves away from zero";
  // The sum would be 119; the given 120 must go out unchanged.
  EXPECT_EQ(app::office::buildInvoicePayload(std::nullopt, "s1", std::nullopt, "F", day(2026, 2, 1), std::nullopt, 100,
                                             19, 120)["totalAmount"],
            120.0)
      << "a given total is kept";

  // The total is taken as passed, 500 beside a line priced 250, because the pairs carry no
  // quantity to check it with.
  EXPECT_EQ(app::office::buildQuotePayload("s1", 500, 7, day(2026, 4, 30), "", "   ", {{"rl1", 250}}).dump(),
            R"({"supplierId":"s1","totalAmount":500.0,"deliveryDays":7,"validUntil":"2026-04-30",)"
            R"("lines":[{"requestLineId":"rl1","unitPrice":250.0}]})");
  EXPECT_EQ(app::office::buildQuotePayload("s1", 5, std::nullopt, std::nullopt, " REF ", " n ", {}).dump(),
            R"({"supplierId":"s1","totalAmount":5.0,"reference":"REF","notes":"n"})");
}

}  // namespace
