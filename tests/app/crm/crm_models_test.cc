// The CRM records as their readers take them apart, the draft's body, the searches, the
// work queues, the derived values at a fixed time and the pipeline built from deals.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/crm/crm_activity_draft.h"
#include "data/crm/crm_fields.h"
#include "data/crm/crm_instant.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_matching.h"
#include "data/crm/crm_pipeline.h"
#include "data/crm/crm_records.h"

namespace {

using fw::Json;

// 2027-01-10T12:00:00Z.
constexpr std::int64_t kNoon = 1'799'582'400'000;
// Kept in milliseconds as a 64-bit value, the unit of kNoon, so test times can be written as
// offsets: five days back is kNoon minus 432'000'000.
constexpr std::int64_t kDayMs = 86'400'000;

// Turns epoch milliseconds into the UTC text that the readers parse. The division drops the
// milliseconds, so offsets smaller than a second are lost and the tests move by at least 1000. The
// text takes 20 characters plus the terminator, well inside the 32-byte buffer.
std::string isoAt(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&seconds));
  return text;
}

}  // namespace

// A row holding nothing but a numeric id must still give a usable record. The number becomes the
// text "42" and the rest takes defaults.
TEST(CrmRecords, LeadsAndClientsFromSparseObjects) {
  const Json only42 = Json::parse(R"({"id": 42})");
  const app::CrmLead lead = app::CrmLead::fromJson(only42);
  EXPECT_EQ(lead.id, "42");
  EXPECT_EQ(lead.name, "");
  EXPECT_EQ(lead.status, "new");
  EXPECT_EQ(lead.source, "other");
  EXPECT_EQ(lead.activityCount, 0);
  EXPECT_EQ(lead.version, 0);
  const app::CrmClient client = app::CrmClient::fromDirectoryRow(only42);
  EXPECT_EQ(client.id, "42");
  EXPECT_EQ(client.callCount, 0);
  // An absent orderCount stays empty, while an absent callCount becomes 0, so callers can tell
  // "not given" from "none" for orders but not for calls.
  EXPECT_EQ(client.orderCount, std::nullopt);

  // One raw lead row and the three values expected from it; the row doubles as the trace text when
  // a check fails.
  struct Case {
    const char* row;
    std::optional<std::string> companyName;
    std::int64_t version;
    std::string status;
  };
  // Text and number fields convert by different rules. Text accepts other scalars, so 7 reads as
  // "7" and true as "true"; an empty companyName becomes no value, but " X " keeps its spaces.
  // Numbers do not accept text, so version "4" gives 0, and fractions are cut toward zero: 3.9
  // gives 3 and -2.5 gives -2. An unknown status is kept as it came, and null takes the default.
  const std::vector<Case> cases = {
      {R"({"companyName": "", "version": 3.9, "status": null})", std::nullopt, 3, "new"},
      {R"({"companyName": 7, "version": "4", "status": "weird_word"})", "7", 0, "weird_word"},
      {R"({"companyName": " X ", "version": -2.5, "status": true})", " X ", -2, "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const app::CrmLead read = app::CrmLead::fromJson(Json::parse(c.row));
    EXPECT_EQ(read.companyName, c.companyName);
    EXPECT_EQ(read.version, c.version);
    EXPECT_EQ(read.status, c.status);
  }
  // The same number rule applies to an optional count: 2.5 is cut to 2, while the text "2" leaves
  // it empty instead of giving 0.
  EXPECT_EQ(app::CrmClient::fromDirectoryRow(Json::parse(R"({"orderCount": 2.5, "callCount": "3"})")).orderCount, 2);
  EXPECT_EQ(app::CrmClient::fromDirectoryRow(Json::parse(R"({"orderCount": "2"})")).orderCount, std::nullopt);
}

TEST(CrmRecords, PeopleActivitiesAndMentions) {
  // Only a JSON boolean sets the flag; the text "true" does not.
  EXPECT_FALSE(app::CrmPerson::fromJson(Json::parse(R"({"isPrimary": "true"})")).isPrimary);
  EXPECT_TRUE(app::CrmPerson::fromJson(Json::parse(R"({"isPrimary": true})")).isPrimary);
  // A blank WhatsApp number counts as missing, so waNumber() falls back to the trimmed phone, and
  // hasWhatsApp() is true on the strength of that fallback. A customFields value of the wrong type
  // still yields an object, so readers can look up keys without checking first.
  const app::CrmPerson person =
      app::CrmPerson::fromJson(Json::parse(R"({"whatsappNumber": "  ", "phone": " 0550 ", "customFields": 3})"));
  EXPECT_EQ(person.waNumber(), "0550");
  EXPECT_TRUE(person.hasWhatsApp());
  EXPECT_TRUE(person.customFields.is_object());

  struct Case {
    const char* row;
    std::string summary;
    std::string kind;
    bool conversation;
  };
  // The subject stands in for the summary only when the summary is empty or absent. A system
  // origin takes even a call out of the conversation, and so does the stage_change kind without
  // any origin given.
  const std::vector<Case> cases = {
      {R"({"summary": "", "subject": "From subject"})", "From subject", "note", true},
      {R"({})", "", "note", true},
      {R"({"summary": "Own", "subject": "Not this", "kind": "call"})", "Own", "call", true},
      {R"({"origin": "system", "kind": "call"})", "", "call", false},
      {R"({"kind": "stage_change"})", "", "stage_change", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const app::CrmActivity activity = app::CrmActivity::fromJson(Json::parse(c.row));
    EXPECT_EQ(activity.summary, c.summary);
    EXPECT_EQ(activity.kind, c.kind);
    EXPECT_EQ(activity.isConversation(), c.conversation);
  }

  // Entries without a userId and entries that are not objects are dropped, which leaves three of
  // five. The order is kept and a repeated user is not merged, so "u1" appears twice and the
  // numeric 7 sits at index 1.
  const auto mentions = app::mentionsOf(Json::parse(R"([{"userId": "u1", "name": " Amina "}, {"name": "No id"}, "text",
                                     {"userId": 7, "name": ""}, {"userId": "u1", "name": "Again"}])"));
  // The size is asserted, not merely expected, because the test must stop here before indexing
  // into a list that is too short.
  ASSERT_EQ(mentions.size(), 3u);
  EXPECT_EQ(mentions[1].userId, "7");
  // A single object is not taken as a list of one.
  EXPECT_TRUE(app::mentionsOf(Json::parse(R"({"userId": "u1"})")).empty());
  app::CrmActivity named;
  named.mentions = mentions;
  // Names come out trimmed, and the blank name of user 7 is left out, so this list can be shorter
  // than the mentions. Matching by user still finds 7, since it looks at the id.
  EXPECT_EQ(named.mentionedNames(), (std::vector<std::string>{"Amina", "Again"}));
  EXPECT_TRUE(named.namesUser(std::string("7")));
  // With no current user the answer is false, not a match on some empty id.
  EXPECT_FALSE(named.namesUser(std::nullopt));
}

TEST(CrmRecords, DealsQuotesChangesAndLines) {
  // The optionals separate "no value" from an empty text or a zero amount.
  struct DealCase {
    const char* row;
    std::optional<std::string> customerName;
    std::optional<double> expectedAmount;
    std::optional<std::int64_t> daysInStage;
  };
  // accountName replaces customerName only when the latter is null or absent. An empty
  // customerName ends the search and reads as no value, so Cosider does not appear in the second
  // row. An amount sent as text is left empty, and 3.7 days are cut to 3.
  const std::vector<DealCase> deals = {
      {R"({"customerName": null, "accountName": "Cosider"})", "Cosider", std::nullopt, std::nullopt},
      {R"({"customerName": "", "accountName": "Cosider"})", std::nullopt, std::nullopt, std::nullopt},
      {R"({"accountName": "Batimetal", "expectedAmount": "1500"})", "Batimetal", std::nullopt, std::nullopt},
      {R"({"expectedAmount": 1500, "daysInStage": 3.7})", std::nullopt, 1500.0, 3},
  };
  for (const DealCase& c : deals) {
    SCOPED_TRACE(c.row);
    const app::CrmDeal deal = app::CrmDeal::fromJson(Json::parse(c.row));
    EXPECT_EQ(deal.customerName, c.customerName);
    EXPECT_EQ(deal.expectedAmount, c.expectedAmount);
    EXPECT_EQ(deal.daysInStage, c.daysInStage);
    // None of the rows names a stage or a deal type, so each one also checks these defaults.
    EXPECT_EQ(deal.stage, "prospect");
    EXPECT_EQ(deal.dealType, "new_business");
  }

  // Pairs the loaded flag with the line count, because zero lines has two meanings: a quote with
  // none, or a quote whose lines were not sent.
  struct QuoteCase {
    const char* row;
    bool loaded;
    std::size_t lines;
  };
  // Only an array marks the lines as loaded, even an empty one; a lineCount or a lone object does
  // not. Inside the array, items that are not objects are skipped, so "x" adds no line.
  const std::vector<QuoteCase> quotes = {
      {R"({"lineCount": 3})", false, 0},
      {R"({"lines": []})", true, 0},
      {R"({"lines": [{"description": "B25", "quantity": 8, "unitPrice": 9500}, "x"]})", true, 1},
      {R"({"lines": {"description": "B25"}})", false, 0},
  };
  for (const QuoteCase& c : quotes) {
    SCOPED_TRACE(c.row);
    const app::CrmQuote quote = app::CrmQuote::fromJson(Json::parse(c.row));
    EXPECT_EQ(quote.linesLoaded, c.loaded);
    EXPECT_EQ(quote.lines.size(), c.lines);
    EXPECT_EQ(quote.status, "draft");
  }
  const app::CrmQuote withLine =
      app::CrmQuote::fromJson(Json::parse(R"({"lines": [{"description": "B25", "quantity": 8, "unitPrice": 9500}]})"));
  EXPECT_EQ(withLine.lines[0].unit, "");
  EXPECT_EQ(withLine.lines[0].mixId, std::nullopt);
  // The dump fixes the key order as well as the values. Quantities are written as floating point,
  // 8 becoming 8.0; an empty unit is still written, but an absent mixId is left out.
  EXPECT_EQ(withLine.lines[0].toJson().dump(), R"({"description":"B25","quantity":8.0,"unit":"","unitPrice":9500.0})");

  // Unlike a quote line, a deal line defaults its unit to "m3". A stock value that is not an
  // object is ignored instead of failing the read.
  const app::CrmDealLine line = app::CrmDealLine::fromJson(Json::parse(R"({"label": "B30", "stock": "ok"})"));
  EXPECT_EQ(line.unit, "m3");
  EXPECT_FALSE(line.stock.has_value());
  const app::CrmDealLine checked = app::CrmDealLine::fromJson(
      Json::parse(R"({"volumeM3": 12, "mixId": "m1", "stock": {"shortages": [{"label": "Sand", "needed": 4}]}})"));
  ASSERT_TRUE(checked.stock);
  EXPECT_EQ(checked.stock->status, "unknown");
  // Shortness follows the status and not the list: with status "unknown" the line is not short,
  // although a shortage of Sand is present.
  EXPECT_FALSE(checked.stock->isShort());
  ASSERT_EQ(checked.stock->shortages.size(), 1u);
  EXPECT_EQ(checked.stock->shortages[0].needed, 4.0);
  // The stock result is read from the server but not written back. The price that was not given
  // goes out as 0.0.
  EXPECT_EQ(checked.toJson().dump(), R"({"label":"","volumeM3":12.0,"unit":"m3","unitPrice":0.0,"mixId":"m1"})");

  // An empty "before" reads as no earlier value. The empty object still counts as a field entry,
  // with an empty name, so the list keeps its length.
  const app::CrmChange change =
      app::CrmChange::fromJson(Json::parse(R"({"fields": [{"field": "phone", "before": "", "after": "0550"}, {}]})"));
  ASSERT_EQ(change.fields.size(), 2u);
  EXPECT_EQ(change.fields[0].before, std::nullopt);
  EXPECT_EQ(change.fields[0].after, "0550");
  EXPECT_EQ(change.fields[1].field, "");
}

// This form takes the server's figures as they are, in contrast to fromDeals, which computes them.
// An empty object must give a pipeline with zero totals and no currency.
TEST(CrmRecords, PipelineFromTheServersForm) {
  const app::CrmPipeline empty = app::CrmPipeline::fromJson(Json::object());
  EXPECT_TRUE(empty.stages.empty());
  EXPECT_EQ(empty.totals.openCount, 0);
  EXPECT_EQ(empty.totals.openAmount, 0.0);
  EXPECT_EQ(empty.currency, std::nullopt);
  // Totals of the wrong type fall back to zeros without spoiling the rest: the currency beside
  // them is still read.
  const app::CrmPipeline arrayTotals =
      app::CrmPipeline::fromJson(Json::parse(R"({"totals": [{"openCount": 3}], "currency": "DA"})"));
  EXPECT_EQ(arrayTotals.totals.openCount, 0);
  EXPECT_EQ(arrayTotals.currency, "DA");
  // Buckets keep the order received, so "won" stays ahead of "prospect". The item 1 is skipped for
  // not being an object, and the count 4.2 is cut to 4.
  const app::CrmPipeline buckets = app::CrmPipeline::fromJson(Json::parse(
      R"({"stages": [{"stage": "won", "count": "2", "amount": 10}, {"stage": "prospect", "count": 4.2}, 1],
          "totals": {"openCount": 4, "wonAmount30d": 10.5, "staleCount": 1}})"));
  ASSERT_EQ(buckets.stages.size(), 2u);
  EXPECT_EQ(buckets.stages[0].stage, "won") << "the server's order";
  EXPECT_EQ(buckets.stages[0].count, 0) << "a count as text";
  EXPECT_EQ(buckets.stages[1].count, 4);
  EXPECT_EQ(buckets.totals.wonAmount30d, 10.5);
  EXPECT_EQ(buckets.totals.staleCount, 1);
}

TEST(CrmRecords, CustomFields) {
  // Keys are trimmed and lowercased, and a run of spaces becomes one underscore. "  Site  Manager
  // " and "site manager" therefore meet at site_manager, where the first value wins. Text values
  // are trimmed; blank texts, blank keys, nulls, lists and nested objects are dropped, but false
  // is a real value and stays.
  const Json fields = app::crmFieldsValues(Json::parse(R"({
      "  Site  Manager ": " Karim ", "site manager": "second", "Empty": "  ", "Volume": 12.5, "Paid": false,
      "List": [1], "Nested": {"a": 1}, "Nothing": null, "   ": "blank key"})"));
  EXPECT_EQ(fields.dump(), R"({"site_manager":"Karim","volume":12.5,"paid":false})");
  EXPECT_TRUE(app::crmFieldsValues(Json::parse("[1]")).empty());

  // At most 24 fields survive, taken in order: k100 to k123 fill the limit, so k124 is the first
  // one left out and the long key at the end is not reached.
  Json many = Json::object();
  for (int i = 0; i < 30; ++i) many["k" + std::to_string(100 + i)] = i;
  many[std::string(60, 'x')] = std::string(600, 'y');
  const Json capped = app::crmFieldsValues(many);
  EXPECT_EQ(capped.size(), 24u);
  EXPECT_FALSE(capped.contains("k124"));
  // Both limits fall near a two-byte letter. The key keeps 30 + 1 + 17 = 48 characters, which is
  // 49 bytes; the value keeps 499 + 1 = 500 characters, which is 501 bytes, and loses only the z.
  // A limit counted in bytes would cut the value in the middle of the é and leave broken UTF-8.
  Json longOnes = Json::object();
  longOnes[std::string(30, 'e') + "é" + std::string(30, 'e')] = std::string(499, 'a') + "éz";
  const Json cut = app::crmFieldsValues(longOnes);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut.begin().key(), std::string(30, 'e') + "é" + std::string(17, 'e')) << "48 characters, not bytes";
  EXPECT_EQ(cut.begin().value().get<std::string>(), std::string(499, 'a') + "é");
}

// Compares the whole dumped text, so a key that moves, appears or disappears fails the test. The
// same draft is filled in two steps, and values from the first carry into the second.
TEST(CrmActivityDraft, BodyKeysInOrderWithTheirRules) {
  app::CrmActivityDraft draft;
  draft.kind = "call";
  draft.summary = "Called";
  draft.occurredAt = "2027-01-10T12:00:00.000Z";
  draft.leadId = std::string("");
  // Set while the kind is still "call", so it must stay out of the first body; it shows up in the
  // second once the kind is "task", without being set again.
  draft.priority = "urgent";
  draft.loggedByName = std::string("Amina");
  EXPECT_EQ(draft.toJson().dump(),
            R"({"kind":"call","summary":"Called","occurredAt":"2027-01-10T12:00:00.000Z","saveContactPhone":false})")
      << "empty customer and lead ids, no priority outside a task, no logged-by name";

  draft.customerId = "c1";
  draft.leadId = std::string("l1");
  draft.kind = "task";
  draft.direction = std::string("outbound");
  draft.outcome = std::string("callback");
  draft.body = "Details";
  draft.contactName = "Karim";
  draft.contactPhone = "0550";
  // A duration of zero is a given value and is written, whereas the first body, where none was
  // set, has no such key.
  draft.durationSec = 0;
  draft.dueAt = std::string("2027-01-11T08:00:00.000Z");
  draft.saveContactPhone = true;
  EXPECT_EQ(draft.toJson().dump(),
            R"({"customerId":"c1","leadId":"l1","kind":"task","summary":"Called","direction":"outbound",)"
            R"("outcome":"callback","body":"Details","contactName":"Karim","contactPhone":"0550","durationSec":0,)"
            R"("occurredAt":"2027-01-10T12:00:00.000Z","dueAt":"2027-01-11T08:00:00.000Z","priority":"urgent",)"
            R"("saveContactPhone":true})");
}

// The searches share one approach: the query is trimmed, case is ignored, and a phone can also be
// found by its digits alone.
TEST(CrmMatching, LeadsDealsAndClients) {
  app::CrmLead lead;
  lead.name = "Tour Bab Ezzouar";
  lead.companyName = std::string("ÉTRHB");
  lead.phone = std::string("+213 550 12 34 56");
  struct Case {
    std::optional<std::string> query;
    bool matches;
  };
  // No query or a blank one matches, so an empty search box hides nothing. Case folding covers
  // accented letters, as étrhb finds ÉTRHB. The phone's digits are 213550123456: "+213550" is
  // found in them, but "0550-12" gives 055012 and "5612" is not a consecutive run, so both fail. A
  // query without digits, such as "abc", must not match through an empty digit string.
  const std::vector<Case> cases = {
      {std::nullopt, true},         {std::string("   "), true},    {std::string("  BAB  "), true},
      {std::string("étrhb"), true}, {std::string("550 12"), true}, {std::string("0550-12"), false},
      {std::string("abc"), false},  {std::string("5612"), false},  {std::string("+213550"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query.value_or("<none>"));
    EXPECT_EQ(app::crmLeadMatches(lead, c.query), c.matches);
  }
  // A lead without a phone must simply fail to match.
  app::CrmLead noPhone;
  noPhone.name = "x";
  EXPECT_FALSE(app::crmLeadMatches(noPhone, std::string("zz")));

  app::CrmDeal deal;
  deal.title = "Lycée";
  deal.projectSite = std::string("Draria chantier");
  deal.ownerName = std::string("Sofiane");
  EXPECT_TRUE(app::crmDealMatches(deal, " CHANTIER "));
  EXPECT_TRUE(app::crmDealMatches(deal, "sofi"));
  EXPECT_FALSE(app::crmDealMatches(deal, "0550"));

  app::CrmClient client;
  client.name = "ACME";
  client.clientCode = std::string("CL-77");
  client.phone = std::string("021 44 55");
  client.contactPhone = std::string("0661 99");
  EXPECT_TRUE(app::crmClientMatches(client, std::string("cl-7")));
  // The stored number has a space between 44 and 55, so this hit depends on comparing digits only:
  // 4455 within 0214455.
  EXPECT_TRUE(app::crmClientMatches(client, std::string("4455")));
  EXPECT_FALSE(app::crmClientMatches(client, std::string("066199"))) << "the contact's phone is not searched";
}

// The inputs are deliberately out of order, so the expected text shows what the comparison does
// and not the order in which the items were added.
TEST(CrmWorkQueues, LeadsAndClientsInTheirOrder) {
  const auto leadOf = [](std::string id, std::string status, std::optional<std::string> due,
                         std::optional<std::string> active, std::string name = "n") {
    app::CrmLead lead;
    lead.id = std::move(id);
    lead.status = std::move(status);
    lead.openFollowUpAt = std::move(due);
    lead.lastActivityAt = std::move(active);
    lead.name = std::move(name);
    return lead;
  };
  // Takes the list by value, so the constant inputs stay as they are. The comparison returns a
  // negative, zero or positive number, and the sort needs a yes or no, hence the test below zero.
  // Being stable, the sort would leave items that compare equal in input order.
  const auto sortedIds = [](auto items, auto compare) {
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return compare(a, b) < 0; });
    std::string ids;
    for (const auto& item : items) ids += item.id + ",";
    return ids;
  };
  const std::vector<app::CrmLead> leads = {
      leadOf("won", "won", std::string("2027-01-01"), std::nullopt),
      leadOf("plain", "new", std::nullopt, std::nullopt),
      leadOf("jan2", "contacted", std::string("2027-01-02"), std::nullopt),
      leadOf("jan1", "new", std::string("2027-01-01"), std::nullopt),
      leadOf("mar1", "new", std::nullopt, std::string("2027-03-01")),
      leadOf("mar5", "new", std::nullopt, std::string("2027-03-05")),
      leadOf("lost", "lost", std::nullopt, std::nullopt),
      leadOf("b2", "new", std::nullopt, std::nullopt, "Beta"),
      leadOf("b1", "new", std::nullopt, std::nullopt, "beta"),
      leadOf("a", "new", std::nullopt, std::nullopt, "alpha"),
  };
  // Open leads come first: those with a follow-up due, earliest first, then those with activity,
  // latest first, then the rest by name without regard to case. "Beta" and "beta" tie, so the id
  // puts b1 ahead of b2. Won and lost leads go last, even though "won" is due on the same day as
  // jan1.
  EXPECT_EQ(sortedIds(leads, app::compareLeadsByWorkQueue), "jan1,jan2,mar5,mar1,a,b1,b2,plain,won,lost,");

  const auto clientOf = [](std::string id, std::optional<std::string> lastCall, std::string name) {
    app::CrmClient client;
    client.id = std::move(id);
    client.lastCallAt = std::move(lastCall);
    client.name = std::move(name);
    return client;
  };
  const std::vector<app::CrmClient> clients = {
      clientOf("feb1", std::string("2027-02-01"), "x"),
      clientOf("beta", std::nullopt, "beta"),
      clientOf("jan15", std::string("2027-01-15"), "x"),
      clientOf("alpha", std::nullopt, "Alpha"),
      clientOf("z2", std::nullopt, "zed"),
      clientOf("z1", std::nullopt, "zed"),
  };
  // Clients with no call yet lead the queue, by name ignoring case and then by id; the two "zed"
  // rows show the id deciding. The others follow with the oldest call first, the opposite
  // direction to the activity of leads.
  EXPECT_EQ(sortedIds(clients, app::compareClientsByWorkQueue), "alpha,beta,z1,z2,jan15,feb1,");

  // U+FF5E is one code unit, 0xFF5E; the emoji begins with the surrogate 0xD83D, so it
  // sorts first although its code point is greater.
  const std::vector<app::CrmLead> named = {leadOf("wave", "new", std::nullopt, std::nullopt, "\uFF5E"),
                                           leadOf("smile", "new", std::nullopt, std::nullopt, "😀")};
  // A plain comparison of the UTF-8 bytes would give the opposite order, since U+FF5E starts with
  // EF and the emoji with F0.
  EXPECT_EQ(sortedIds(named, app::compareLeadsByWorkQueue), "smile,wave,");
  const std::vector<app::CrmClient> keyed = {clientOf("wave", std::string("\uFF5E"), "x"),
                                             clientOf("smile", std::string("😀"), "x")};
  EXPECT_EQ(sortedIds(keyed, app::compareClientsByWorkQueue), "smile,wave,");
}

// The current time is passed in as a parameter, so each age and deadline here can be worked out
// from kNoon and does not depend on the day the test runs.
TEST(CrmDerivedValues, AtAFixedTime) {
  struct AgeCase {
    const char* row;
    std::int64_t age;
    bool rotting;
  };
  const std::string fiveDays = isoAt(kNoon - 5 * kDayMs);
  const std::string almostFive = isoAt(kNoon - 5 * kDayMs + 1000);
  // A daysInStage that is present wins over the dates, even when it is 0. A stageChangedAt that
  // cannot be parsed gives 0 and does not fall through to createdAt, and one in the future gives
  // 0, not a negative age. An open deal rots from day 5 on, so 4 does not and 5 does; a won deal
  // does not rot even at 100.
  const std::vector<AgeCase> ages = {
      {R"({"daysInStage": 0, "stageChangedAt": "2020-01-01T00:00:00Z"})", 0, false},
      {R"({"stageChangedAt": "not a date", "createdAt": "2020-01-01T00:00:00Z"})", 0, false},
      {R"({})", 0, false},
      {R"({"daysInStage": 4})", 4, false},
      {R"({"daysInStage": 5})", 5, true},
      {R"({"daysInStage": 100, "stage": "won"})", 100, false},
      {R"({"stageChangedAt": "2027-02-01T00:00:00Z"})", 0, false},
  };
  for (const AgeCase& c : ages) {
    SCOPED_TRACE(c.row);
    const app::CrmDeal deal = app::CrmDeal::fromJson(Json::parse(c.row));
    EXPECT_EQ(deal.ageInStage(kNoon), c.age);
    EXPECT_EQ(deal.isRotting(kNoon), c.rotting);
  }
  // With no stage date the age runs from createdAt and counts whole days: exactly five days gives
  // 5, one second less gives 4.
  EXPECT_EQ(app::CrmDeal::fromJson(Json{{"createdAt", fiveDays}}).ageInStage(kNoon), 5);
  EXPECT_EQ(app::CrmDeal::fromJson(Json{{"createdAt", almostFive}}).ageInStage(kNoon), 4);
  // This is exactly five days before kNoon, so reading it in a zone behind UTC would give 4.
  EXPECT_EQ(app::CrmDeal::fromJson(Json{{"stageChangedAt", "2027-01-05T12:00:00"}}).ageInStage(kNoon), 5)
      << "a time without an offset is UTC";

  struct ValidityCase {
    const char* row;
    std::int64_t now;
    bool past;
  };
  const std::int64_t midnight11 = kNoon + 12 * 3'600'000;  // 2027-01-11T00:00:00Z
  // The last valid day counts in full: one millisecond before midnight UTC the quote still holds,
  // and at midnight it is past. Drafts do not expire by date, and text that is not a readable date
  // does not make a quote past. An isOverdue flag from the server decides in both directions,
  // overriding a draft status or an old date.
  const std::vector<ValidityCase> validity = {
      {R"({"status": "sent", "validUntil": "2027-01-10"})", midnight11 - 1, false},
      {R"({"status": "sent", "validUntil": "2027-01-10"})", midnight11, true},
      {R"({"status": "sent", "validUntil": " 2027-01-10T23:00:00+05:00 "})", midnight11, true},
      {R"({"status": "draft", "validUntil": "2020-01-01"})", kNoon, false},
      {R"({"status": "sent", "validUntil": "20200101"})", kNoon, false},
      {R"({"status": "sent", "validUntil": "soon"})", kNoon, false},
      {R"({"status": "draft", "validUntil": "2099-01-01", "isOverdue": true})", kNoon, true},
      {R"({"status": "sent", "validUntil": "2020-01-01", "isOverdue": false})", kNoon, false},
  };
  for (const ValidityCase& c : validity) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(app::CrmQuote::fromJson(Json::parse(c.row)).isPastValidity(c.now), c.past);
  }

  EXPECT_EQ(app::CrmQuote::fromJson(Json::parse(R"({"totalAmount": 120})")).effectiveTotal(), 120.0);
  EXPECT_EQ(app::CrmQuote::fromJson(Json::parse(R"({})")).effectiveTotal(), 0.0);
  // Once there are lines, their sum replaces the stored total: 2 x 1.5 + 3 x 10 = 33, not 120. The
  // stored total serves when no lines came, and 0 when there is neither.
  EXPECT_EQ(app::CrmQuote::fromJson(Json::parse(R"({"totalAmount": 120, "lines": [{"quantity": 2, "unitPrice": 1.5},
                                                 {"quantity": 3, "unitPrice": 10}]})"))
                .effectiveTotal(),
            33.0);

  app::CrmLead lead;
  lead.nextFollowUpAt = isoAt(kNoon - 1000);
  EXPECT_TRUE(lead.followUpOverdue(kNoon));
  lead.openFollowUpAt = isoAt(kNoon + 1000);
  EXPECT_FALSE(lead.followUpOverdue(kNoon)) << "the open follow-up counts first";
  app::CrmActivity activity;
  activity.dueAt = isoAt(kNoon - 1000);
  EXPECT_TRUE(activity.followUpOverdue(kNoon));
  // A completed follow-up is no longer overdue, although its due time remains in the past.
  activity.doneAt = isoAt(kNoon);
  EXPECT_FALSE(activity.followUpOverdue(kNoon));

  // The stored word is appended unchanged, underscore included, so the text keys must use the same
  // spelling as the stage, role or direction.
  EXPECT_EQ(app::crmDealStageKey("quote_sent"), "crmStage_quote_sent");
  EXPECT_EQ(app::crmBuyingRoleKey("other"), "crmPersonRole_other");
  EXPECT_EQ(app::crmDirectionKey("inbound"), "crmDir_inbound");
}

TEST(CrmPipeline, FromDealsAtAFixedTime) {
  // Without deals the five known stages still appear in their fixed order with zeros, so a board
  // can draw its columns. Later checks rely on that order when they index 0 for prospect, 3 for
  // won and 4 for lost.
  const app::CrmPipeline none = app::CrmPipeline::fromDeals({}, kNoon);
  ASSERT_EQ(none.stages.size(), 5u);
  std::string order;
  for (const auto& bucket : none.stages) {
    order += bucket.stage + ",";
    EXPECT_EQ(bucket.count, 0);
    EXPECT_EQ(bucket.amount, 0.0);
  }
  EXPECT_EQ(order, "prospect,quote_sent,negotiation,won,lost,");
  EXPECT_EQ(none.totals.openCount, 0);
  EXPECT_EQ(none.currency, std::nullopt);

  // The stage decides where a deal counts. A missing expectedAmount adds nothing to a sum, but the
  // deal is still counted.
  const std::vector<app::CrmDeal> deals = {
      app::CrmDeal::fromJson(Json{{"stage", "mystery"}, {"expectedAmount", 100}, {"daysInStage", 9}}),
      app::CrmDeal::fromJson(Json{{"stage", "won"}, {"expectedAmount", 1000}, {"wonAt", isoAt(kNoon - 29 * kDayMs)}}),
      app::CrmDeal::fromJson(Json{{"stage", "won"}, {"expectedAmount", 2000}, {"wonAt", isoAt(kNoon - 31 * kDayMs)}}),
      app::CrmDeal::fromJson(Json{{"stage", "won"}, {"expectedAmount", 4000}}),
      app::CrmDeal::fromJson(Json{{"stage", "lost"}, {"expectedAmount", 8000}, {"daysInStage", 50}}),
      app::CrmDeal::fromJson(Json{{"stage", "prospect"}, {"daysInStage", 2}}),
      app::CrmDeal::fromJson(Json{{"stage", "prospect"}, {"expectedAmount", 10}, {"daysInStage", 5}}),
  };
  const app::CrmPipeline pipeline = app::CrmPipeline::fromDeals(deals, kNoon);
  ASSERT_EQ(pipeline.stages.size(), 5u);
  // Two prospects and not three: the "mystery" deal gets neither a bucket of its own nor a place
  // in this one, so it shows only in the totals.
  EXPECT_EQ(pipeline.stages[0].count, 2);
  EXPECT_EQ(pipeline.stages[0].amount, 10.0);
  EXPECT_EQ(pipeline.stages[3].count, 3);
  // The bucket sums 1000 + 2000 + 4000 whatever the win date; the 30-day limit applies to the
  // total alone.
  EXPECT_EQ(pipeline.stages[3].amount, 7000.0);
  EXPECT_EQ(pipeline.stages[4].count, 1);
  EXPECT_EQ(pipeline.stages[4].amount, 8000.0);
  EXPECT_EQ(pipeline.totals.openCount, 3) << "the unknown stage counts open";
  // The unknown stage's 100 plus the one prospect amount of 10.
  EXPECT_EQ(pipeline.totals.openAmount, 110.0);
  // The win 31 days back falls outside the window, and the one without a wonAt cannot be placed in
  // it, so neither is added.
  EXPECT_EQ(pipeline.totals.wonAmount30d, 1000.0) << "29 days back only";
  // The "mystery" deal at 9 days and the prospect at 5 are stale; the lost deal at 50 days is
  // closed and does not count.
  EXPECT_EQ(pipeline.totals.staleCount, 2);
}
