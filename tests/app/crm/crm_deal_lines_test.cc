// What a deal sells and the quotes drawn from it: the line rules as tables, the lines
// section, and the quote sheet under Xvfb against a loopback server (moves, notes, lines
// removed by their place, rights, a list answer without lines, the new quote form).
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <ui/dropdown.h>
#include <ui/find_widget.h>

#include <async/lifetime.h>
#include <async/spawn.h>
#include <state/widget_ref.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "base/time/iso_instant.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/tall_sheet.h"
#include "data/crm/crm_deal_record_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/crm/crm_quote_sheet.h"
#include "features/crm/deal_lines.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace deallines {

namespace {

using nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The rig answers both the GET and the PATCH on this path, so the id at its end has to stay the
// same as the id in the rig's quote.
constexpr const char* kQuote = "/api/v1/crm/quotations/q1";
// Noon UTC on 4 March 2026. The rig's clock override returns it, so what the sheet derives from
// that clock does not depend on the day the tests run.
const auto kNow = std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) + std::chrono::hours(12);
const std::int64_t kNowMs = std::chrono::duration_cast<std::chrono::milliseconds>(kNow.time_since_epoch()).count();

// A window plus a loopback server that plays the backend for one quote. The handlers capture this
// and read the public fields when a request arrives, so a test sets quote, rights, detailLines or
// refuse before calling open(), then inspects loads, patches and created. Because of the captured
// pointer a rig must stay where it was built.
class QuoteRig : public ui_test::PageWindow {
 public:
  QuoteRig() {
    h.storeTokens();
    // The overrides are filled here because the container must already see them when a test first
    // calls h.container().
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    o.push_back(app::instantClockProvider.overrideWithValue(app::InstantClock([] { return kNow; })));
    // Yields a null store, so these tests run with no local store behind the providers.
    o.push_back(app::localStoreProvider.overrideWith([](fw::Ref&) { return std::shared_ptr<app::LocalStore>(); }));
    // Looks the key up in rights at the time the provider is evaluated; a test that wants a reader
    // replaces the set before opening the sheet.
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights.count(key) > 0; }));
    // The detail answer carries the lines beside the quotation, not inside it. They are erased
    // from a copy, so the rig's quote keeps them for the next load. With detailLines off the key
    // is missing altogether, which the sheet treats differently from an empty list.
    h.server.on("GET", kQuote, [this](const RecordedRequest&) {
      ++loads;
      json row = quote;
      row.erase("lines");
      json answer{{"quotation", row}};
      if (detailLines) answer["lines"] = quote.value("lines", json::array());
      return LoopbackReply::json(200, answer.dump());
    });
    // The body is recorded before the refusal is decided, so a refused change still shows up in
    // patches. Nothing is applied to quote: a later load returns the same lines, status and
    // version as before the PATCH.
    h.server.on("PATCH", kQuote, [this](const RecordedRequest& r) {
      patches.push_back(json::parse(r.body));
      if (refuse) return LoopbackReply::json(409, R"({"message":"The quote changed meanwhile"})");
      return LoopbackReply::json(200, json{{"quotation", quote}}.dump());
    });
    // The list is empty unless a test fills clients, and with no client to choose the new quote
    // form does not require one.
    h.server.on("GET", "/api/v1/crm/clients", [this](const RecordedRequest&) {
      return LoopbackReply::json(200, json{{"clients", clients}}.dump());
    });
    // Answers with an id that no handler of this rig serves, as the flow is expected to end
    // without opening the new quote.
    h.server.on("POST", "/api/v1/crm/quotations", [this](const RecordedRequest& r) {
      created.push_back(json::parse(r.body));
      return LoopbackReply::json(201, R"({"quotation":{"id":"q7"}})");
    });
  }
  // Closes the layers a test left open from the top down, then the window, while the members they
  // may still use exist. The loop ends when topModal() returns null, so it relies on close()
  // taking the layer off the host.
  ~QuoteRig() {
    while (auto* layer = host.topModal()) layer->close();
    close();
  }

  // Shows the sheet over a plain page, starting from atHand as a list would have supplied it. The
  // sheet's coroutine is spawned and not awaited. Returns null if the sheet never appears, so
  // callers assert on the result. A visible sheet does not mean the detail has arrived: tests that
  // depend on it also wait for loads to reach 1.
  app::CrmQuoteSheet* open(json atHand) {
    auto& page = *Gtk::make_managed<Gtk::Label>("page");
    show(page, 800, 1100);
    fw::spawn(app::showCrmQuoteSheet(page, h.container(), app::CrmQuote::fromJson(atHand)), "test: ");
    if (!waitShown("crm-quote-sheet")) return nullptr;
    return findAs<app::CrmQuoteSheet>("crm-quote-sheet");
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }
  // The form appears some time after the press that asks for it, hence the wait; null means it did
  // not come in time.
  app::FleetFormSheet* form() {
    if (!waitFor([&] { return find("fleet-form-sheet") != nullptr; })) return nullptr;
    return findAs<app::FleetFormSheet>("fleet-form-sheet");
  }
  // The server counts a load before its answer has reached the widgets. Several passes over the
  // pending events let the answer arrive and let work queued by one pass run in the next.
  void settle() {
    for (int i = 0; i < 5; ++i) ui_test::pumpPending();
  }

  apptest::AuthHarness h;
  std::set<std::string> rights{"crm.manage"};
  // Serves as the detail answer and, in most tests, as the quote at hand. Its version, 3, is what
  // the sheet must send back as expectedVersion.
  json quote{{"id", "q1"},   {"number", "DV-1"},  {"status", "draft"},
             {"version", 3}, {"currency", "EUR"}, {"lines", json::array()}};
  json clients = json::array();
  bool detailLines = true;
  // When true, a PATCH gets a 409 whose message the sheet is expected to show as it stands.
  bool refuse = false;
  int loads = 0;
  std::vector<json> patches;
  std::vector<json> created;
};

// Goes through the JSON reader the app uses, so fields left out take that reader's defaults.
app::CrmDealLine lineOf(json fields) { return app::CrmDealLine::fromJson(fields); }

// A number as the texts isolate it from right-to-left words around it.
std::string ltr(const std::string& text) { return "\u2066" + text + "\u2069"; }

}  // namespace

TEST(CrmDealLines, DisagreementStockTextsAndNumbersAsTables) {
  struct Gap {
    std::optional<double> expected;
    double total;
    bool lines;
    bool differs;
  };
  // A gap of 0.5 is tolerated and a gap of 1 is reported. A missing or zero expected amount leaves
  // nothing to compare with, and a deal without lines never disagrees, even at 5000 against 0.
  for (const Gap& g : std::vector<Gap>{{10000.5, 10000, true, false},
                                       {10001, 10000, true, true},
                                       {std::nullopt, 10000, true, false},
                                       {0, 10000, true, false},
                                       {5000, 0, false, false}}) {
    app::CrmDealRecord record;
    record.deal.expectedAmount = g.expected;
    record.linesTotal = g.total;
    if (g.lines) record.lines.push_back(lineOf({{"label", "C25"}}));
    // The -1 appears only in the failure message, to mark the row that has no expected amount.
    EXPECT_EQ(record.sheetDisagrees(), g.differs) << g.expected.value_or(-1);
  }
  struct Stock {
    json stock;
    std::string text;
  };
  const json salt{{"label", "Cement"}, {"needed", 12}, {"available", 4.5}, {"unit", "t"}};
  // A missing status reads like "unknown", and a shortage without details gives the bare heading.
  // In the last row the entry that is not an object is skipped: three shortages remain, the first
  // is spelled out and the other two become "2 more". Whole numbers show no decimals, others show
  // two after a comma, so 4.5 becomes 4,50.
  const std::vector<Stock> stocks = {
      {{{"status", "unknown"}}, "Stock not checked for this row."},
      {json::object(), "Stock not checked for this row."},
      {{{"status", "short"}}, "Short on stock"},
      {{{"status", "short"}, {"shortages", {salt}}},
       "Short on stock · Cement: " + ltr("12") + " t needed, " + ltr("4,50") + " in stock"},
      {{{"status", "short"}, {"shortages", {salt, salt, "not an object", salt}}},
       "Short on stock · Cement: " + ltr("12") + " t needed, " + ltr("4,50") + " in stock · 2 more"},
  };
  for (const Stock& s : stocks)
    EXPECT_EQ(app::crmDealStockText(app::CrmLineStock::fromJson(s.stock), "en"), s.text) << s.stock.dump();
  // Unlike the stock text, this form has a decimal point, no padding and no direction marks.
  EXPECT_EQ(app::crmPlainNumber(12), "12");
  EXPECT_EQ(app::crmPlainNumber(12.5), "12.5");

  // The padded code checks that the label is trimmed. A mix without a code falls back to its name;
  // an unknown id or no id gives an empty label.
  const std::vector<app::NamedRef> mixes = {{"m1", "Béton C25", {}, {}, std::string("  C25 "), {}, {}, true},
                                            {"m2", "Béton C30", {}, {}, std::nullopt, {}, {}, true}};
  EXPECT_EQ(app::crmDealMixLabel(mixes, std::string("m1")), "C25");
  EXPECT_EQ(app::crmDealMixLabel(mixes, std::string("m2")), "Béton C30");
  EXPECT_EQ(app::crmDealMixLabel(mixes, std::string("m9")), "");
  EXPECT_EQ(app::crmDealMixLabel(mixes, std::nullopt), "");
}

TEST(CrmDealLines, LinesFromTheFormAndTheListsSent) {
  const app::CrmDealLine previous = lineOf({{"label", "Old"}, {"volumeM3", 3}, {"mixId", "m1"}});
  // The volume is typed with a decimal comma and must be read as 12.5. The unit is present but
  // unset, and comes out as m3.
  const app::FleetFormResult typed = {
      {"label", "Dalle"}, {"volumeM3", "12,5"}, {"unit", std::nullopt}, {"unitPrice", "9000"}};
  const app::CrmDealLine kept = app::crmDealLineFrom(typed, previous);
  EXPECT_EQ(kept.volumeM3, 12.5);
  EXPECT_EQ(kept.unit, "m3");
  EXPECT_EQ(kept.mixId, "m1") << "no mix field keeps the previous mix";
  // A mixId entry that is present but empty clears the mix, while the missing entry above kept m1.
  // The two cases must stay distinct, or a form without the mix field would wipe the mix on
  // saving.
  app::FleetFormResult noMix = typed;
  noMix.emplace_back("mixId", std::string(""));
  EXPECT_EQ(app::crmDealLineFrom(noMix, previous).toJson().dump(),
            R"({"label":"Dalle","volumeM3":12.5,"unit":"m3","unitPrice":9000.0})")
      << "the no-mix entry leaves mixId out";

  const std::vector<app::CrmDealLine> lines = {lineOf({{"label", "A"}}), lineOf({{"label", "B"}}),
                                               lineOf({{"label", "C"}})};
  // Joins the labels into one string, so a single comparison checks both which lines are left and
  // their order.
  const auto labels = [](const json& sheet) {
    std::string out;
    for (const json& l : sheet) out += l["label"].get<std::string>();
    return out;
  };
  const app::CrmDealLine fresh = lineOf({{"label", "N"}});
  // Index -1 appends the new line; any other index here replaces the line at that place. The
  // result is the complete list, not just the changed line.
  EXPECT_EQ(labels(app::crmDealSheetAfter(lines, -1, fresh)), "ABCN");
  EXPECT_EQ(labels(app::crmDealSheetAfter(lines, 1, fresh)), "ANC");
  EXPECT_EQ(labels(app::crmDealSheetWithout(lines, 0)), "BC");
  EXPECT_EQ(labels(app::crmDealSheetWithout(lines, 1)), "AC");
}

TEST(CrmDealLines, RowsTitlesStockAndTheWarningInTheDealsCurrency) {
  QuoteRig rig;
  auto& page = *Gtk::make_managed<Gtk::Box>();
  rig.show(page, 700, 900);
  fw::WidgetRef ref(rig.h.container(), [] {});
  fw::Lifetime life;
  app::CrmDealRecord record;
  record.deal = app::CrmDeal::fromJson(json{{"id", "d1"}, {"expectedAmount", 50000}, {"currency", "EUR"}});
  // The first row has its own label, so the mix gets a separate label. The second has none and
  // takes the mix code as its title, which must then not be repeated. The third has neither and
  // shows a dash.
  record.lines = {
      lineOf(
          {{"label", "Dalle"}, {"volumeM3", 10}, {"unitPrice", 100}, {"mixId", "m1"}, {"stock", {{"status", "ok"}}}}),
      lineOf({{"volumeM3", 2}, {"unitPrice", 50}, {"mixId", "m1"}, {"stock", json::object()}}),
      lineOf({{"volumeM3", 1}})};
  // The totals are set by hand to match the rows: 10 + 2 + 1 = 13 m³, and 10 × 100 + 2 × 50 =
  // 1100, the unpriced third row adding nothing. Against the expected 50000 this brings up the
  // warning.
  record.linesVolume = 13;
  record.linesTotal = 1100;
  const std::vector<app::NamedRef> mixes = {{"m1", "Béton C25", {}, {}, std::string("C25"), {}, {}, true}};
  // The false argument makes the section read-only: the add, edit and drop buttons must be absent
  // although the rig holds crm.manage.
  auto& lines = *Gtk::make_managed<app::CrmDealLines>(ref, rig.h.container(), record, mixes, false, page, life.token());
  page.pack_start(lines);
  page.show_all();
  // Rows share the same label names, so the search starts from the row's own widget and not from
  // the window.
  const auto inRow = [&](int index, const std::string& name) -> std::string {
    auto* row = rig.find("crm-deal-line-" + std::to_string(index));
    auto* label = row ? fw::ui::findWidgetAs<Gtk::Label>(*row, name) : nullptr;
    return label ? label->get_text().raw() : "<none>";
  };
  EXPECT_EQ(inRow(0, "crm-deal-line-title"), "Dalle");
  EXPECT_EQ(inRow(0, "crm-deal-line-mix"), "C25");
  EXPECT_EQ(inRow(0, "crm-deal-line-stock"), "<none>") << "a stock that is ok says nothing";
  EXPECT_EQ(inRow(0, "crm-deal-line-qty"), "10 m³ × 100 EUR");
  // The thousands separator is U+202F, a narrow no-break space; the escape takes exactly four hex
  // digits, so the 000 after it belongs to the amount.
  EXPECT_EQ(inRow(0, "crm-deal-line-amount"), "1\u202f000 EUR");
  EXPECT_EQ(inRow(1, "crm-deal-line-title"), "C25");
  EXPECT_EQ(inRow(1, "crm-deal-line-mix"), "<none>") << "the mix is the title already";
  EXPECT_EQ(inRow(1, "crm-deal-line-stock"), "Stock not checked for this row.");
  EXPECT_EQ(inRow(2, "crm-deal-line-title"), "—");
  EXPECT_EQ(rig.text("crm-deal-lines-totals"), ltr("13") + " m³ priced at " + ltr("1 100 EUR"));
  EXPECT_EQ(rig.text("crm-deal-lines-differ"),
            "The lines add up to " + ltr("1 100 EUR") + ", the deal is tracked at " + ltr("50 000 EUR") + ".");
  EXPECT_EQ(rig.find("crm-deal-add-line"), nullptr);
  EXPECT_EQ(rig.find("crm-deal-edit-0"), nullptr);
  EXPECT_EQ(rig.find("crm-deal-drop-0"), nullptr);
}

TEST(CrmQuoteRules, ValidityTotalsShownQuoteAndDealNumber) {
  using namespace std::chrono;
  // Milliseconds since the epoch for a UTC hour of a day in March 2026.
  const auto at = [](int day, int hour) {
    const auto t = sys_days(year(2026) / 3 / day) + hours(hour);
    return duration_cast<milliseconds>(t.time_since_epoch()).count();
  };
  struct Validity {
    json fields;
    std::int64_t nowMs;
    bool past;
  };
  // An isOverdue of false from the server wins over a date that has passed, and a draft is not
  // past validity whatever its date. A plain date lasts through its day: at 23:00 on the 4th the
  // quote still holds. A full timestamp is read too, and a date that cannot be parsed counts as
  // not past.
  const std::vector<Validity> rows = {
      {{{"status", "sent"}, {"validUntil", "2026-03-04"}, {"isOverdue", false}}, at(9, 0), false},
      {{{"status", "draft"}, {"validUntil", "2026-03-01"}}, at(9, 0), false},
      {{{"status", "sent"}, {"validUntil", "2026-03-04"}}, at(4, 23), false},
      {{{"status", "sent"}, {"validUntil", "2026-03-04T10:00:00Z"}}, at(5, 0), true},
      {{{"status", "sent"}, {"validUntil", "2026-03-4"}}, at(9, 0), false},
  };
  for (const Validity& v : rows)
    EXPECT_EQ(app::CrmQuote::fromJson(v.fields).isPastValidity(v.nowMs), v.past) << v.fields.dump();

  // The lines win over the stored total: 2 × 10 + 1.5 × 4 = 26, not 5. The stored total is used
  // when there are no lines, and 0 when there is neither.
  const auto withLines = app::CrmQuote::fromJson(json{
      {"totalAmount", 5}, {"lines", {{{"quantity", 2}, {"unitPrice", 10}}, {{"quantity", 1.5}, {"unitPrice", 4}}}}});
  EXPECT_EQ(withLines.effectiveTotal(), 26);
  EXPECT_EQ(app::CrmQuote::fromJson(json{{"totalAmount", 5}}).effectiveTotal(), 5);
  EXPECT_EQ(app::CrmQuote::fromJson(json::object()).effectiveTotal(), 0);

  const app::CrmQuote atHand = app::CrmQuote::fromJson(json{{"id", "q1"}, {"lines", {{{"description", "A"}}}}});
  const app::CrmQuote bare = app::CrmQuote::fromJson(json{{"id", "q1"}, {"status", "sent"}});
  // Comparing addresses checks that the function returns a reference to the quote at hand and not
  // a merged copy, so that quote must outlive the result. An empty list in the detail, checked
  // next, is an answer of its own and replaces the lines at hand.
  EXPECT_EQ(&app::crmShownQuote(bare, atHand), &atHand) << "a detail without lines keeps the lines at hand";
  const app::CrmQuote full = app::CrmQuote::fromJson(json{{"id", "q1"}, {"lines", json::array()}});
  EXPECT_EQ(app::crmShownQuote(full, atHand).lines.size(), 0u);
  EXPECT_EQ(&app::crmShownQuote(std::nullopt, bare), &bare);
  // The number is a # and the first six characters of the id; a shorter id is used whole.
  EXPECT_EQ(app::crmQuoteDealNumber(std::string("abcdef123")), "#abcdef");
  EXPECT_EQ(app::crmQuoteDealNumber(std::string("d12")), "#d12");
  EXPECT_EQ(app::crmQuoteDealNumber(std::nullopt), "");
}

TEST(CrmQuoteSheet, LinesAddedAndTheRightOneOfTwoAlikeRemoved) {
  QuoteRig rig;
  // The two lines differ only in quantity, so removing by description would not tell them apart.
  // The total is (10 + 4) × 9000 = 126 000.
  rig.quote["lines"] = json::array({{{"description", "C25"}, {"quantity", 10}, {"unit", "m³"}, {"unitPrice", 9000}},
                                    {{"description", "C25"}, {"quantity", 4}, {"unit", "m³"}, {"unitPrice", 9000}}});
  ASSERT_NE(rig.open(rig.quote), nullptr);
  EXPECT_EQ(rig.text("crm-quote-total"), "126 000 EUR");
  ASSERT_TRUE(rig.press("crm-quote-drop-1"));
  ASSERT_TRUE(rig.waitShown("fleet-confirm"));
  ASSERT_TRUE(rig.press("confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.patches.size() == 1; }));
  // The PATCH carries the full list that remains, with the version it was based on. The JSON
  // comparison is by numeric value, so 10 and 10.0 are equal.
  EXPECT_EQ(rig.patches[0],
            (json{{"lines", {{{"description", "C25"}, {"quantity", 10.0}, {"unit", "m³"}, {"unitPrice", 9000.0}}}},
                  {"expectedVersion", 3}}))
      << "the second line goes, the first stays";

  ASSERT_TRUE(rig.waitShown("crm-quote-add-line"));
  ASSERT_TRUE(rig.press("crm-quote-add-line"));
  app::FleetFormSheet* form = rig.form();
  ASSERT_NE(form, nullptr);
  // A new line starts with m³ already filled in, and the test leaves it so to see it sent.
  EXPECT_EQ(form->input("unit")->text(), "m³");
  form->input("description")->setText("Pump");
  form->input("quantity")->setText("1,5");
  form->input("unitPrice")->setText("20000");
  form->submit();
  ASSERT_TRUE(rig.waitFor([&] { return rig.patches.size() == 2; }));
  const json added = rig.patches[1]["lines"].back();
  EXPECT_EQ(added, (json{{"description", "Pump"}, {"quantity", 1.5}, {"unit", "m³"}, {"unitPrice", 20000.0}}));
  // Two lines plus the new one: the rig did not apply the earlier removal, so the reloaded quote
  // has both again.
  EXPECT_EQ(rig.patches[1]["lines"].size(), 3u);
}

TEST(CrmQuoteSheet, MovesSendTheirStatusAndTheNotesAgain) {
  struct Move {
    const char* from;
    const char* to;
    // Set for the moves that open a form first, and holding the text to put in it; nullopt means
    // the button sends the change at once.
    std::optional<std::string> reason;
    json changes;
    const char* snack;
  };
  // The existing notes go along with the new status. A refusal sends the typed reason as the notes
  // instead, and an empty reason leaves the notes key out.
  const std::vector<Move> moves = {
      {"draft", "sent", std::nullopt, {{"status", "sent"}, {"notes", "Site B"}}, "Quote sent."},
      {"sent", "accepted", std::nullopt, {{"status", "accepted"}, {"notes", "Site B"}}, "Quote accepted."},
      {"sent", "expired", std::nullopt, {{"status", "expired"}, {"notes", "Site B"}}, "Quote marked expired."},
      {"sent", "rejected", std::string("Too dear"), {{"status", "rejected"}, {"notes", "Too dear"}}, "Quote refused."},
      {"sent", "rejected", std::string(""), {{"status", "rejected"}}, "Quote refused."},
  };
  // Each move gets its own rig, so loads and patches count from zero.
  for (const Move& m : moves) {
    QuoteRig rig;
    rig.quote["status"] = m.from;
    rig.quote["notes"] = "Site B";
    ASSERT_NE(rig.open(rig.quote), nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return rig.loads == 1; }));
    rig.settle();
    ASSERT_TRUE(rig.press(std::string("crm-quote-to-") + m.to)) << m.to;
    if (m.reason) {
      app::FleetFormSheet* form = rig.form();
      ASSERT_NE(form, nullptr);
      // The refusal form starts from the quote's current notes, so the reason is typed over them.
      EXPECT_EQ(form->input("notes")->text(), "Site B");
      form->input("notes")->setText(*m.reason);
      form->submit();
    }
    ASSERT_TRUE(rig.waitFor([&] { return rig.patches.size() == 1; })) << m.to;
    json expected = m.changes;
    expected["expectedVersion"] = 3;
    EXPECT_EQ(rig.patches[0], expected) << m.to;
    EXPECT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == m.snack; })) << m.to;
  }
  // A refused move keeps the quote shown and reloads nothing.
  QuoteRig rig;
  rig.quote["status"] = "sent";
  rig.refuse = true;
  ASSERT_NE(rig.open(rig.quote), nullptr);
  ASSERT_TRUE(rig.waitFor([&] { return rig.loads == 1; }));
  ASSERT_TRUE(rig.press("crm-quote-to-accepted"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "The quote changed meanwhile"; }));
  // Gives a wrongly triggered reload time to reach the server before loads is checked.
  rig.settle();
  EXPECT_EQ(rig.loads, 1) << "nothing invalidated";
  EXPECT_TRUE(rig.shows("crm-quote-status-sent"));
  EXPECT_EQ(rig.find("crm-quote-closed"), nullptr);
}

TEST(CrmQuoteSheet, ReadersAndUnloadedLinesOfferNoChange) {
  {
    QuoteRig rig;
    rig.rights = {"crm.read"};
    rig.quote["lines"] = json::array({{{"description", "C25"}, {"quantity", 1}, {"unitPrice", 1}}});
    ASSERT_NE(rig.open(rig.quote), nullptr);
    ASSERT_TRUE(rig.waitShown("crm-quote-read-only"));
    EXPECT_EQ(rig.text("crm-quote-read-only"), "You can read this quote, not change it.");
    EXPECT_EQ(rig.find("crm-quote-add-line"), nullptr);
    EXPECT_EQ(rig.find("crm-quote-drop-0"), nullptr);
    EXPECT_EQ(rig.find("crm-quote-to-sent"), nullptr);
  }
  QuoteRig rig;
  // Neither the list row nor the detail has the lines, just a count of 2. Since a line change
  // sends the whole list, adding one here would send a list without those two, so no add button is
  // offered. Moving the status does not need the lines and stays possible.
  rig.detailLines = false;
  json listed = rig.quote;
  listed.erase("lines");
  listed["lineCount"] = 2;
  rig.quote = listed;
  ASSERT_NE(rig.open(listed), nullptr);
  ASSERT_TRUE(rig.waitFor([&] { return rig.loads == 1; }));
  rig.settle();
  EXPECT_EQ(rig.text("crm-quote-lines-unloaded"), "The server counted 2 line(s) without sending them.");
  EXPECT_EQ(rig.find("crm-quote-add-line"), nullptr);
  EXPECT_TRUE(rig.shows("crm-quote-to-sent"));
}

// The deal a quote was made from is named by its title, not by its id.
TEST(CrmQuoteSheet, TheDealIsNamedByItsTitle) {
  QuoteRig rig;
  rig.quote["opportunityId"] = "deal-1";
  // Added before the sheet opens, because the title comes from a separate request for the deal;
  // the label is therefore polled until it arrives.
  rig.h.server.on("GET", "/api/v1/crm/opportunities/deal-1", [](const RecordedRequest&) {
    return LoopbackReply::json(200, json{{"opportunity", {{"id", "deal-1"}, {"title", "Tour B, dalle"}}}}.dump());
  });
  ASSERT_NE(rig.open(rig.quote), nullptr);
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("crm-quote-deal") == "Tour B, dalle"; })) << rig.text("crm-quote-deal");
}

TEST(CrmQuoteSheet, TheNewQuoteFormWithAndWithoutClients) {
  std::vector<app::CrmClient> many;
  // More clients than the form offers: the choices stop at 200. The client field is required when
  // there are clients to choose from and optional when the list is empty.
  for (int i = 0; i < 250; ++i) many.push_back(app::CrmClient::fromDirectoryRow(json{{"id", "c" + std::to_string(i)}}));
  const auto fields = app::crmNewQuoteFields(many, "en");
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_TRUE(fields[0].required);
  EXPECT_EQ(fields[0].choices.size(), 200u);
  EXPECT_FALSE(app::crmNewQuoteFields({}, "en")[0].required);

  QuoteRig rig;
  auto& page = *Gtk::make_managed<Gtk::Label>("page");
  rig.show(page, 700, 900);
  fw::Lifetime life;
  // The lambda takes everything as parameters and captures nothing. The closure is a temporary
  // that is gone after this statement, while parameters are copied into the coroutine's frame and
  // survive its suspensions.
  fw::spawn(
      [](QuoteRig* r, Gtk::Widget* p, fw::LifetimeToken alive) -> fw::Task<void> {
        co_await app::runCrmNewQuote(*p, r->h.container(), alive, std::string("o1"));
      }(&rig, &page, life.token()),
      "test: ");
  app::FleetFormSheet* form = rig.form();
  ASSERT_NE(form, nullptr);
  form->input("notes")->setText("  For the new hangar ");
  form->submit();
  // Waits for the modals to close as well as for the POST, so that the check for an unopened quote
  // sheet runs after the form is gone.
  ASSERT_TRUE(rig.waitFor([&] { return rig.created.size() == 1 && rig.host.openModals() == 0; }));
  EXPECT_EQ(rig.created[0], (json{{"notes", "For the new hangar"}})) << "no client to name: the field is optional";
  EXPECT_EQ(rig.find("crm-quote-sheet"), nullptr) << "the new quote is not opened";
}

// The quote's sheet opens in the same frame as the deal's: dragged within 0.5 and 0.98
// of the window, closed by a drag well down.
TEST(CrmQuoteSheet, TheSheetIsDraggedWithinItsSharesAndClosedByADragDown) {
  QuoteRig rig;
  auto* sheet = rig.open(rig.quote);
  ASSERT_NE(sheet, nullptr);
  // The sheet's direct parent is the frame that handles dragging; the cast gives null if it sits
  // in anything else.
  auto* frame = dynamic_cast<app::TallSheet*>(sheet->get_parent());
  ASSERT_NE(frame, nullptr) << "in the tall sheet frame";
  EXPECT_DOUBLE_EQ(frame->share(), 0.90);
  // A release above the upper bound is held at 0.98. The one at 0.2, far below the lower bound of
  // 0.5, closes the sheet, which is checked through the host and not through a frame that closing
  // may destroy.
  frame->release(1.2);
  EXPECT_DOUBLE_EQ(frame->share(), 0.98);
  frame->release(0.2);
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.topModal() == nullptr; }));
}

TEST(CrmQuoteSheet, ASentQuoteReloadsTheDealItWasMadeFrom) {
  QuoteRig rig;
  rig.quote["opportunityId"] = "d1";
  // Shared with the handler, which lives in the rig's server and so outlasts this function's later
  // locals.
  auto dealLoads = std::make_shared<int>(0);
  rig.h.server.on("GET", "/api/v1/crm/opportunities/d1", [dealLoads](const RecordedRequest&) {
    ++*dealLoads;
    // The stage changes from the second load on, so seeing quote_sent proves the deal was fetched
    // again and not served from the earlier record.
    const char* stage = *dealLoads == 1 ? "prospect" : "quote_sent";
    return LoopbackReply::json(200, json{{"opportunity", {{"id", "d1"}, {"stage", stage}}}}.dump());
  });
  // Reading the provider also starts the first load. While there is no value the result is an
  // empty string, which matches neither stage, so the waits go on.
  const auto stageShown = [&] {
    const auto record = rig.h.container().read(app::crmDealRecordProvider(std::string("d1")));
    return record.hasValue() ? record.requireValue().deal.stage : std::string();
  };
  ASSERT_TRUE(rig.waitFor([&] { return stageShown() == "prospect"; })) << "the deal sheet had it open";
  ASSERT_NE(rig.open(rig.quote), nullptr);
  ASSERT_TRUE(rig.waitFor([&] { return rig.loads == 1; }));
  rig.settle();
  ASSERT_TRUE(rig.press("crm-quote-to-sent"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Quote sent."; }));
  EXPECT_TRUE(rig.waitFor([&] { return stageShown() == "quote_sent"; })) << "the deal is read again";
  // One load before the quote was opened and one after it was sent; opening the quote sheet must
  // not fetch the deal a further time.
  EXPECT_EQ(*dealLoads, 2);
}

}  // namespace deallines
