// The clients screen under Xvfb against a loopback server: what each search sends, the
// empty texts in order, the rows' status lines and trailing controls, the locked view
// for want of rights and on a 403, and the follow-up filter.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/time/iso_instant.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/crm/clients_screen.h"
#include "features/crm/crm_client_row.h"
#include "features/crm/crm_display.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

constexpr const char* kClients = "/api/v1/crm/clients";
// Noon UTC on 4 March 2026. Africa/Algiers, the zone the rig sets, is one hour ahead, so a time 24
// hours later reads 2026-03-05 13:00 on a row.
const auto kNow = std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) + std::chrono::hours(12);

// Takes an offset from the fixed noon: a negative duration is in the past, so iso(-hours(3)) is
// 09:00 UTC the same day.
std::string iso(std::chrono::system_clock::duration fromNow) { return app::isoInstant(kNow + fromNow); }

// A page window with its own loopback server and provider overrides. Tests set rights, clients and
// refuse first and then call open(), because the lambdas registered here read those members when
// they run, not when they are registered.
class ClientsRig : public ui_test::PageWindow {
 public:
  ClientsRig() {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    // The clock stands still at kNow, so texts such as "3 h ago" do not depend on when the test
    // runs.
    o.push_back(app::instantClockProvider.overrideWithValue(app::InstantClock([] { return kNow; })));
    o.push_back(app::localStoreProvider.overrideWith([](fw::Ref&) { return std::shared_ptr<app::LocalStore>(); }));
    // Exact key lookup with no implied rights: holding crm.manage does not answer yes for crm.read
    // here, so any such rule has to come from the code under test.
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights.count(key) > 0; }));
    h.server.on("GET", kClients, [this](const RecordedRequest& r) {
      if (refuse) return LoopbackReply::json(403, R"({"error":"forbidden"})");
      json list = json::array();
      // Without a search parameter all clients come back. With one, the name must contain it, case
      // included: "Bati" finds Batimex, while an untrimmed " Bati " would find nothing.
      for (const json& c : clients)
        if (!r.queryValue("search") || c.value("name", "").find(*r.queryValue("search")) != std::string::npos)
          list.push_back(c);
      return LoopbackReply::json(200, json{{"clients", list}}.dump());
    });
    // The total is 2 although the list is empty. The open count therefore has something to show in
    // tests that add no activity.
    h.server.on("GET", "/api/v1/crm/activities", LoopbackReply::json(200, R"({"activities":[],"total":2})"));
    router = std::make_shared<fw::Router>(apptest::labelPages({"/more/clients"}, "/more/clients"));
  }
  // Runs before the members are destroyed, so the window and its widgets go while the harness, the
  // router and the data behind the lambdas still exist.
  ~ClientsRig() { close(); }

  // The screen is a managed widget, owned by the window once shown. The raw pointer kept here is
  // for use while that window is open.
  app::ClientsScreen& open() {
    screen = Gtk::make_managed<app::ClientsScreen>(h.container(), *router);
    PageWindow::show(*screen, 900, 1200);
    return *screen;
  }
  // Matches on the path alone, so the activities requests do not disturb the counts. The pointers
  // lead into the server's own record; take a new list after further traffic.
  std::vector<const RecordedRequest*> listRequests() {
    std::vector<const RecordedRequest*> out;
    for (const auto& r : h.server.requests())
      if (r.path == kClients) out.push_back(&r);
    return out;
  }
  // A label that exists but is not mapped counts as no text, so a hidden message cannot satisfy a
  // wait.
  std::string emptyText() {
    auto* label = findAs<Gtk::Label>("live-empty-message");
    return label && label->get_mapped() ? label->get_text().raw() : "";
  }
  // Null when no such row exists, so tests wait for a row to be shown before they read it.
  app::CrmClientRow* row(const std::string& id) { return findAs<app::CrmClientRow>("crm-client-" + id); }
  // Needs open() first, since screen is null until then. Pumping handles the change itself, but a
  // reply may still be on its way, hence the waits after it.
  void type(const std::string& text) {
    screen->searchField().set_text(text);
    ui_test::pumpPending();
  }

  apptest::AuthHarness h;
  std::set<std::string> rights{"crm.read"};
  std::vector<json> clients;
  bool refuse = false;
  std::shared_ptr<fw::Router> router;
  app::ClientsScreen* screen = nullptr;
};

// Keys in extra are merged last and replace the id or name given before them.
json client(const std::string& id, const std::string& name, json extra = json::object()) {
  json c{{"id", id}, {"name", name}};
  c.update(extra);
  return c;
}

}  // namespace

TEST(ClientsScreen, SpacesSendNoSearchAndEachTrimmedTextIsItsOwnRequest) {
  ClientsRig rig;
  rig.clients = {client("c1", "Batimex")};
  rig.open();
  // Waiting for the first list means a later request can be put down to the typing.
  ASSERT_TRUE(rig.waitShown("crm-client-c1"));
  rig.type("   ");
  ui_test::pumpPending();
  EXPECT_FALSE(rig.screen->searchField().get_icon_name(Gtk::ENTRY_ICON_SECONDARY).size())
      << "no clear button for blanks";
  rig.type(" Bati ");
  ASSERT_TRUE(rig.waitFor([&] { return rig.listRequests().size() == 2; }));
  EXPECT_FALSE(rig.screen->searchField().get_icon_name(Gtk::ENTRY_ICON_SECONDARY).empty());
  const auto requests = rig.listRequests();
  EXPECT_FALSE(requests[0]->queryValue("search").has_value());
  EXPECT_EQ(requests[0]->queryValue("orgId"), "o1");
  EXPECT_EQ(requests[0]->queryValue("limit"), "200");
  // This also covers the blanks: had they sent a request of their own, it would sit at index 1 in
  // place of "Bati".
  EXPECT_EQ(requests[1]->queryValue("search"), "Bati");
  rig.type("");
  ui_test::pumpPending();
  EXPECT_EQ(rig.listRequests().size(), 2u) << "the list without search text is still cached";
}

TEST(ClientsScreen, EmptyTextsInOrder) {
  ClientsRig rig;
  rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No client in this company yet"; })) << rig.emptyText();
  EXPECT_TRUE(rig.shows("crm-clients-intro"));
  ASSERT_TRUE(rig.waitShown("crm-open-filter")) << "the open count is known";
  rig.press("crm-open-filter");
  // The filter's text replaces the general one although there are still no clients at all.
  ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No open follow-up"; })) << rig.emptyText();
  // The filter is still on here, so the search text takes precedence over it.
  rig.type("zz");
  ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No client matches this search"; })) << rig.emptyText();
}

TEST(ClientsScreen, RowsStatusLinesAndTrailingControls) {
  ClientsRig rig;
  using namespace std::chrono;
  // One client for each status: never called, zero orders, three orders, a follow-up 49 hours past
  // and one 24 hours ahead.
  rig.clients = {
      client("never", "Cosider", {{"phone", "0550 11"}}),
      client("zero", "Alpha", {{"lastCallAt", iso(-hours(3))}, {"lastKind", "call"}, {"orderCount", 0},
                               {"contactPhone", "0661 22"}, {"contactName", "Karim"}}),
      client("three", "Beta", {{"lastCallAt", iso(-hours(50))}, {"lastKind", "visit"}, {"orderCount", 3}}),
      client("late", "Gamma", {{"lastCallAt", iso(-hours(5))}, {"nextFollowUpAt", iso(-hours(49))}}),
      client("soon", "Delta", {{"lastCallAt", iso(-hours(5))}, {"nextFollowUpAt", iso(hours(24))}}),
  };
  rig.open();
  ASSERT_TRUE(rig.waitShown("crm-client-soon"));
  EXPECT_TRUE(rig.row("never")->neverCalled());
  EXPECT_FALSE(rig.row("zero")->neverCalled());
  EXPECT_EQ(rig.row("never")->statusText(), "");
  EXPECT_EQ(rig.row("zero")->statusText(), "") << "order count 0 and nothing else";
  auto* contact = fw::ui::findWidgetAs<Gtk::Label>(*rig.row("zero"), "crm-row-contact");
  ASSERT_NE(contact, nullptr);
  // U+2066 and U+2069 isolate the number as left-to-right text, so its digits keep their order
  // inside a right-to-left line.
  EXPECT_EQ(contact->get_text(), "\u20660661 22\u2069 · Karim") << "the contact's number without a phone";
  auto* first = fw::ui::findWidgetAs<Gtk::Label>(*rig.row("zero"), "crm-row-first");
  EXPECT_EQ(first->get_text(), "3 h ago · Call");
  EXPECT_EQ(rig.row("three")->statusText(), "3 orders");
  EXPECT_EQ(rig.row("three")->statusColor(), "#64748B");
  // 49 hours hold two full days, hence "2 d ago".
  EXPECT_EQ(rig.row("late")->statusText(), "Follow-up 2 d ago");
  EXPECT_EQ(rig.row("late")->statusColor(), "#DC3545");
  EXPECT_EQ(rig.row("soon")->statusText(), "Follow-up 2026-03-05 13:00") << "a coming follow-up is dated";
  EXPECT_EQ(rig.row("soon")->statusColor(), "#64748B");
  for (const char* id : {"never", "zero", "three", "late", "soon"}) {
    EXPECT_EQ(rig.row(id)->logButton(), nullptr) << id << ": readers get a chevron";
    EXPECT_NE(fw::ui::findWidget(*rig.row(id), "crm-row-chevron"), nullptr) << id;
  }

  // The filter keeps the clients with a follow-up, in the server's order.
  rig.press("crm-open-filter");
  // Beta has no nextFollowUpAt and leaves the list. The activities reply is empty, so the rows
  // that stay are chosen by the clients' own field, and Delta shows that a follow-up need not be
  // overdue.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.shows("crm-client-three"); }));
  EXPECT_TRUE(rig.shows("crm-client-late"));
  EXPECT_TRUE(rig.shows("crm-client-soon"));
  EXPECT_TRUE(rig.screen->filterOn());
}

TEST(ClientsScreen, ManagersGetTheLogButton) {
  ClientsRig rig;
  rig.rights = {"crm.manage"};
  rig.clients = {client("c1", "Batimex")};
  rig.open();
  ASSERT_TRUE(rig.waitShown("crm-quick-c1")) << "crm.manage alone uses and manages";
  EXPECT_EQ(rig.row("c1")->logButton()->get_tooltip_text(), "Log what was said to Batimex");
}

TEST(ClientsScreen, LockedWithoutRightsAndOnARefusal) {
  {
    ClientsRig rig;
    rig.rights = {};
    rig.open();
    ASSERT_TRUE(rig.waitShown("role-locked"));
    EXPECT_FALSE(rig.shows("crm-search"));
    // Gives a request sent by mistake the chance to reach the server before the count is read.
    ui_test::pumpPending();
    EXPECT_TRUE(rig.listRequests().empty()) << "nothing is asked without rights";
  }
  // Here the right is held and the refusal comes from the server, so the page is built first and
  // its list is what locks.
  ClientsRig rig;
  rig.refuse = true;
  rig.open();
  ASSERT_TRUE(rig.waitShown("role-locked"));
  EXPECT_TRUE(rig.shows("crm-search")) << "the search stays usable";
}

TEST(CrmDisplayPieces, ChipRunsItsActionEvenWhenSelectedAndPropFillsAnEmptyValue) {
  ClientsRig rig;
  int taps = 0;
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // The actions add 1, 10 and 100, so the sum tells which ran: two taps on the first and one on
  // the second make 12, and the drop button brings it to 112.
  auto& on = *Gtk::make_managed<app::crm_ui::Chip>("On", true, [&] { ++taps; });
  auto& off = *Gtk::make_managed<app::crm_ui::Chip>("Off", false, [&] { taps += 10; });
  auto& prop = *Gtk::make_managed<app::crm_ui::Prop>("Amount", "");
  app::CrmQuoteLine line;
  line.description = "B25";
  line.quantity = 12.5;
  line.unit = "m3";
  line.unitPrice = 9800;
  auto& quote = *Gtk::make_managed<app::crm_ui::QuoteLineRow>(line, true, [&] { taps += 100; }, "crm-quote-drop-x",
                                                              "Delete");
  box.pack_start(on);
  box.pack_start(off);
  box.pack_start(prop);
  box.pack_start(quote);
  rig.show(box, 400, 400);
  on.clicked();
  on.clicked();
  off.clicked();
  EXPECT_EQ(taps, 12) << "a selected chip still runs its action";
  EXPECT_TRUE(on.selected());
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(prop, "crm-prop-value")->get_text(), "—");
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(quote, "crm-quote-line-detail")->get_text(), "12,50 m3 × 9 800 DA");
  // 12.5 × 9800 = 122500.
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(quote, "crm-quote-line-total")->get_text(), "122 500 DA");
  ASSERT_TRUE(rig.press("crm-quote-drop-x"));
  EXPECT_EQ(taps, 112);
}
