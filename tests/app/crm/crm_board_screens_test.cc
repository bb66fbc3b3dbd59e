// The leads, follow-ups and inbox screens, the pipeline's pieces and the new deal form
// under Xvfb against a loopback server: what each screen sends, its rows' texts and
// colours, the lenses and filters, the locked view, and the create bodies.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <state/widget_ref.h>
#include <ui/dropdown.h>
#include <ui/find_widget.h>

#include <async/spawn.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/time/iso_instant.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/crm/crm_lead_row.h"
#include "features/crm/crm_pipeline_pieces.h"
#include "features/crm/follow_ups_screen.h"
#include "features/crm/inbox_screen.h"
#include "features/crm/leads_screen.h"
#include "features/crm/new_deal_sheet.h"
#include "features/crm/pipeline_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

// Named, not anonymous: the test program is built as one unit with the clients screen's.
namespace board {

namespace {

using nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

constexpr const char* kLeads = "/api/v1/crm/leads";
constexpr const char* kActivities = "/api/v1/crm/activities";
constexpr const char* kDeals = "/api/v1/crm/opportunities";
const auto kNow = std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) + std::chrono::hours(12);
// The same instant in milliseconds, for rows and totals built directly in a test: they take the
// time as an argument instead of reading the clock provider.
const std::int64_t kNowMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(kNow.time_since_epoch()).count();

std::string iso(std::chrono::system_clock::duration fromNow) { return app::isoInstant(kNow + fromNow); }

// The window, server and overrides shared by the board tests. The handlers and the rights lambda
// read the public members at call time, so a test fills those members before open() and may then
// compare what was sent with what is shown.
class BoardRig : public ui_test::PageWindow {
 public:
  BoardRig() {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    o.push_back(app::instantClockProvider.overrideWithValue(app::InstantClock([] { return kNow; })));
    o.push_back(app::localStoreProvider.overrideWith([](fw::Ref&) { return std::shared_ptr<app::LocalStore>(); }));
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights.count(key) > 0; }));
    // The query is ignored: a search or status changes the request but not the reply. Tests of the
    // leads filters therefore look at the recorded requests or at the empty text, not at which
    // rows remain.
    h.server.on("GET", kLeads, [this](const RecordedRequest&) {
      if (refuse) return LoopbackReply::json(403, R"({"error":"forbidden"})");
      return LoopbackReply::json(200, json{{"leads", leads}}.dump());
    });
    // Unlike the leads handler, this one filters as asked, by kind and by open state, so the rows
    // shown depend on the parameters the screen sends. Other parameters, such as named, have no
    // effect on the reply.
    h.server.on("GET", kActivities, [this](const RecordedRequest& r) {
      if (refuse) return LoopbackReply::json(403, R"({"error":"forbidden"})");
      json list = json::array();
      for (const json& a : activities) {
        // An activity without a kind compares as an empty string, so it drops out as soon as a
        // kind is asked for.
        if (r.queryValue("kind") && a.value("kind", "") != *r.queryValue("kind")) continue;
        // Open means promised and not yet done: dueAt is present and doneAt is absent. An entry
        // that merely records a past call has no dueAt and is skipped.
        if (r.queryValue("open") == "true" && (!a.contains("dueAt") || a.contains("doneAt"))) continue;
        list.push_back(a);
      }
      // The total is counted after filtering, so it agrees with the list in the same reply.
      return LoopbackReply::json(200, json{{"activities", list}, {"total", list.size()}}.dump());
    });
    // Answers even when refuse is set. The new deal form can then load its clients and meet the
    // refusal at the point where it saves.
    h.server.on("GET", "/api/v1/crm/clients", [this](const RecordedRequest&) {
      return LoopbackReply::json(200, json{{"clients", clients}}.dump());
    });
    h.server.on("GET", kDeals, [this](const RecordedRequest&) {
      if (refuse) return LoopbackReply::json(403, R"({"error":"forbidden"})");
      return LoopbackReply::json(200, json{{"opportunities", deals}}.dump());
    });
    h.server.on("POST", kDeals, [this](const RecordedRequest& r) {
      // Stored before the refusal is decided, so a test can also check the body of a request that
      // got a 403.
      dealBodies.push_back(r.body);
      if (refuse) return LoopbackReply::json(403, R"({"error":"forbidden"})");
      return LoopbackReply::json(201, R"({"opportunity":{"id":"d9","title":"x"}})");
    });
    router = std::make_shared<fw::Router>(
        apptest::labelPages({"/more/leads", "/more/follow-ups", "/more/inbox", "/more/pipeline"}, "/more/leads"));
  }
  // Forms still open are closed from the top down, then the window under them, all while the
  // harness and router exist. The loop ends when the host reports no top layer, so it relies on
  // close() taking the layer off.
  ~BoardRig() {
    while (auto* layer = host.topModal()) layer->close();
    close();
  }

  // The screen type cannot be deduced from the empty argument list, so callers name it, as in
  // open<app::LeadsScreen>(). The window owns the managed widget, and the returned reference lasts
  // as long as that window is open.
  template <class Screen>
  Screen& open() {
    auto* screen = Gtk::make_managed<Screen>(h.container(), *router);
    PageWindow::show(*screen, 900, 1200);
    return *screen;
  }
  // Counts GET requests alone, because deals are listed and created on the same path. As the
  // pointers lead into the server's record, ask again after new traffic.
  std::vector<const RecordedRequest*> requestsTo(const std::string& path) {
    std::vector<const RecordedRequest*> out;
    for (const auto& r : h.server.requests())
      if (r.path == path && r.method == "GET") out.push_back(&r);
    return out;
  }
  std::string emptyText() {
    auto* label = findAs<Gtk::Label>("live-empty-message");
    return label && label->get_mapped() ? label->get_text().raw() : "";
  }
  // Also false when no chip has the name, so pair a negative check with a positive one on a
  // neighbouring chip.
  bool chipSelected(const std::string& name) {
    auto* chip = findAs<app::crm_ui::Chip>(name);
    return chip && chip->selected();
  }

  apptest::AuthHarness h;
  std::set<std::string> rights{"crm.read"};
  // Each list starts as an array because a default json value is null and would be sent as null
  // instead of [].
  json leads = json::array();
  json activities = json::array();
  json clients = json::array();
  json deals = json::array();
  std::vector<std::string> dealBodies;
  bool refuse = false;
  std::shared_ptr<fw::Router> router;
};

// Rows built outside a screen read their texts through this.
struct RowHost {
  // The reference gets the rig's container and an empty callback. Tests declare the host after the
  // rig, so it is destroyed first, while the container is still there.
  explicit RowHost(BoardRig& rig) : ref(rig.h.container(), [] {}) {}
  fw::WidgetRef ref;
};

std::string labelText(Gtk::Widget& root, const std::string& name) {
  auto* label = fw::ui::findWidgetAs<Gtk::Label>(root, name);
  return label ? label->get_text().raw() : "<none>";
}

}  // namespace

TEST(LeadsScreen, SearchSendsTheTrimmedTextAndChipsKeepOneSelection) {
  BoardRig rig;
  rig.leads = json::array({{{"id", "l1"}, {"name", "Karim"}, {"status", "new"}}});
  auto& screen = rig.open<app::LeadsScreen>();
  ASSERT_TRUE(rig.waitShown("crm-lead-card-l1"));
  EXPECT_FALSE(rig.shows("crm-add-lead")) << "readers add nothing";
  screen.searchField().set_text("   ");
  ui_test::pumpPending();
  EXPECT_TRUE(screen.searchField().get_icon_name(Gtk::ENTRY_ICON_SECONDARY).empty()) << "no clear button for blanks";
  screen.searchField().set_text(" 0550 ");
  // The first request came from opening the screen. Blanks count as no search, so the trimmed
  // "0550" makes the second one.
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo(kLeads).size() == 2; }));
  const auto requests = rig.requestsTo(kLeads);
  EXPECT_FALSE(requests[0]->queryValue("q") || requests[0]->queryValue("search")) << "blanks send no search";
  EXPECT_EQ(requests[0]->queryValue("orgId"), "o1");
  // The same text goes out under two names, q and search, and both must carry the trimmed form.
  EXPECT_EQ(requests[1]->queryValue("q"), "0550");
  EXPECT_EQ(requests[1]->queryValue("search"), "0550");
  screen.searchField().set_text("");
  ui_test::pumpPending();

  EXPECT_TRUE(rig.chipSelected("crm-lead-filter-all"));
  ASSERT_TRUE(rig.press("crm-lead-filter-qualified"));
  EXPECT_EQ(screen.statusFilter(), "qualified");
  EXPECT_TRUE(rig.chipSelected("crm-lead-filter-qualified"));
  EXPECT_FALSE(rig.chipSelected("crm-lead-filter-all"));
  // A second tap is not a toggle. Going back to all statuses takes the "all" chip, which sets the
  // filter to nullopt.
  ASSERT_TRUE(rig.press("crm-lead-filter-qualified"));
  EXPECT_EQ(screen.statusFilter(), "qualified") << "tapping the selected status keeps it";
  // Looks at the latest request because earlier ones were sent without a status. Two are already
  // recorded, so back() has an element to return.
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo(kLeads).back()->queryValue("status") == "qualified"; }));
  ASSERT_TRUE(rig.press("crm-lead-filter-all"));
  EXPECT_EQ(screen.statusFilter(), std::nullopt);
  EXPECT_FALSE(rig.chipSelected("crm-lead-filter-qualified"));
}

TEST(LeadsScreen, EmptyTextsManagersAddButtonAndTheLockedView) {
  {
    BoardRig rig;
    rig.rights = {"crm.manage"};
    auto& screen = rig.open<app::LeadsScreen>();
    ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No lead captured yet"; })) << rig.emptyText();
    EXPECT_TRUE(rig.shows("crm-add-lead"));
    // The list stays empty throughout, so the three texts differ by the screen's state alone:
    // nothing set, then a status, then a search on top of that status. The search text wins over
    // the stage text.
    screen.setStatusFilter("won");
    ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No lead at this stage"; })) << rig.emptyText();
    screen.searchField().set_text("zz");
    ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No client matches this search"; }));
  }
  {
    BoardRig rig;
    // The default read right is held, so the screen asks and the 403 locks the list while the
    // search field stays. In the last block no right is held, and no request goes out at all.
    rig.refuse = true;
    rig.open<app::LeadsScreen>();
    ASSERT_TRUE(rig.waitShown("role-locked"));
    EXPECT_TRUE(rig.shows("crm-lead-search"));
  }
  BoardRig rig;
  rig.rights = {};
  rig.open<app::LeadsScreen>();
  ASSERT_TRUE(rig.waitShown("role-locked"));
  ui_test::pumpPending();
  EXPECT_TRUE(rig.requestsTo(kLeads).empty());
}

TEST(CrmLeadRow, CardLinesBorderAndDimming) {
  using namespace std::chrono;
  // One row of the table: the lead as the server would send it, the pending flag, and the texts,
  // colour, overdue flag and opacity expected. An empty followUp means the line has no text, and
  // an empty color skips the colour check.
  struct Case {
    const char* name;
    json lead;
    bool pending;
    const char* title;
    const char* first;
    const char* last;
    const char* followUp;
    const char* color;
    bool overdue;
    double opacity;
  };
  // Worked examples: in "d" the open follow-up three hours past beats the call-back 48 hours
  // ahead, so the row is late and red. In "e" midnight UTC on 6 March reads 01:00 in Algiers. Won
  // and lost leads both drop to 0.72 opacity, and a lead without a source reads "Other".
  const Case cases[] = {
      {"no company: the name twice and the entry count",
       {{"id", "a"}, {"name", "Karim"}, {"source", "call"}, {"activityCount", 3},
        {"lastActivityAt", iso(-hours(2))}},
       false, "Karim", "Karim · Call", "Last contact 2 h ago · 3 entries", "", "", false, 1.0},
      {"a company: no count, the phone isolated",
       {{"id", "b"}, {"name", "Nadia"}, {"companyName", "Les Pins"}, {"phone", " 0661 "}, {"source", "web"},
        {"activityCount", 3}},
       false, "Les Pins", "Nadia · \u20660661\u2069 · Website", "No entry", "", "", false, 1.0},
      {"pending and never logged",
       {{"id", "c"}, {"name", "Omar"}, {"source", "walk_in"}}, true, "Omar", "Omar · Walk-in", "Never called",
       "Pending", "#D4AF37", false, 1.0},
      {"the open follow-up wins over the typed call-back",
       {{"id", "d"}, {"name", "Lina"}, {"status", "won"}, {"nextFollowUpAt", iso(hours(48))},
        {"openFollowUpAt", iso(-hours(3))}},
       false, "Lina", "Lina · Other", "No entry", "Follow-up 3 h ago · late", "#DC3545", true, 0.72},
      {"a typed call-back ahead is dated, grey; a lost lead is dimmed",
       {{"id", "e"}, {"name", "Sami"}, {"status", "lost"}, {"nextFollowUpAt", "2026-03-06T00:00:00Z"}}, false,
       "Sami", "Sami · Other", "No entry", "Follow-up 2026-03-06 01:00", "#64748B", false, 0.72},
  };
  BoardRig rig;
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // The box is shown first and each row is packed into it before its texts are read, so the rows
  // are tested inside a live window.
  rig.show(box, 600, 800);
  RowHost host(rig);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& row = *Gtk::make_managed<app::CrmLeadRow>(host.ref, app::CrmLead::fromJson(c.lead),
                                                    app::CrmLeadRow::Facts{c.pending, kNowMs}, [] {});
    box.pack_start(row);
    EXPECT_EQ(row.titleText(), c.title);
    EXPECT_EQ(row.firstLine(), c.first);
    EXPECT_EQ(row.lastLine(), c.last);
    EXPECT_EQ(row.followUpText(), c.followUp);
    // Tests the first character: an empty string marks a row without follow-up text, where the
    // colour is of no interest.
    if (*c.color) EXPECT_EQ(row.followUpColor(), c.color);
    EXPECT_EQ(row.overdue(), c.overdue);
    // GTK 3 keeps opacity in eight bits, so 0.72 comes back as 184/255, about 0.7216. An exact
    // comparison would fail.
    EXPECT_NEAR(row.get_opacity(), c.opacity, 0.01);
  }
  auto& odd = *Gtk::make_managed<app::CrmLeadStatusPill>(host.ref, "frozen");
  EXPECT_EQ(odd.get_name(), "crm-lead-status-frozen");
  EXPECT_EQ(odd.get_text(), "crmLead_frozen") << "an unknown status shows its raw key";
}

TEST(CrmPipelinePieces, TotalsDealCardsAndStageColumns) {
  using namespace std::chrono;
  BoardRig rig;
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  rig.show(box, 700, 900);
  RowHost host(rig);
  const auto deal = [](json row) { return app::CrmDeal::fromJson(row); };
  // Order matters: the first three are paired by index with the cards below, and later checks pick
  // deals[1] and deals[2]. The won deal has 40 days and a zero amount to show that neither gives
  // it a figure or marks it as rotting.
  const std::vector<app::CrmDeal> deals = {
      deal({{"id", "won"},
            {"title", "Tour"},
            {"stage", "won"},
            {"daysInStage", 40},
            {"expectedAmount", 0},
            {"customerName", "Batimex"}}),
      deal({{"id", "old"},
            {"title", "Dalle"},
            {"stage", "prospect"},
            {"daysInStage", 5},
            {"expectedAmount", 1500},
            {"expectedVolumeM3", 12.5},
            {"quoteCount", 2},
            {"leadName", "Karim"},
            {"dealType", "upsell"}}),
      deal({{"id", "new"}, {"title", "Villa"}, {"stage", "prospect"}, {"daysInStage", 1}, {"quoteCount", 1}}),
      deal({{"id", "odd"}, {"title", "?"}, {"stage", "frozen"}}),
  };
  struct Card {
    const char* id;
    const char* account;
    const char* figures;
    bool rotting;
  };
  // "old" has every figure and is rotting after 5 days as a prospect, while "new" at 1 day is not.
  // Quotes and days take the singular at one, a missing account leaves just the deal type, and a
  // missing type reads "New business".
  const Card cards[] = {
      {"won", "Batimex · New business", "", false},
      {"old", "Karim · Upsell", "1 500 DA · 12.5 m³ · 2 quotes · 5 days at this stage", true},
      {"new", "New business", "1 quote · 1 day at this stage", false},
  };
  // Stops at three: the deal with the unknown stage has no expected card and serves the totals
  // further down.
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cards[i].id);
    auto& row = *Gtk::make_managed<app::CrmDealRow>(host.ref, rig.h.container(), deals[i], kNowMs);
    box.pack_start(row);
    EXPECT_EQ(row.get_name(), std::string("crm-deal-card-") + cards[i].id);
    EXPECT_EQ(row.accountLine(), cards[i].account);
    EXPECT_EQ(row.figuresLine(), cards[i].figures);
    EXPECT_EQ(row.rotting(), cards[i].rotting);
  }
  auto& grey = *Gtk::make_managed<app::CrmDealStagePill>(host.ref, "frozen");
  EXPECT_EQ(grey.get_text(), "crmStage_frozen");

  // The column sorts a copy, longest in the stage first.
  const std::vector<app::CrmDeal> prospects = {deals[2], deals[1]};
  // Given "new" (1 day) before "old" (5 days), the column must show them the other way round. The
  // 1500.0 is handed in by the caller and appears as the header amount.
  auto& column = *Gtk::make_managed<app::StageColumn>(host.ref, rig.h.container(), "prospect", prospects, 1500.0,
                                                      std::nullopt, kNowMs);
  box.pack_start(column);
  std::vector<std::string> order;
  // Keeps the direct children whose name starts with "crm-deal-", which leaves out the header
  // labels. rfind with position 0 tests the prefix without searching further.
  for (Gtk::Widget* child : column.get_children())
    if (child->get_name().raw().rfind("crm-deal-", 0) == 0) order.push_back(child->get_name());
  EXPECT_EQ(order, (std::vector<std::string>{"crm-deal-old", "crm-deal-new"}));
  // The caller's list still starts with "new", so sorting did not touch it.
  EXPECT_EQ(prospects[0].id, "new");
  EXPECT_EQ(labelText(column, "crm-stage-count"), "2");
  EXPECT_EQ(labelText(column, "crm-stage-amount"), "1 500 DA");

  // Builds a bar for the given deals and returns the value text of each cell from left to right,
  // together with whether the stale figure is red.
  const auto totals = [&](const std::vector<app::CrmDeal>& list) {
    auto& bar = *Gtk::make_managed<app::CrmPipelineTotalsBar>(host.ref, app::CrmPipeline::fromDeals(list, kNowMs), 5,
                                                              std::nullopt);
    box.pack_start(bar);
    std::vector<std::string> values;
    for (Gtk::Widget* cell : bar.get_children()) values.push_back(labelText(*cell, "crm-total-value"));
    return std::make_pair(values, bar.staleInRed());
  };
  const auto [one, oneRed] = totals(deals);
  // Open are "old", "new" and "odd", hence 3; the won deal is left out. Their amounts add up to
  // 1500 from "old" alone, which is also the one stale deal.
  EXPECT_EQ(one, (std::vector<std::string>{"3", "1 500 DA", "0 DA", "1"})) << "the unknown stage counts open";
  EXPECT_TRUE(oneRed) << "one stale deal is red";
  // A single fresh deal gives a stale count of 0, and then the red is off.
  const auto [none, noneRed] = totals({deals[2]});
  EXPECT_EQ(none[3], "0");
  EXPECT_FALSE(noneRed);
}

namespace {

// The sheet opens asynchronously, so this waits for it and returns null if it never appears.
// Callers assert on the result before using it.
app::FleetFormSheet* dealForm(BoardRig& rig) {
  if (!rig.waitFor([&] { return rig.find("fleet-form-sheet") != nullptr; })) return nullptr;
  return rig.findAs<app::FleetFormSheet>("fleet-form-sheet");
}

// Starts the sheet's coroutine without waiting for it to finish, since the test has to fill in the
// form meanwhile. The Lifetime belongs to the caller and is declared after the rig, so it ends
// before the container does.
void startDealSheet(BoardRig& rig, Gtk::Widget& context, fw::Lifetime& life, std::optional<app::CrmLead> lead) {
  fw::spawn(app::showCrmNewDealSheet(context, rig.h.container(), life.token(), std::move(lead)), "test: ");
}

}  // namespace

TEST(CrmNewDealSheet, FromALeadTheFieldsAndBodyInOrderWithNumbers) {
  BoardRig rig;
  auto& page = *Gtk::make_managed<Gtk::Label>("page");
  rig.show(page, 700, 1000);
  fw::Lifetime life;
  app::CrmLead lead = app::CrmLead::fromJson(json{{"id", "l7"}, {"name", "Karim"}, {"source", "referral"}});
  startDealSheet(rig, page, life, lead);
  app::FleetFormSheet* sheet = dealForm(rig);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->input("customerId"), nullptr) << "no client to choose for a lead";
  EXPECT_EQ(sheet->input("title")->text(), "Karim") << "the name without a company";
  EXPECT_EQ(rig.findAs<fw::ui::Dropdown>("ff-dealType")->selected(), "new_business");
  EXPECT_EQ(rig.findAs<fw::ui::Dropdown>("ff-leadSource")->selected(), "referral");
  EXPECT_EQ(rig.findAs<fw::ui::Dropdown>("ff-stage")->selected(), "prospect");
  // The amount is typed with a decimal comma and the volume with blanks around it. They must
  // arrive as the numbers 1500.5 and 12.0, not as text.
  sheet->input("expectedAmount")->setText("1500,5");
  sheet->input("expectedVolumeM3")->setText(" 12 ");
  sheet->submit();
  // Both conditions are needed: the server stores the body before it replies, so the form can
  // still be open when the first one already holds.
  ASSERT_TRUE(rig.waitFor([&] { return rig.dealBodies.size() == 1 && rig.host.openModals() == 0; }));
  // Compared as text, so the order of the keys counts as well as their values. Form fields left
  // blank do not appear in the body.
  EXPECT_EQ(rig.dealBodies[0],
            R"({"leadId":"l7","title":"Karim","dealType":"new_business","leadSource":"referral",)"
            R"("stage":"prospect","expectedAmount":1500.5,"expectedVolumeM3":12.0})");

  // A company names the deal; a source outside the seven starts empty.
  app::CrmLead company = app::CrmLead::fromJson(
      json{{"id", "l8"}, {"name", "Nadia"}, {"companyName", "Les Pins"}, {"source", "fax"}});
  // Calls the field builder directly, without a window. For a lead the list has no client field,
  // so leadSource is at index 2 and stage at index 3.
  const auto fields = app::crmNewDealFields(company, {}, "en");
  ASSERT_EQ(fields.size(), 8u);
  EXPECT_EQ(fields[0].initial, "Les Pins");
  EXPECT_EQ(fields[2].key, "leadSource");
  // "fax" is not among the choices, so nothing is preselected instead of a value the dropdown
  // could not show.
  EXPECT_EQ(fields[2].initial, std::nullopt);
  EXPECT_EQ(fields[3].choices.size(), 3u) << "a deal cannot start won or lost";
}

TEST(CrmNewDealSheet, ForAClientRequiredOnlyWithClientsAndARefusalKeepsTheForm) {
  std::vector<app::CrmClient> many;
  // 250 clients exceed what the field offers; the choices stop at 200.
  for (int i = 0; i < 250; ++i) many.push_back(app::CrmClient::fromDirectoryRow(json{{"id", "c" + std::to_string(i)}}));
  const auto withClients = app::crmNewDealFields(std::nullopt, many, "en");
  // Without a lead the client field takes index 1 and moves the deal type to index 2. That type
  // starts as "upsell" here, where the form for a lead starts with "new_business".
  EXPECT_EQ(withClients[1].key, "customerId");
  EXPECT_TRUE(withClients[1].required);
  EXPECT_EQ(withClients[1].choices.size(), 200u);
  EXPECT_EQ(withClients[2].initial, "upsell");
  const auto without = app::crmNewDealFields(std::nullopt, {}, "en");
  // With no client to choose, a required field could never be filled and the form could not be
  // sent.
  EXPECT_FALSE(without[1].required);
  EXPECT_TRUE(without[1].choices.empty());

  BoardRig rig;
  rig.rights = {"crm.manage"};
  // Refuses the save but not the client list, so the dropdown still has Batimex to offer.
  rig.refuse = true;
  rig.clients = json::array({{{"id", "c1"}, {"name", "Batimex"}}});
  auto& page = *Gtk::make_managed<Gtk::Label>("page");
  rig.show(page, 700, 1000);
  fw::Lifetime life;
  startDealSheet(rig, page, life, std::nullopt);
  app::FleetFormSheet* sheet = dealForm(rig);
  ASSERT_NE(sheet, nullptr);
  sheet->input("title")->setText("Tour B");
  sheet->submit();
  // Lets a request that should not have been sent arrive before the list of bodies is checked.
  ui_test::pumpPending();
  EXPECT_TRUE(rig.dealBodies.empty()) << "the client is required when there is one";
  rig.findAs<fw::ui::Dropdown>("ff-customerId")->setSelected("c1");
  sheet->submit();
  // Waits for the end of saving as well as the message, so the checks below see the form at rest
  // after the 403.
  ASSERT_TRUE(rig.waitFor([&] { return !sheet->saving() && !sheet->errorLine().empty(); }));
  EXPECT_EQ(sheet->errorLine(), "Not in your role");
  EXPECT_EQ(rig.host.openModals(), 1) << "the form stays open with its input";
  EXPECT_EQ(sheet->input("title")->text(), "Tour B");
  ASSERT_EQ(rig.dealBodies.size(), 1u);
  // No amount, volume or source was entered, and none of them appears in the body. The title comes
  // before the client, as in the field list.
  EXPECT_EQ(rig.dealBodies[0], R"({"title":"Tour B","customerId":"c1","dealType":"upsell","stage":"prospect"})");
}

TEST(FollowUpsScreen, RowsTitlesLinesAndRights) {
  using namespace std::chrono;
  BoardRig rig;
  // "late" and "later" belong to the same client: the promise was made 5 hours ago and due 2 hours
  // ago, and an entry 1 hour ago covers it. "later" has no dueAt, so the open list leaves it out
  // and it gets no row of its own.
  rig.activities = json::array({
      {{"id", "late"}, {"customerId", "C"}, {"customerName", "Batimex"}, {"summary", "Call back"},
       {"occurredAt", iso(-hours(5))}, {"dueAt", iso(-hours(2))}, {"kind", "call"}},
      {{"id", "later"}, {"customerId", "C"}, {"summary", "Spoke"}, {"occurredAt", iso(-hours(1))}, {"kind", "call"}},
      {{"id", "lead"}, {"leadId", "L"}, {"summary", "Quote"}, {"occurredAt", iso(-hours(3))},
       {"dueAt", "2026-03-05T07:00:00Z"}, {"priority", "urgent"}, {"kind", "task"}},
      {{"id", "nobody"}, {"summary", "?"}, {"occurredAt", iso(-hours(3))}, {"dueAt", "2026-03-06T07:00:00Z"}},
  });
  rig.open<app::FollowUpsScreen>();
  ASSERT_TRUE(rig.waitShown("crm-followup-nobody"));
  const auto row = [&](const std::string& id) { return rig.findAs<app::FollowUpRow>("crm-followup-" + id); };
  // The row appears before it is known to be covered, so its dimming is waited for. Reading the
  // line earlier could miss "already covered".
  ASSERT_TRUE(rig.waitFor([&] { return row("late")->get_opacity() < 1.0; })) << "covered once the set loads";
  EXPECT_EQ(row("late")->titleText(), "Batimex");
  // Due two hours before noon UTC is 10:00, which is 11:00 in Algiers. The row still says late
  // although it is covered.
  EXPECT_EQ(row("late")->lineText(), "Follow-up 2026-03-04 11:00 · late · promised 5 h ago · already covered");
  EXPECT_FALSE(row("late")->alert()) << "a covered promise loses its alert";
  // An entry with a leadId but no name gets this general title, and one linked to neither a client
  // nor a lead gets "Clients".
  EXPECT_EQ(row("lead")->titleText(), "On a lead");
  EXPECT_EQ(row("lead")->lineText(), "Follow-up 2026-03-05 08:00 · Urgent · promised 3 h ago");
  // Its due time is still ahead, so lateness is not what raises this alert; the entry is marked
  // urgent.
  EXPECT_TRUE(row("lead")->alert());
  EXPECT_EQ(row("nobody")->titleText(), "Clients");
  for (const char* id : {"late", "lead", "nobody"}) EXPECT_EQ(row(id)->logButton(), nullptr) << id;
  EXPECT_EQ(row("later"), nullptr) << "only open follow-ups";
  const auto requests = rig.requestsTo(kActivities);
  ASSERT_FALSE(requests.empty());
  // Searches all recorded requests, because the screen may ask for activities more than once and
  // the order is not part of the test.
  bool askedOpen = false;
  for (const auto* r : requests)
    if (r->queryValue("open") == "true" && r->queryValue("limit") == "200") askedOpen = true;
  EXPECT_TRUE(askedOpen);
}

TEST(FollowUpsScreen, ManagersLogFromTheRowAndA403Locks) {
  {
    BoardRig rig;
    rig.rights = {"crm.manage"};
    rig.open<app::FollowUpsScreen>();
    ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "The log owes no call-back"; }));
    EXPECT_TRUE(rig.shows("crm-follow-ups-intro"));
  }
  {
    BoardRig rig;
    rig.rights = {"crm.manage"};
    // Just a client and a due time: the row and its log button must cope without a summary, kind
    // or time of entry.
    rig.activities = json::array({{{"id", "f"}, {"customerId", "C"}, {"dueAt", iso(std::chrono::hours(3))}}});
    rig.open<app::FollowUpsScreen>();
    EXPECT_TRUE(rig.waitShown("crm-followup-log-f"));
  }
  BoardRig rig;
  rig.refuse = true;
  rig.open<app::FollowUpsScreen>();
  EXPECT_TRUE(rig.waitShown("role-locked"));
}

TEST(CrmInboxScreen, ThreadsAndLensesEachWithItsRequest) {
  using namespace std::chrono;
  BoardRig rig;
  // Entries are grouped by client, else by lead, else each stands alone under its own id. A and B
  // share client 7 and become "c:7", C becomes "l:3" and D becomes "x:D".
  rig.activities = json::array({
      {{"id", "A"}, {"customerId", "7"}, {"customerName", "Batimex"}, {"occurredAt", iso(-hours(4))}, {"kind", "call"}},
      {{"id", "B"}, {"customerId", "7"}, {"customerName", "Batimex"}, {"occurredAt", iso(-hours(2))},
       {"kind", "whatsapp"}},
      {{"id", "C"}, {"leadId", "3"}, {"occurredAt", iso(-hours(3))}, {"kind", "visit"}},
      {{"id", "D"}, {"occurredAt", iso(-hours(5))}, {"kind", "note"}, {"summary", "Loose"}},
  });
  auto& screen = rig.open<app::CrmInboxScreen>();
  ASSERT_TRUE(rig.waitShown("crm-thread-x:D"));
  const auto card = [&](const std::string& key) { return rig.findAs<app::ThreadCard>("crm-thread-" + key); };
  EXPECT_EQ(card("c:7")->titleText(), "Batimex");
  // The time is that of the newest entry, B at 2 hours, although A comes first in the reply.
  EXPECT_EQ(card("c:7")->metaText(), "2 entries · 2 h ago");
  EXPECT_EQ(card("l:3")->titleText(), "On a lead");
  EXPECT_EQ(card("l:3")->metaText(), "1 entry · 3 h ago");
  EXPECT_EQ(card("x:D")->titleText(), "Not linked to a client yet");
  // With neither a client nor a lead behind it, the card has nothing to open.
  EXPECT_FALSE(card("x:D")->opens());
  EXPECT_TRUE(card("c:7")->opens());
  EXPECT_TRUE(rig.chipSelected("crm-lens-all"));

  ASSERT_TRUE(rig.press("crm-lens-call"));
  // Waits for the new list as well as for the old one to go, so card("c:7") is not null when it is
  // read next. Of that client's two entries the call is left, hence 4 hours.
  ASSERT_TRUE(rig.waitFor([&] { return card("x:D") == nullptr && card("c:7") != nullptr; }));
  EXPECT_EQ(card("c:7")->metaText(), "1 entry · 4 h ago");
  ASSERT_TRUE(rig.press("crm-lens-call"));
  EXPECT_EQ(screen.kind(), "call") << "the selected chip stays selected";
  ASSERT_TRUE(rig.press("crm-lens-named-me"));
  EXPECT_TRUE(screen.namedMe());
  // Three requests in all: the opening one, the call lens and the call lens with "named me". The
  // second tap on the call chip added none.
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo(kActivities).size() == 3; }));
  const auto requests = rig.requestsTo(kActivities);
  EXPECT_FALSE(requests[0]->queryValue("kind").has_value());
  EXPECT_EQ(requests[1]->queryValue("kind"), "call");
  EXPECT_FALSE(requests[1]->queryValue("named").has_value());
  // "Named me" is combined with the chosen kind instead of replacing it.
  EXPECT_EQ(requests[2]->queryValue("kind"), "call");
  EXPECT_EQ(requests[2]->queryValue("named"), "me");
  ASSERT_TRUE(rig.press("crm-lens-named-me"));
  ASSERT_TRUE(rig.press("crm-lens-all"));
  // Checked without a wait: the first list is still held, so the card must be there straight after
  // the press. The count of 3 below confirms that nothing was asked again.
  EXPECT_TRUE(rig.shows("crm-thread-x:D")) << "a lens seen before shows at once";
  ui_test::pumpPending();
  EXPECT_EQ(rig.requestsTo(kActivities).size(), 3u);
}

TEST(CrmInboxScreen, AThreadShowsItsFirstThreeKinds) {
  using namespace std::chrono;
  BoardRig rig;
  // Five kinds for one client, each an hour older than the one before, so "call" is the newest.
  // The first three get a label on the card; email and meeting do not.
  const char* kinds[] = {"call", "whatsapp", "visit", "email", "meeting"};
  for (int i = 0; i < 5; ++i)
    rig.activities.push_back({{"id", std::to_string(i)}, {"customerId", "7"}, {"kind", kinds[i]},
                              {"occurredAt", iso(-hours(i + 1))}});
  rig.open<app::CrmInboxScreen>();
  ASSERT_TRUE(rig.waitShown("crm-thread-c:7"));
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(rig.shows(std::string("crm-thread-kind-") + kinds[i]), i < 3) << kinds[i];
}

TEST(CrmInboxScreen, LockedWithoutRightsAndOnARefusal) {
  {
    // Without the right the lens chips are missing too, whereas after a 403 the page is already
    // built and they remain.
    BoardRig rig;
    rig.rights = {};
    rig.open<app::CrmInboxScreen>();
    ASSERT_TRUE(rig.waitShown("role-locked"));
    EXPECT_FALSE(rig.shows("crm-lens-all"));
  }
  BoardRig rig;
  rig.refuse = true;
  rig.open<app::CrmInboxScreen>();
  ASSERT_TRUE(rig.waitShown("role-locked"));
  EXPECT_TRUE(rig.shows("crm-lens-all"));
}

TEST(PipelineScreen, TracksAndSearchFilterLocallyIntoStageColumns) {
  BoardRig rig;
  rig.rights = {"crm.manage"};
  // A prospect for new business, a negotiation for expansion and a deal in an unknown stage. The
  // server returns all three whatever is asked, so any narrowing seen below is done by the screen.
  rig.deals = json::array({
      {{"id", "n1"}, {"title", "Dalle"}, {"stage", "prospect"}, {"dealType", "new_business"}, {"daysInStage", 1}},
      {{"id", "e1"}, {"title", "Tour"}, {"stage", "negotiation"}, {"dealType", "upsell"}, {"daysInStage", 9}},
      {{"id", "odd"}, {"title", "Hangar"}, {"stage", "frozen"}, {"dealType", "upsell"}},
  });
  auto& screen = rig.open<app::PipelineScreen>();
  ASSERT_TRUE(rig.waitShown("crm-deal-card-e1"));
  EXPECT_TRUE(rig.shows("crm-add-deal"));
  EXPECT_TRUE(rig.shows("crm-stage-prospect"));
  EXPECT_TRUE(rig.shows("crm-stage-negotiation"));
  EXPECT_EQ(rig.find("crm-stage-quote_sent"), nullptr) << "no column for a stage without deals";
  EXPECT_EQ(rig.find("crm-deal-card-odd"), nullptr) << "an unknown stage is in no column";
  EXPECT_TRUE(rig.chipSelected("crm-track-all"));
  ASSERT_TRUE(rig.press("crm-track-new"));
  // "new" keeps new_business deals, so the upsell "e1" goes and "n1" stays.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("crm-deal-card-e1") == nullptr; }));
  EXPECT_TRUE(rig.shows("crm-deal-card-n1"));
  ASSERT_TRUE(rig.press("crm-track-new"));
  EXPECT_EQ(screen.track(), "new") << "tapping the selected track keeps it";
  screen.searchField().set_text("tour");
  // "tour" matches the title "Tour" without regard to case, but that deal is an upsell and the
  // "new" track hides it. Search and track apply together, so nothing is left.
  ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No client matches this search"; })) << rig.emptyText();
  // With the search unchanged, the expansion track brings "e1" back; "Hangar" is on that track too
  // but does not match the text.
  ASSERT_TRUE(rig.press("crm-track-expansion"));
  ASSERT_TRUE(rig.waitShown("crm-deal-card-e1"));
  EXPECT_EQ(rig.requestsTo(kDeals).size(), 1u) << "search and track never reach the server";
  EXPECT_EQ(rig.requestsTo(kDeals)[0]->queryValue("orgId"), "o1");
}

TEST(PipelineScreen, EmptyReadersAndTheLockedView) {
  {
    BoardRig rig;
    rig.open<app::PipelineScreen>();
    ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No deal yet"; })) << rig.emptyText();
    // The totals bar is there even with no deal to count, while the add button is missing for
    // someone who can just read.
    EXPECT_TRUE(rig.shows("crm-pipeline-totals"));
    EXPECT_FALSE(rig.shows("crm-add-deal"));
  }
  BoardRig rig;
  rig.refuse = true;
  rig.open<app::PipelineScreen>();
  EXPECT_TRUE(rig.waitShown("role-locked"));
}

}  // namespace board
