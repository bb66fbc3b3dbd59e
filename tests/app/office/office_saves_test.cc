// What the invoice and quote dialogs send, read from their values: the bodies as JSON text
// and the refusals as tables; the invoice form's total and its amount characters; the
// invoice rules (overdue with a bare due day, approval) and the detail read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "data/office/office_records.h"
#include "data/office/office_saves.h"
#include "support/zone_guard.h"

namespace {

using app::office::InvoiceFormValues;
using app::office::QuoteFormValues;
using app::office::SupplierInvoice;

// Feeds the text typed into the invoice and quote forms to invoiceSaveBody and quoteSaveBody, and
// expects either an exact JSON text or no body at all when a value is refused. This helper and the
// quote test's base supply the valid parts, so a case shows only what it changes. The later tests
// check the total displayed while typing, the characters an amount accepts, and the rules on
// invoices read from rows: overdue, approval, unpaid sum and accepted value. Due dates are local
// times, so the test of those rules fixes the time zone first.
InvoiceFormValues invoice(std::string ht, std::string vat = "", std::string total = "") {
  InvoiceFormValues v;
  v.supplierId = "s1";
  v.invoiceNumber = " FA-12 ";
  v.amountHt = std::move(ht);
  v.vatAmount = std::move(vat);
  v.totalAmount = std::move(total);
  v.invoiceDate = Glib::DateTime::create_local(2026, 3, 5, 10, 0, 0);
  return v;
}

TEST(OfficeSaves, InvoiceBodies) {
  struct Case {
    const char* what;
    InvoiceFormValues values;
    std::optional<std::string> body;  // none: refused
  };
  // Each spoiled copy starts from an amount that is valid, so a refusal can only come from the
  // field changed after it.
  InvoiceFormValues noSupplier = invoice("10");
  noSupplier.supplierId.reset();
  InvoiceFormValues blankNumber = invoice("10");
  blankNumber.invoiceNumber = "  ";
  // 100 + 19 is 119, so the 120 in the body shows that a readable total wins over the sum.
  InvoiceFormValues withOrderAndDue = invoice("100", "19", "120");
  withOrderAndDue.orderId = "o1";
  withOrderAndDue.dueDate = Glib::DateTime::create_local(2026, 4, 4, 0, 0, 0);
  // Empty VAT counts as 0 and an empty or unreadable total is replaced by the sum, but an empty or
  // unreadable HT refuses the whole body. A comma is a decimal mark, as in "1 000,5" for 1000.5; a
  // point and a comma together, as in "1.200,5", cannot be read.
  const std::vector<Case> table{
      {"thousands and a comma, VAT and total empty", invoice("1 000,5"),
       R"({"orgId":"org","supplierId":"s1","invoiceNumber":"FA-12","invoiceDate":"2026-03-05","amountHt":1000.5,"vatAmount":0.0,"totalAmount":1000.5})"},
      {"the total given", withOrderAndDue,
       R"({"orgId":"org","supplierId":"s1","orderId":"o1","invoiceNumber":"FA-12","invoiceDate":"2026-03-05","dueDate":"2026-04-04","amountHt":100.0,"vatAmount":19.0,"totalAmount":120.0})"},
      {"an unreadable total is left to the sum", invoice("0,125", "", "abc"),
       R"({"orgId":"org","supplierId":"s1","invoiceNumber":"FA-12","invoiceDate":"2026-03-05","amountHt":0.125,"vatAmount":0.0,"totalAmount":0.13})"},
      {"negative VAT", invoice("10", "-5"), std::nullopt},
      {"negative HT", invoice("-10"), std::nullopt},
      {"no HT", invoice(""), std::nullopt},
      {"unreadable HT", invoice("1.200,5"), std::nullopt},
      {"no supplier", noSupplier, std::nullopt},
      {"blank number", blankNumber, std::nullopt},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    const std::optional<fw::Json> body = app::office::invoiceSaveBody(c.values, std::string("org"));
    // Stops at a mismatch, so that the expected text below is only dereferenced when it exists.
    ASSERT_EQ(body.has_value(), c.body.has_value());
    if (body) {
      EXPECT_EQ(body->dump(), *c.body);
    }
  }
}

TEST(OfficeSaves, QuoteBodies) {
  // Has a supplier but neither amount nor lines, so it is not yet a quote that can be sent; each
  // accepted case adds one or the other.
  QuoteFormValues base;
  base.supplierId = "s1";
  struct Case {
    const char* what;
    QuoteFormValues values;
    std::optional<std::string> body;
  };
  // Changes a copy, which keeps the base the same for every row of the table.
  auto with = [&base](auto change) {
    QuoteFormValues v = base;
    change(v);
    return v;
  };
  // With lines the total is quantity times price summed: 2 × 100 + 3 × 10 = 230, and 10 × 2.5 + 3
  // × 4 = 37. The quantities serve only for that sum and are not sent. One line with an empty or
  // negative price refuses the whole quote, and delivery days must be a whole number from 0 up.
  const std::vector<Case> table{
      {"two lines: the total from them, the amount unread",
       with([](QuoteFormValues& v) {
         // Would show up as the total if the amount were read although lines exist.
         v.amount = "999";
         v.lines = {{"l1", 2, "100"}, {"l2", 3, "10"}};
       }),
       R"({"supplierId":"s1","totalAmount":230.0,"lines":[{"requestLineId":"l1","unitPrice":100.0},{"requestLineId":"l2","unitPrice":10.0}]})"},
      {"lines of 10 and 3 at 2.5 and 4",
       with([](QuoteFormValues& v) { v.lines = {{"a", 10, "2,5"}, {"b", 3, "4"}}; }),
       R"({"supplierId":"s1","totalAmount":37.0,"lines":[{"requestLineId":"a","unitPrice":2.5},{"requestLineId":"b","unitPrice":4.0}]})"},
      {"no lines: the amount", with([](QuoteFormValues& v) {
         v.amount = "1 000,5";
         v.deliveryDays = " 7 ";
         // Blank texts, a line break included, leave their keys out.
         v.reference = "  ";
         v.notes = " \n ";
       }),
       R"({"supplierId":"s1","totalAmount":1000.5,"deliveryDays":7})"},
      {"validity and texts", with([](QuoteFormValues& v) {
         v.amount = "5";
         // Zero days is a real value and is written; only an empty field leaves the key out.
         v.deliveryDays = "0";
         v.validUntil = Glib::DateTime::create_local(2026, 6, 1, 0, 0, 0);
         v.reference = " DV-9 ";
         v.notes = "Livraison comprise";
       }),
       R"({"supplierId":"s1","totalAmount":5.0,"deliveryDays":0,"validUntil":"2026-06-01","reference":"DV-9","notes":"Livraison comprise"})"},
      {"a line without a price", with([](QuoteFormValues& v) { v.lines = {{"l1", 2, "100"}, {"l2", 3, ""}}; }),
       std::nullopt},
      {"a negative line price", with([](QuoteFormValues& v) { v.lines = {{"l1", 2, "-1"}}; }), std::nullopt},
      {"no amount", with([](QuoteFormValues& v) { v.amount = ""; }), std::nullopt},
      {"negative amount", with([](QuoteFormValues& v) { v.amount = "-3"; }), std::nullopt},
      {"days abc", with([](QuoteFormValues& v) { v.amount = "5"; v.deliveryDays = "abc"; }), std::nullopt},
      {"days -1", with([](QuoteFormValues& v) { v.amount = "5"; v.deliveryDays = "-1"; }), std::nullopt},
      {"days 1.5", with([](QuoteFormValues& v) { v.amount = "5"; v.deliveryDays = "1.5"; }), std::nullopt},
      {"no supplier", with([](QuoteFormValues& v) { v.amount = "5"; v.supplierId.reset(); }), std::nullopt},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    const std::optional<fw::Json> body = app::office::quoteSaveBody(c.values);
    ASSERT_EQ(body.has_value(), c.body.has_value());
    if (body) {
      EXPECT_EQ(body->dump(), *c.body);
    }
  }
}

TEST(OfficeSaves, InvoiceTotalAndAmountCharacters) {
  struct Case {
    std::string ht, vat, total;
  };
  // The sum is rounded to two decimals and shown without trailing zeros: 10.5 + 1.995 = 12.495
  // becomes 12.5. Arabic-Indic and Persian digits are read like Latin ones. An unreadable part
  // counts as 0 here, so "abc" and 5 show 5, whereas saving refuses an unreadable HT.
  const std::vector<Case> table{
      {"1000", "190", "1190"}, {"10.5", "1.995", "12.5"}, {"1000", "", "1000"}, {"١٠٠٠", "۱۹۰", "1190"},
      {"1 234,50", "0", "1234.5"}, {"", "", "0"}, {"abc", "5", "5"},
  };
  for (const Case& c : table) EXPECT_EQ(app::office::invoiceTotalText(c.ht, c.vat), c.total) << c.ht << " + " << c.vat;
  // Walking a UTF-32 string gives one whole character per step; in UTF-8 the non-Latin digits
  // would fall apart into bytes.
  for (gunichar c : std::u32string(U"09٠٩۰۹., ")) EXPECT_TRUE(app::office::invoiceAmountCharacter(c)) << c;
  // Signs are turned down, and so is the Arabic decimal separator U+066B, although Arabic digits
  // pass.
  for (gunichar c : std::u32string(U"-+aé\u066B")) EXPECT_FALSE(app::office::invoiceAmountCharacter(c)) << c;
}

TEST(OfficeSaves, InvoiceRules) {
  // Must come before the first date is made, since both now and the due dates are read as local
  // times.
  testsupport::ZoneGuard zone("Africa/Algiers");
  const Glib::DateTime now = Glib::DateTime::create_local(2026, 3, 5, 15, 0, 0);
  struct Case {
    const char* row;
    bool overdue;
  };
  // A bare day lasts until the midnight that ends it, while a due date with a time is compared as
  // that moment: at 15:00, 14:00 the same day is overdue and 16:00 is not.
  const std::vector<Case> table{
      {R"({"status": "paid", "dueDate": "2026-01-01"})", false},
      {R"({"status": "approved"})", false},
      {R"({"status": "approved", "dueDate": "2026-03-05"})", false},  // due today: not before tonight
      {R"({"status": "approved", "dueDate": "2026-03-04"})", true},   // due yesterday
      {R"({"status": "received", "dueDate": "2026-03-05T14:00:00"})", true},  // a time stays an instant
      {R"({"status": "received", "dueDate": "2026-03-05T16:00:00"})", false},
  };
  for (const Case& c : table)
    EXPECT_EQ(SupplierInvoice::fromJson(fw::Json::parse(c.row)).isOverdue(now), c.overdue) << c.row;
  // The midnight that ends the due day.
  const SupplierInvoice dueToday = SupplierInvoice::fromJson(fw::Json::parse(R"({"dueDate": "2026-03-05"})"));
  EXPECT_FALSE(dueToday.isOverdue(Glib::DateTime::create_local(2026, 3, 5, 23, 59, 59)));
  // The limit itself counts: at exactly 00:00 of the next day the invoice is overdue, one second
  // earlier it is not.
  EXPECT_TRUE(dueToday.isOverdue(Glib::DateTime::create_local(2026, 3, 6, 0, 0, 0)));

  struct Rule {
    std::string status;
    bool approvable, needsNote;
  };
  // Of these statuses only "matched" can be approved without a note; approved and paid invoices
  // cannot be approved again and so ask for none.
  for (const Rule& r : std::vector<Rule>{{"received", true, true}, {"matched", true, false}, {"disputed", true, true},
                                         {"approved", false, false}, {"paid", false, false}}) {
    SupplierInvoice i;
    i.status = r.status;
    EXPECT_EQ(i.approvable(), r.approvable) << r.status;
    EXPECT_EQ(i.approvalNeedsNote(), r.needsNote) << r.status;
  }

  // What is left to pay of the rows a list shows.
  const auto invoices = SupplierInvoice::parseList(fw::Json::parse(R"({"invoices": [
      {"id": "1", "status": "approved", "totalAmount": 1000}, {"id": "2", "status": "paid", "totalAmount": 2000},
      {"id": "3", "totalAmount": 3000}, "not a row"]})"));
  ASSERT_EQ(invoices.size(), 3u);
  // 1000 + 3000: the paid row is left out, and the row without a status counts because it falls
  // back to "received".
  EXPECT_EQ(app::office::unpaidTotal(invoices), 4000);
  EXPECT_EQ(app::office::unpaidTotal({invoices[1]}), 0);
  EXPECT_EQ(app::office::unpaidTotal({}), 0);

  const auto detail = [](const char* body) { return app::office::InvoiceDetail::parse(fw::Json::parse(body)); };
  EXPECT_EQ(detail(R"({"invoice": {"id": "i1"}, "acceptedValue": 1500.5})").acceptedValue, std::optional(1500.5));
  // The accepted value must be a JSON number; a number sent as text is ignored here, unlike a
  // supplier's payment days.
  EXPECT_FALSE(detail(R"({"invoice": {"id": "i1"}, "acceptedValue": "1500"})").acceptedValue);
  EXPECT_FALSE(detail(R"({"invoice": {"id": "i1"}})").acceptedValue);
  EXPECT_EQ(detail(R"({"invoice": {"id": "i1"}})").invoice.id, "i1");
}

}  // namespace
