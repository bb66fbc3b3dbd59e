// The deal record sheet under Xvfb against a loopback server: the next step, the stage
// stepper and its moves, the properties and their choices, the account card, the quote
// drawn from the deal, the rights and a failed reload.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <ui/find_widget.h>

#include <async/lifetime.h>
#include <async/spawn.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "base/time/iso_instant.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/tall_sheet.h"
#include "data/crm/crm_deal_record_provider.h"
#include "data/crm/crm_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/crm/crm_stage_move.h"
#include "features/crm/deal_next_step.h"
#include "features/crm/deal_properties.h"
#include "features/crm/deal_record_sheet.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace dealsheet {

namespace {

using nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

constexpr const char* kDeal = "/api/v1/crm/opportunities/d1";
// A fixed instant, 2026-03-04 12:00 UTC, stands in for the present. Dates in the fixtures are
// offsets from it and the rig's clock returns it, so texts such as "3 h ago" come out the same on
// every run.
const auto kNow = std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) + std::chrono::hours(12);
const std::int64_t kNowMs = std::chrono::duration_cast<std::chrono::milliseconds>(kNow.time_since_epoch()).count();

// The offset is signed: iso(-hours(2)) is 10:00 UTC on the fixed day, iso(hours(5)) is 17:00.
std::string iso(std::chrono::system_clock::duration fromNow) { return app::isoInstant(kNow + fromNow); }

// One write as the loopback server received it. The body is JSON null when the request had none,
// which differs from the empty object {} that the quote test expects.
struct Sent {
  std::string method;
  std::string path;
  json body;
};

// Window, signed-in harness and scripted server for one deal. The handlers capture this and read
// the public fields when a request arrives, so a test can set a flag such as refuse or failLoad
// between two steps and the next request obeys it. The deal itself must be filled in before
// open(), which hands it to the sheet.
class DealRig : public ui_test::PageWindow {
 public:
  DealRig() {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    o.push_back(app::instantClockProvider.overrideWithValue(app::InstantClock([] { return kNow; })));
    // A null store leaves the sheet with the server as its source of deals.
    o.push_back(app::localStoreProvider.overrideWith([](fw::Ref&) { return std::shared_ptr<app::LocalStore>(); }));
    // The lambda looks the key up in the rig's set when the provider is evaluated, so a test
    // replaces rights before it opens the sheet.
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights.count(key) > 0; }));
    // The load is counted before the failure is decided, so a test can wait for a reload that
    // fails and shows nothing on screen.
    h.server.on("GET", kDeal, [this](const RecordedRequest&) {
      ++loads;
      if (failLoad) return LoopbackReply::json(500, R"({"message":"down"})");
      // The reply is the side data in record (customer, contacts, lines) with the deal put in last
      // under "opportunity". A key of that name in record would be overwritten.
      json answer = record;
      answer["opportunity"] = deal;
      return LoopbackReply::json(200, answer.dump());
    });
    // Builds the handler shared by the write routes. The order matters: a 404 for a missing route
    // comes first, then the 403, then the dropped connection, and only then the success answer
    // given by the route.
    const auto writes = [this](int status, std::string answer) {
      return [this, status, answer](const RecordedRequest& r) {
        // Recorded before any refusal, so failed attempts count in sent too. A move that falls
        // back from the missing stage route therefore adds two entries, the POST and then the
        // PATCH.
        sent.push_back({r.method, r.path, r.body.empty() ? json() : json::parse(r.body)});
        // Method and path are both checked, so the PATCH that follows a missing stage route still
        // succeeds with the flag left on.
        if (r.method == "POST" && r.path == std::string(kDeal) + "/stage" && stage404)
          return LoopbackReply::json(404, R"({"error":"not_found"})");
        if (r.method == "POST" && r.path == std::string(kDeal) + "/quote" && quote404)
          return LoopbackReply::json(404, R"({"error":"not_found"})");
        if (refuse) return LoopbackReply::json(403, R"({"error":"forbidden"})");
        if (unreachable) return LoopbackReply::dropped();
        return LoopbackReply::json(status, answer);
      };
    };
    // The success answer is fixed and a write leaves the rig's deal as it was. Each later load
    // serves version 4 again, which is why the second and third writes of a test still expect 4.
    const std::string dealAnswer = json{{"opportunity", {{"id", "d1"}, {"title", "Tour B"}}}}.dump();
    const std::string quoteAnswer = json{{"quotation", {{"id", "q9"}, {"number", "DV-9"}}}}.dump();
    h.server.on("GET", "/api/v1/concrete-mixes", [this](const RecordedRequest&) {
      return LoopbackReply::json(200, json{{"mixes", mixes}}.dump());
    });
    h.server.on("POST", std::string(kDeal) + "/stage", writes(200, dealAnswer));
    h.server.on("PATCH", kDeal, writes(200, dealAnswer));
    h.server.on("POST", std::string(kDeal) + "/quote", writes(201, quoteAnswer));
    h.server.on("POST", "/api/v1/crm/quotations", writes(201, quoteAnswer));
  }
  // Sheets still open are closed from the top down while the harness and its container are alive,
  // as members are destroyed only after this body. The loop ends because a closed layer is no
  // longer the top modal.
  ~DealRig() {
    while (auto* layer = host.topModal()) layer->close();
    close();
  }

  // Returns null when the stepper does not appear in time, so callers assert on the result before
  // they touch the sheet. The sheet runs as a spawned task, since its coroutine goes on for as
  // long as the sheet is used.
  app::CrmDealRecordSheet* open() {
    auto& page = *Gtk::make_managed<Gtk::Label>("page");
    show(page, 800, 1100);
    fw::spawn(app::showCrmDealRecordSheet(page, h.container(), app::CrmDeal::fromJson(deal)), "test: ");
    if (!waitShown("crm-deal-stepper")) return nullptr;
    return findAs<app::CrmDealRecordSheet>("crm-deal-sheet");
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }
  // The value label has the same name in every property, so it is looked up inside the named
  // property and not in the whole window.
  std::string propValue(const std::string& name) {
    auto* prop = find(name);
    auto* value = prop ? fw::ui::findWidgetAs<Gtk::Label>(*prop, "crm-prop-value") : nullptr;
    return value ? value->get_text().raw() : "<none>";
  }
  // False for a widget that is absent as well as for one that is insensitive. Sensitivity here is
  // the effective one, so a disabled parent counts.
  bool tappable(const std::string& name) {
    auto* widget = find(name);
    return widget && widget->is_sensitive();
  }
  // Waits for the form, because it opens from a coroutine some time after the press. Null means it
  // never came.
  app::FleetFormSheet* form() {
    if (!waitFor([&] { return find("fleet-form-sheet") != nullptr; })) return nullptr;
    return findAs<app::FleetFormSheet>("fleet-form-sheet");
  }
  // Runs the pending work a few times. It serves checks that nothing happened, such as an empty
  // sent list, where there is no condition to wait for.
  void settle() {
    for (int i = 0; i < 5; ++i) ui_test::pumpPending();
  }

  apptest::AuthHarness h;
  std::set<std::string> rights{"crm.manage"};
  // Version 4 is the number that the writes must carry back as expectedVersion. Tests add or
  // replace single keys before opening.
  json deal{{"id", "d1"},          {"title", "Tour B"}, {"customerId", "c1"}, {"customerName", "Batimex"},
            {"stage", "prospect"}, {"daysInStage", 1},  {"version", 4}};
  // Everything in the loaded answer besides the deal itself. Empty by default, so a plain deal has
  // no contacts, lines or customer entry.
  json record = json::object();
  json mixes = json::array();
  std::vector<Sent> sent;
  int loads = 0;
  bool failLoad = false;
  // These two make the server answer 404 on one dedicated route, which pushes the client to its
  // second way of writing.
  bool stage404 = false;
  bool quote404 = false;
  bool refuse = false;
  bool unreachable = false;  // writes get no answer
};

// An absent customer or lead leaves its key out of the JSON. The due time is an offset from the
// fixed instant, so a negative one is already late.
app::CrmActivity followUp(const std::string& id, std::optional<std::string> customer, std::optional<std::string> lead,
                          std::chrono::system_clock::duration due, const std::string& summary = "Call back") {
  json a{{"id", id}, {"summary", summary}, {"occurredAt", iso(-std::chrono::hours(30))}, {"dueAt", iso(due)}};
  if (customer) a["customerId"] = *customer;
  if (lead) a["leadId"] = *lead;
  return app::CrmActivity::fromJson(a);
}

// The status doubles as the id, so two sent quotes share one id. The row that expects "2 quote(s)"
// therefore needs entries counted, not distinct ids.
app::CrmQuote quoteOf(const std::string& status) {
  return app::CrmQuote::fromJson(json{{"id", status}, {"status", status}});
}

}  // namespace

// The rows fix the order of precedence: a closed stage beats a due follow-up, a due follow-up
// beats a sent quote, and a sent quote beats nothing pending. The key is separate from the case:
// it ends in "late" whenever an overdue follow-up of the deal exists, even on a won deal.
TEST(CrmDealNextStep, CasesInOrderWithTheirColourAndKey) {
  using namespace std::chrono;
  using Case = app::CrmDealNextStep::Case;
  using Tone = app::CrmDealNextStep::Tone;
  // Stands in for the relative time wording. It echoes the instant it was given, so the title
  // shows which follow-up was picked.
  const auto ago = [](const std::optional<std::string>& at) { return "at " + at.value_or(""); };
  // The deal has both a client and a lead, so a follow-up can belong to it through either id.
  const auto dealOf = [](const std::string& stage, std::optional<std::string> reason = std::nullopt) {
    json d{{"id", "d1"}, {"stage", stage}, {"customerId", "c1"}, {"leadId", "l1"}};
    if (reason) d["lostReason"] = *reason;
    return app::CrmDeal::fromJson(d);
  };
  // Due two hours ago on the client. The next ones are due in 5 hours on the lead only, in 30
  // hours on the client, and 9 hours ago on a different client. That last one is the earliest of
  // all and would win if the client were not compared.
  const auto late = followUp("late", "c1", std::nullopt, -hours(2), "Ring Karim");
  const auto soon = followUp("soon", std::nullopt, "l1", hours(5), "Send plans");
  const auto later = followUp("later", "c1", std::nullopt, hours(30));
  const auto elsewhere = followUp("other", "c2", std::nullopt, -hours(9));
  struct Row {
    const char* name;
    app::CrmDeal deal;
    std::vector<app::CrmActivity> log;
    std::vector<app::CrmQuote> quotes;
    Case kind;
    Tone tone;
    std::string title;
    std::string body;
    std::string key;
  };
  // In the row with three follow-ups the list is given out of order (+30 h, -2 h, +5 h) and a
  // quote is sent as well. The expected step is the -2 h one in red, so neither list order nor the
  // quote decides. Without the late one the +5 h follow-up is next, in amber.
  const std::vector<Row> rows = {
      {"won, nothing accepted, a late follow-up",
       dealOf("won"),
       {late},
       {quoteOf("sent")},
       Case::won,
       Tone::green,
       "Deal won",
       "0 accepted quote(s) on file.",
       "crm-deal-next-late"},
      {"won with one accepted",
       dealOf("won"),
       {},
       {quoteOf("accepted"), quoteOf("sent")},
       Case::won,
       Tone::green,
       "Deal won",
       "1 accepted quote(s) on file.",
       "crm-deal-next-open"},
      {"lost with a reason",
       dealOf("lost", "Too dear"),
       {},
       {},
       Case::lost,
       Tone::red,
       "Deal lost",
       "Too dear",
       "crm-deal-next-open"},
      {"lost without one",
       dealOf("lost", ""),
       {},
       {},
       Case::lost,
       Tone::red,
       "Deal lost",
       "No reason was written — nothing for the next one to learn.",
       "crm-deal-next-open"},
      {"two sent quotes, no follow-up",
       dealOf("negotiation"),
       {elsewhere},
       {quoteOf("sent"), quoteOf("sent")},
       Case::quoteSent,
       Tone::amber,
       "2 quote(s) awaiting an answer",
       "The client has not answered. Chase them.",
       "crm-deal-next-open"},
      {"nothing pending",
       dealOf("prospect"),
       {},
       {quoteOf("draft")},
       Case::nothing,
       Tone::grey,
       "Nothing pending",
       "No call-back owed, no quote waiting: nothing is outstanding here.",
       "crm-deal-next-open"},
      {"due and late, the earliest first",
       dealOf("prospect"),
       {later, late, soon},
       {quoteOf("sent")},
       Case::due,
       Tone::red,
       "Call-back due at " + iso(-hours(2)),
       "Ring Karim",
       "crm-deal-next-late"},
      {"due on the lead, not late",
       dealOf("prospect"),
       {later, soon},
       {},
       Case::due,
       Tone::amber,
       "Call-back due at " + iso(hours(5)),
       "Send plans",
       "crm-deal-next-open"},
  };
  for (const Row& row : rows) {
    const app::CrmDealNextStep step = app::crmDealNextStep(row.deal, row.log, row.quotes, kNowMs, ago, "en");
    EXPECT_EQ(step.kind, row.kind) << row.name;
    EXPECT_EQ(step.tone, row.tone) << row.name;
    EXPECT_EQ(step.title, row.title) << row.name;
    EXPECT_EQ(step.body, row.body) << row.name;
    EXPECT_EQ(step.key(), row.key) << row.name;
  }
  // A follow-up done, and one on another client, are not the deal's.
  auto done = followUp("done", "c1", std::nullopt, -hours(1));
  done.doneAt = iso(-minutes(5));
  // The finished follow-up was due an hour ago and would show as a late call-back if doneAt were
  // ignored.
  const auto step = app::crmDealNextStep(dealOf("prospect"), {done, elsewhere}, {}, kNowMs, ago, "en");
  EXPECT_EQ(step.kind, Case::nothing);
}

TEST(CrmDealProperties, VolumeProbabilityAndOwnerAsTables) {
  struct Volume {
    std::optional<double> value;
    const char* language;
    std::string text;
  };
  // French writes a decimal comma; Arabic keeps the unit after its number in one isolate.
  for (const Volume& v : std::vector<Volume>{{12.0, "en", "12 m³"},
                                             {12.5, "en", "12.5 m³"},
                                             {12.5, "fr", "12,5 m³"},
                                             {0.25, "fr", "0,25 m³"},
                                             {12.5, "ar", "\u206812.5 م³\u2069"},
                                             {std::nullopt, "fr", ""}})
    EXPECT_EQ(app::crmDealVolumeText(v.value, v.language), v.text) << v.language;
  // An empty cell means that the property is not shown at all, as opposed to shown with a dash.
  struct Probability {
    json fields;
    std::optional<std::pair<std::string, std::string>> cell;
  };
  // The deal's own probability comes before that of its stage, and the label key tells which one
  // is shown. Percentages are rounded to whole numbers: 62.5 gives 63 and 62.4 gives 62.
  const std::vector<Probability> probabilities = {
      {{{"probability", 62.5}}, std::make_pair("crmDealField_probability", "63 %")},
      {{{"probability", 62.4}, {"stageProbability", 80}}, std::make_pair("crmDealField_probability", "62 %")},
      {{{"stageProbability", 40}}, std::make_pair("crmDealField_stageProbability", "40 %")},
      {json::object(), std::nullopt},
  };
  for (const Probability& p : probabilities) {
    json d = p.fields;
    d["id"] = "d1";
    EXPECT_EQ(app::crmDealProbabilityCell(app::CrmDeal::fromJson(d)), p.cell) << p.fields.dump();
  }

  // The same rules seen in the sheet. A missing amount keeps its row with a dash and a missing
  // owner reads "Unassigned", but a deal with no probability of either kind has no probability
  // row.
  DealRig rig;
  rig.deal["expectedVolumeM3"] = 12;
  ASSERT_NE(rig.open(), nullptr);
  EXPECT_EQ(rig.propValue("crm-deal-prop-owner"), "Unassigned");
  EXPECT_EQ(rig.propValue("crm-deal-prop-volume"), "12 m³");
  EXPECT_EQ(rig.propValue("crm-deal-prop-amount"), "—");
  EXPECT_EQ(rig.find("crm-deal-prop-probability"), nullptr);
  EXPECT_EQ(rig.find("crm-deal-primary-contact"), nullptr) << "no one to sign without contacts";
}

// The choice widget is tried on its own, with an apply function that records its calls, so what it
// sends and what it shows can be checked without the sheet or the server.
TEST(CrmDealProperties, AChoiceSendsOnlyChangesAndKeepsItsValueOnAFailure) {
  DealRig rig;
  auto& page = *Gtk::make_managed<Gtk::Box>();
  rig.show(page, 600, 400);
  std::vector<std::optional<std::string>> applied;
  bool fail = false;
  app::CrmDealChoice::Args args;
  args.id = "lead-source";
  args.key = "crm-deal-lead-source";
  args.label = "Where it came from";
  args.noValueText = "Not recorded";
  args.current = "web";
  // Names an option that has no label of its own: "call" becomes "source call", while "web" keeps
  // its given label.
  args.fallback = [](const std::string& v) -> std::optional<std::string> { return "source " + v; };
  args.options = {{"call", std::nullopt}, {"web", std::string("Website")}};
  args.enabled = true;
  // The value is recorded before the throw, so a refused attempt is in the list as well. The
  // co_return makes the lambda a coroutine, and the exception reaches the widget through the task.
  args.apply = [&applied, &fail](std::optional<std::string> value) -> fw::Task<void> {
    applied.push_back(value);
    if (fail) throw std::runtime_error("refused");
    co_return;
  };
  auto& choice = *Gtk::make_managed<app::CrmDealChoice>(rig.h.container(), args);
  page.pack_start(choice);
  page.show_all();
  EXPECT_EQ(choice.textOf(std::nullopt), "Not recorded");
  EXPECT_EQ(choice.textOf(std::string("web")), "Website");
  EXPECT_EQ(choice.textOf(std::string("call")), "source call");
  EXPECT_EQ(choice.entries().front().second, "Not recorded");
  choice.pick(std::string("web"));
  rig.settle();
  EXPECT_TRUE(applied.empty()) << "the current value sends nothing";
  // Picking no value is a real change when a value is set: apply is called once with nullopt to
  // clear it.
  choice.pick(std::nullopt);
  ASSERT_TRUE(rig.waitFor([&] { return !choice.busy(); }));
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0], std::nullopt);
  fail = true;
  choice.pick(std::string("call"));
  ASSERT_TRUE(rig.waitFor([&] { return !choice.busy(); }));
  EXPECT_EQ(choice.errorText(), "That change did not save.");
  // The label still reads "Website" even though clearing it succeeded earlier. The current value
  // comes from args, and nothing here gives the widget a new one.
  EXPECT_EQ(rig.text("crm-deal-choice-value"), "Website") << "the value stays as it was";
}

// Starts from a lost deal, because leaving that stage is the case where a move carries more than
// the stage and the version.
TEST(CrmDealRecordSheet, TheStepperMovesWithItsReasonAndConfirmation) {
  DealRig rig;
  rig.deal["stage"] = "lost";
  rig.deal["lostReason"] = "Too dear";
  rig.deal["lostAt"] = iso(-std::chrono::hours(30));
  ASSERT_NE(rig.open(), nullptr);
  EXPECT_FALSE(rig.tappable("crm-deal-move-lost")) << "the current stage";
  EXPECT_TRUE(rig.tappable("crm-deal-move-negotiation"));

  // Lost again: the form closed sends nothing, an empty reason is refused.
  ASSERT_TRUE(rig.press("crm-deal-move-negotiation"));
  // The write follows the press directly: a move to an open stage shows neither a form nor a
  // confirmation.
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent.size() == 1; }));
  EXPECT_EQ(rig.sent[0].method, "POST");
  EXPECT_EQ(rig.sent[0].path, std::string(kDeal) + "/stage");
  EXPECT_EQ(rig.sent[0].body, (json{{"stage", "negotiation"}, {"expectedVersion", 4}, {"lostReason", "Too dear"}}))
      << "a lost deal brought back sends its old reason";
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Deal moved."; }));
}

// Deals are kept online only: a move without the server says so rather than a bare
// failure, and the stepper stays where it was.
TEST(CrmDealRecordSheet, AMoveWithoutTheServerSaysDealsAreChangedOnlineOnly) {
  DealRig rig;
  // The request still reaches the server and is recorded, then the connection is dropped without
  // an answer. The client sees a network failure, not a refusal such as the 403.
  rig.unreachable = true;
  ASSERT_NE(rig.open(), nullptr);
  ASSERT_TRUE(rig.press("crm-deal-move-negotiation"));
  ASSERT_TRUE(rig.waitFor([&] {
    return rig.host.snackBars().text() ==
           "Deals are changed online only: the server cannot be reached, so the deal stays at its stage.";
  })) << rig.host.snackBars().text();
  EXPECT_TRUE(rig.tappable("crm-deal-move-negotiation")) << "the deal stays at its stage";
}

// Both closing moves ask something first, and backing out must leave the sent list empty. The
// later steps count on that, since they index sent from zero.
TEST(CrmDealRecordSheet, LostAsksTheReasonAndWonAsksFirst) {
  DealRig rig;
  ASSERT_NE(rig.open(), nullptr);
  ASSERT_TRUE(rig.press("crm-deal-move-lost"));
  app::FleetFormSheet* form = rig.form();
  ASSERT_NE(form, nullptr);
  // Spaces only, so the check has to trim before it tests for an empty reason.
  form->input("lostReason")->setText("   ");
  form->submit();
  rig.settle();
  EXPECT_NE(rig.find("fleet-form-sheet"), nullptr) << "an empty reason is refused";
  form->cancel();
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-form-sheet") == nullptr; }));
  rig.settle();
  EXPECT_TRUE(rig.sent.empty()) << "closing the reason form sends nothing";

  ASSERT_TRUE(rig.press("crm-deal-move-won"));
  ASSERT_TRUE(rig.waitShown("fleet-confirm"));
  ASSERT_TRUE(rig.press("cancel"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-confirm") == nullptr; }));
  rig.settle();
  EXPECT_TRUE(rig.sent.empty()) << "won declined sends nothing";

  ASSERT_TRUE(rig.press("crm-deal-move-lost"));
  form = rig.form();
  ASSERT_NE(form, nullptr);
  // The spaces at both ends must be gone from the body that is sent.
  form->input("lostReason")->setText("  Went with the other plant ");
  form->submit();
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent.size() == 1; }));
  EXPECT_EQ(rig.sent[0].body,
            (json{{"stage", "lost"}, {"expectedVersion", 4}, {"lostReason", "Went with the other plant"}}));

  // The server without the stage route takes the same body as a PATCH.
  rig.stage404 = true;
  // The lost move may still be finishing, so the step must be tappable again before it is pressed.
  // The reload serves the deal as a prospect, which is why won is on offer.
  ASSERT_TRUE(rig.waitFor([&] { return rig.tappable("crm-deal-move-won"); }));
  ASSERT_TRUE(rig.press("crm-deal-move-won"));
  ASSERT_TRUE(rig.waitShown("fleet-confirm"));
  ASSERT_TRUE(rig.press("confirm"));
  // Three writes in all: the earlier lost move, the POST answered with 404, and the PATCH that
  // replaces it.
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent.size() == 3; }));
  EXPECT_EQ(rig.sent[1].path, std::string(kDeal) + "/stage");
  EXPECT_EQ(rig.sent[2].method, "PATCH");
  EXPECT_EQ(rig.sent[2].path, kDeal);
  EXPECT_EQ(rig.sent[2].body, rig.sent[1].body);
  // There is no lostReason in this body, as the deal served by the rig has none.
  EXPECT_EQ(rig.sent[2].body, (json{{"stage", "won"}, {"expectedVersion", 4}}));
}

TEST(CrmDealRecordSheet, StageLineClosedTimeAndRotting) {
  using namespace std::chrono;
  struct Row {
    json fields;
    std::string line;
    bool rotting;
  };
  // The closing time is taken from the field that matches the stage: a won deal with wonAt 3 hours
  // ago and lostAt 50 hours ago says 3 h. In negotiation the line turns to rotting between 4 and 5
  // days, with 5 already counted.
  const std::vector<Row> rows = {
      {{{"stage", "won"}, {"wonAt", iso(-hours(3))}, {"lostAt", iso(-hours(50))}}, "Closed as « Won » 3 h ago", false},
      {{{"stage", "negotiation"}, {"daysInStage", 5}}, "Nothing moved on « Negotiation » for 5 days.", true},
      {{{"stage", "negotiation"}, {"daysInStage", 4}}, "Nothing moved on « Negotiation » for 4 days.", false},
  };
  for (const Row& row : rows) {
    DealRig rig;
    // Merges the row's fields over the default deal, so title, client and version stay.
    rig.deal.update(row.fields);
    ASSERT_NE(rig.open(), nullptr) << row.line;
    EXPECT_EQ(rig.text("crm-deal-stage-line"), row.line);
    auto* line = rig.findAs<Gtk::Label>("crm-deal-stage-line");
    EXPECT_EQ(line->get_style_context()->has_class("crm-rotting"), row.rotting) << row.line;
  }
}

TEST(CrmDealRecordSheet, AccountCardForClientLeadOrLeadIdAndNoneWithoutAName) {
  // Builds the record by hand and calls crmDealAccount directly. The client or lead is set only
  // when extra has it, which leaves the deal's own ids and names as the other source.
  const auto account = [](json deal, json extra) {
    app::CrmDealRecord record;
    deal["id"] = "d1";
    record.deal = app::CrmDeal::fromJson(deal);
    if (extra.contains("customer")) record.client = app::CrmClient::fromDirectoryRow(extra["customer"]);
    if (extra.contains("lead")) record.lead = app::CrmLead::fromJson(extra["lead"]);
    return app::crmDealAccount(record);
  };
  const auto client = account({{"customerId", "c1"}}, {{"customer", {{"id", "c1"}, {"name", "Batimex"}}}});
  ASSERT_TRUE(client && client->client);
  EXPECT_EQ(client->name, "Batimex");
  const auto lead = account({{"leadId", "l1"}}, {{"lead", {{"id", "l1"}, {"name", "Karim"}, {"status", "qualified"}}}});
  ASSERT_TRUE(lead && lead->lead);
  EXPECT_EQ(lead->lead->status, "qualified");
  // With no lead loaded, one is made from the leadId and leadName on the deal, with "new" and
  // "other" filling in the status and source that the deal does not hold.
  const auto madeUp = account({{"leadId", "l2"}, {"leadName", "Nadia"}}, json::object());
  ASSERT_TRUE(madeUp && madeUp->lead);
  EXPECT_EQ(madeUp->lead->id, "l2");
  EXPECT_EQ(madeUp->lead->status, "new");
  EXPECT_EQ(madeUp->lead->source, "other");
  EXPECT_FALSE(account({{"leadId", "l3"}}, json::object())) << "no name, no card";

  DealRig rig;
  rig.record["customer"] = {{"id", "c1"}, {"name", "Batimex"}, {"clientCode", "CL-7"}, {"callCount", 3}};
  ASSERT_NE(rig.open(), nullptr);
  ASSERT_TRUE(rig.shows("crm-deal-account"));
  EXPECT_EQ(rig.text("crm-deal-account-line"), "CL-7 · 3 entries");

  DealRig nameless;
  // The name is taken away in both places, the deal's customerName and the customer entry, so the
  // id alone is left and no card is drawn.
  nameless.deal.erase("customerName");
  nameless.record["customer"] = {{"id", "c1"}, {"name", ""}};
  ASSERT_NE(nameless.open(), nullptr);
  EXPECT_EQ(nameless.find("crm-deal-account"), nullptr);
}

// Runs once with the deal's quote route and once with that route missing. The user sees the same
// result in both; only the requests differ.
TEST(CrmDealRecordSheet, TheQuoteIsDrawnFromTheDealOrThroughTheQuotesList) {
  for (const bool fallback : {false, true}) {
    DealRig rig;
    rig.quote404 = fallback;
    ASSERT_NE(rig.open(), nullptr);
    ASSERT_TRUE(rig.press("crm-deal-to-quote"));
    ASSERT_TRUE(rig.waitShown("crm-quote-sheet")) << "the new quote opens in place of the deal";
    EXPECT_TRUE(rig.waitFor([&] { return rig.find("crm-deal-sheet") == nullptr; }));
    ASSERT_EQ(rig.sent.size(), fallback ? 2u : 1u);
    EXPECT_EQ(rig.sent[0].path, std::string(kDeal) + "/quote");
    // An empty JSON object is expected, so the request does have a body, namely {}.
    EXPECT_EQ(rig.sent[0].body, json::object());
    if (fallback) {
      EXPECT_EQ(rig.sent[1].path, "/api/v1/crm/quotations");
      // The general route does not name the deal in its path, so the id goes in the body.
      EXPECT_EQ(rig.sent[1].body, (json{{"opportunityId", "d1"}}));
    }
    rig.settle();
    EXPECT_NE(rig.host.snackBars().text(), "Draft quote opened.") << "the snack waits for the quote sheet";
    ASSERT_TRUE(rig.press("crm-quote-close"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Draft quote opened."; }));
  }
  DealRig refused;
  // A 403 is not the sign of a missing route: it ends in a message and the deal stays on screen.
  refused.refuse = true;
  ASSERT_NE(refused.open(), nullptr);
  ASSERT_TRUE(refused.press("crm-deal-to-quote"));
  ASSERT_TRUE(refused.waitFor([&] { return refused.host.snackBars().text() == "Not in your role"; }));
  EXPECT_TRUE(refused.shows("crm-deal-sheet")) << "a failure leaves the deal open";
}

// What a reader cannot do shows in two ways: the quote and log actions are absent, while the
// stages, inline fields and choices are there but insensitive.
TEST(CrmDealRecordSheet, AReaderChangesNothingAndAFailedReloadKeepsTheRecord) {
  DealRig rig;
  rig.rights = {"crm.read"};
  rig.record["contacts"] = json::array({{{"id", "p1"}, {"fullName", "Samir"}}});
  app::CrmDealRecordSheet* sheet = rig.open();
  ASSERT_NE(sheet, nullptr);
  for (const char* stage : {"prospect", "quote_sent", "negotiation", "won", "lost"})
    EXPECT_FALSE(rig.tappable(std::string("crm-deal-move-") + stage)) << stage;
  EXPECT_EQ(rig.find("crm-deal-to-quote"), nullptr);
  EXPECT_EQ(rig.find("crm-deal-log"), nullptr);
  EXPECT_FALSE(rig.tappable("crm-deal-inline-projectSite"));
  EXPECT_FALSE(rig.tappable("crm-deal-choice-lead-source"));
  EXPECT_FALSE(rig.tappable("crm-deal-choice-primary-contact"));
  EXPECT_TRUE(rig.shows("crm-person-p1"));

  rig.failLoad = true;
  const int before = rig.loads;
  sheet->refresh();
  // The failed reload changes nothing visible, so the request counter is the only thing to wait
  // on. The settle after it gives the sheet time to handle the 500 before the checks.
  ASSERT_TRUE(rig.waitFor([&] { return rig.loads > before; }));
  rig.settle();
  EXPECT_TRUE(rig.shows("crm-deal-stepper")) << "the record stays";
  EXPECT_EQ(rig.text("crm-deal-title"), "Tour B");
  EXPECT_EQ(rig.find("crm-deal-failure"), nullptr);
}

// Each correction is a write of its own, with just the changed field and the version.
TEST(CrmDealRecordSheet, PropertiesAreCorrectedInPlaceWithTheVersion) {
  DealRig rig;
  rig.record["contacts"] = json::array({{{"id", "p1"}, {"fullName", "Samir"}}});
  rig.deal["leadSource"] = "web";
  ASSERT_NE(rig.open(), nullptr);
  auto* site = rig.findAs<Gtk::Entry>("crm-deal-inline-projectSite");
  ASSERT_NE(site, nullptr);
  site->set_text("  Lot 12, Oran ");
  // Activating the entry is what Enter does, and it triggers the save. The text is sent without
  // its outer spaces.
  site->activate();
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent.size() == 1; }));
  EXPECT_EQ(rig.sent[0].body, (json{{"projectSite", "Lot 12, Oran"}, {"expectedVersion", 4}}));
  // The widget is looked up again after each write and no pointer is kept, because the sheet may
  // rebuild its properties when the record changes.
  ASSERT_TRUE(rig.waitFor([&] { return rig.findAs<app::CrmDealChoice>("crm-deal-lead-source") != nullptr; }));
  rig.findAs<app::CrmDealChoice>("crm-deal-lead-source")->pick(std::nullopt);
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent.size() == 2; }));
  // Clearing sends an explicit null. Leaving the key out would say nothing about the field.
  EXPECT_EQ(rig.sent[1].body, (json{{"leadSource", nullptr}, {"expectedVersion", 4}}));
  ASSERT_TRUE(rig.waitFor([&] { return rig.findAs<app::CrmDealChoice>("crm-deal-primary-contact") != nullptr; }));
  rig.findAs<app::CrmDealChoice>("crm-deal-primary-contact")->pick(std::string("p1"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent.size() == 3; }));
  EXPECT_EQ(rig.sent[2].body, (json{{"primaryContactId", "p1"}, {"expectedVersion", 4}}));
}

// Adding or removing one line sends the complete list, so lines that were not touched must survive
// unchanged.
TEST(CrmDealRecordSheet, LinesAreAddedAndRemovedAsOneListWithTheVersion) {
  DealRig rig;
  rig.mixes = json::array({{{"id", "m1"}, {"name", "Béton C25"}, {"code", "C25"}, {"isActive", true}}});
  rig.record["lines"] =
      json::array({{{"label", "Dalle"}, {"volumeM3", 10}, {"unit", "m3"}, {"unitPrice", 9000}, {"mixId", "m1"}},
                   {{"label", "Voile"}, {"volumeM3", 4}, {"unit", "m3"}, {"unitPrice", 9500}}});
  ASSERT_NE(rig.open(), nullptr);
  // The mix field is in the form only when mixes are known, so the request and its answer must be
  // over before the form is opened.
  ASSERT_TRUE(rig.waitFor([&] {
    for (const auto& r : rig.h.server.requests())
      if (r.path == "/api/v1/concrete-mixes") return true;
    return false;
  }));
  rig.settle();
  ASSERT_TRUE(rig.press("crm-deal-add-line"));
  app::FleetFormSheet* form = rig.form();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->input("mixId"), nullptr) << "the organisation has mixes";
  EXPECT_EQ(form->input("unit")->text(), "m3");
  form->input("label")->setText("Poteaux");
  // A comma is accepted as the decimal mark although the language is English: "2,5" is sent as
  // 2.5.
  form->input("volumeM3")->setText("2,5");
  form->input("unitPrice")->setText("12000");
  rig.refuse = true;
  form->submit();
  // Both conditions are needed: the error line must be filled and the save must have ended, or the
  // second submit could come while the first is still running.
  ASSERT_TRUE(rig.waitFor([&] { return !form->saving() && !form->errorLine().empty(); }));
  EXPECT_EQ(form->errorLine(), "Not in your role") << "a failure stays in the form";
  rig.refuse = false;
  form->submit();
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent.size() == 2 && rig.find("fleet-form-sheet") == nullptr; }));
  // Index 1, because the refused attempt is recorded at index 0.
  const json added = rig.sent[1].body;
  EXPECT_EQ(added["expectedVersion"], 4);
  ASSERT_EQ(added["lines"].size(), 3u);
  EXPECT_EQ(added["lines"][0]["mixId"], "m1") << "the others are sent as they were";
  // No mix was chosen, so the new line has no mixId key at all, not a null one.
  EXPECT_EQ(added["lines"][2], (json{{"label", "Poteaux"}, {"volumeM3", 2.5}, {"unit", "m3"}, {"unitPrice", 12000.0}}));

  // Drops the first line by its position. The rig still serves the two original lines, not the one
  // added above, so a single line is left. Numbers compare by value in this JSON library, so 4 and
  // 4.0 are equal.
  ASSERT_TRUE(rig.press("crm-deal-drop-0"));
  ASSERT_TRUE(rig.waitShown("fleet-confirm"));
  ASSERT_TRUE(rig.press("confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent.size() == 3; }));
  EXPECT_EQ(rig.sent[2].body["lines"],
            (json::array({{{"label", "Voile"}, {"volumeM3", 4.0}, {"unit", "m3"}, {"unitPrice", 9500.0}}})));
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "The sheet is saved."; }));
}

// The lead's status move is the same routine as the deal's: a reason when lost, no
// confirmation for won, an update of the lead with its version.
TEST(CrmStageMove, ALeadMovesThroughTheSameStepsWithItsOwnWrite) {
  DealRig rig;
  std::vector<json> patches;
  // This route keeps its own list and does not go through the rig's write handler, so sent stays
  // out of it.
  rig.h.server.on("PATCH", "/api/v1/crm/leads/l1", [&patches](const RecordedRequest& r) {
    patches.push_back(json::parse(r.body));
    return LoopbackReply::json(200, R"({"lead":{"id":"l1","name":"Karim"}})");
  });
  auto& page = *Gtk::make_managed<Gtk::Label>("page");
  rig.show(page, 700, 900);
  // Declared after the rig, so it ends before the window and container that the moves use.
  fw::Lifetime life;
  const app::CrmLead lead = app::CrmLead::fromJson(json{{"id", "l1"}, {"name", "Karim"}, {"lostReason", "Price"}});
  const auto start = [&](const std::string& status) {
    // The lambda captures nothing and takes all it needs as parameters, which are kept in the
    // coroutine frame. Captures would live in the temporary closure and be gone once the coroutine
    // resumes after a suspension. The 7 is the lead's version, expected back in both bodies.
    fw::spawn([](fw::ProviderContainer* c, Gtk::Widget* w, fw::LifetimeToken alive, app::CrmStageMove move)
                  -> fw::Task<void> { co_await app::runCrmStageMove(*w, *c, alive, std::move(move)); }(
                      &rig.h.container(), &page, life.token(),
                      app::crmLeadStageMove(rig.h.container().read(app::crmRepositoryProvider), lead, status, 7)),
              "test: ");
  };
  start("won");
  ASSERT_TRUE(rig.waitFor([&] { return patches.size() == 1; })) << "won asks nothing for a lead";
  // The old reason goes along with a won lead too, whereas a deal sends one when it leaves the
  // lost stage.
  EXPECT_EQ(patches[0], (json{{"status", "won"}, {"lostReason", "Price"}, {"expectedVersion", 7}}));
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Stage updated."; }));
  start("lost");
  app::FleetFormSheet* form = rig.form();
  ASSERT_NE(form, nullptr);
  // The form opens with the reason already on the lead, so the user corrects it instead of typing
  // it again.
  EXPECT_EQ(form->input("lostReason")->text(), "Price");
  form->input("lostReason")->setText("No budget");
  form->submit();
  ASSERT_TRUE(rig.waitFor([&] { return patches.size() == 2; }));
  EXPECT_EQ(patches[1], (json{{"status", "lost"}, {"lostReason", "No budget"}, {"expectedVersion", 7}}));
}

// The deal's sheet takes a share of the window that its grip drags within 0.5 and 0.98,
// and a drag well below the least share closes it.
TEST(CrmDealRecordSheet, TheSheetIsDraggedWithinItsSharesAndClosedByADragDown) {
  DealRig rig;
  auto* sheet = rig.open();
  ASSERT_NE(sheet, nullptr);
  // The frame is the direct parent of the sheet. The cast gives null if the sheet is ever put in
  // another container.
  auto* frame = dynamic_cast<app::TallSheet*>(sheet->get_parent());
  ASSERT_NE(frame, nullptr) << "in the tall sheet frame";
  EXPECT_DOUBLE_EQ(frame->share(), 0.92);
  // Releasing the grip above the range settles at the greatest share: 1.2 becomes 0.98.
  frame->release(1.2);
  EXPECT_DOUBLE_EQ(frame->share(), 0.98);
  frame->release(0.45);
  EXPECT_DOUBLE_EQ(frame->share(), 0.5) << "a little below the least share settles there";
  // The closing point lies somewhere under 0.45, which still settled at 0.5. At 0.2 the sheet goes
  // away, and the empty modal stack shows it.
  frame->release(0.2);
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.topModal() == nullptr; }));
}

}  // namespace dealsheet
