// The quotes list and the pipeline board's edge cases under Xvfb against a scripted
// loopback server: which requests a status filter makes, the chips, the empty, locked
// and error views, the new quote's form, and the board's columns and blank search.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/dropdown.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/crm/crm_display.h"
#include "features/crm/pipeline_screen.h"
#include "features/crm/crm_quote_sheet.h"
#include "features/crm/quotes_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace quotes {

namespace {

using nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// Used both to register the handlers and to count requests, so the two cannot drift apart.
constexpr const char* kQuotes = "/api/v1/crm/quotations";
constexpr const char* kDeals = "/api/v1/crm/opportunities";

// Shows one screen in a test window against a scripted server. The handlers read the rig's fields
// at the time of each request, so a test can change the rows or the status after construction, and
// even between two requests. Rights should be set before the screen opens.
class ListRig : public ui_test::PageWindow {
 public:
  ListRig() {
    h.storeTokens();
    auto& o = h.extraOverrides;
    // The tests compare visible English texts such as "No deal yet", so the locale is fixed.
    o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    // Without a local store the screens load over HTTP, which makes each load visible in the
    // server's request log.
    o.push_back(app::localStoreProvider.overrideWith([](fw::Ref&) { return std::shared_ptr<app::LocalStore>(); }));
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights.count(key) > 0; }));
    // A set status makes the list fail with that code. Otherwise the rows are filtered as a server
    // would do it: all of them without a status parameter, only exact matches with one.
    h.server.on("GET", kQuotes, [this](const RecordedRequest& r) {
      if (status) return LoopbackReply::json(*status, R"({"error":"no"})");
      json list = json::array();
      for (const json& q : quoteRows)
        if (!r.queryValue("status") || q.value("status", "") == *r.queryValue("status")) list.push_back(q);
      return LoopbackReply::json(200, json{{"quotations", list}}.dump());
    });
    // Keeps the body for the test and answers with a fixed quote. The new quote is not added to
    // the rows, so a later list request would not contain it.
    h.server.on("POST", kQuotes, [this](const RecordedRequest& r) {
      posted.push_back(json::parse(r.body));
      return LoopbackReply::json(201, R"({"quotation":{"id":"q9","status":"draft"}})");
    });
    h.server.on("GET", kDeals, [this](const RecordedRequest&) {
      if (status) return LoopbackReply::json(*status, R"({"error":"no"})");
      return LoopbackReply::json(200, json{{"opportunities", deals}}.dump());
    });
    h.server.on("GET", "/api/v1/crm/clients", [this](const RecordedRequest&) {
      return LoopbackReply::json(200, json{{"clients", clients}}.dump());
    });
    router = std::make_shared<fw::Router>(apptest::labelPages({"/more/quotes", "/more/pipeline"}, "/more/quotes"));
  }
  // The screen holds references to the container and the router, both members of this rig. Members
  // are destroyed before the base class, so the modal layers and then the window must be closed
  // here, while those members still exist. The loop counts on close taking the layer off the top.
  ~ListRig() {
    while (auto* layer = host.topModal()) layer->close();
    close();
  }
  // The screen is a managed widget, so its parent owns it; the returned reference must not be used
  // after the window has closed.
  template <class Screen>
  Screen& open() {
    auto* screen = Gtk::make_managed<Screen>(h.container(), *router);
    PageWindow::show(*screen, 900, 1000);
    return *screen;
  }
  // Gives the status parameter of each list request in order, with nullopt for a request that had
  // none. Posts to the same path are left out.
  std::vector<std::optional<std::string>> statuses() {
    std::vector<std::optional<std::string>> out;
    for (const auto& r : h.server.requests())
      if (r.path == kQuotes && r.method == "GET") out.push_back(r.queryValue("status"));
    return out;
  }
  int dealRequests() {
    int n = 0;
    for (const auto& r : h.server.requests()) n += r.path == kDeals && r.method == "GET";
    return n;
  }
  // An unmapped label counts as no text, so a message left in a hidden view does not pass for one
  // on screen.
  std::string emptyText() {
    auto* label = findAs<Gtk::Label>("live-empty-message");
    return label && label->get_mapped() ? label->get_text().raw() : "";
  }
  std::vector<std::string> chipOrder(Gtk::Widget& root) {
    std::vector<std::string> names;
    walk(root, names);
    return names;
  }
  // Visits the widget tree depth first, so names come out in child order. The prefix has 17
  // characters: "crm-quote-filter-sent" gives "sent".
  void walk(Gtk::Widget& w, std::vector<std::string>& names) {
    const std::string name = w.get_name();
    if (name.rfind("crm-quote-filter-", 0) == 0) names.push_back(name.substr(17));
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (Gtk::Widget* child : c->get_children()) walk(*child, names);
  }

  apptest::AuthHarness h;
  std::set<std::string> rights{"crm.read"};
  // While set, both the quotes list and the deals list answer with this code; the clients list and
  // the quote post are unaffected.
  std::optional<int> status;
  // One sent and one draft quote, and none accepted, so the "accepted" filter leads to the empty
  // view. The draft has no totalAmount, which the list has to cope with.
  json quoteRows = json::array({{{"id", "q1"}, {"number", "DV-1"}, {"status", "sent"}, {"totalAmount", 1000}},
                                {{"id", "q2"}, {"number", "DV-2"}, {"status", "draft"}}});
  json deals = json::array();
  json clients = json::array();
  std::vector<json> posted;
  std::shared_ptr<fw::Router> router;
};

TEST(QuotesScreen, ChipsRequestByStatusAndKeepEachList) {
  ListRig rig;
  auto& screen = rig.open<app::QuotesScreen>();
  ASSERT_TRUE(rig.waitShown("crm-quote-q2"));
  EXPECT_EQ(rig.chipOrder(screen), (std::vector<std::string>{"all", "expired", "rejected", "accepted", "sent", "draft"}));
  EXPECT_TRUE(rig.findAs<app::crm_ui::Chip>("crm-quote-filter-all")->selected());
  // The rig's default right is only "crm.read", so the button for a new quote must be missing.
  EXPECT_FALSE(rig.shows("crm-add-quote"));
  ASSERT_TRUE(rig.press("crm-quote-filter-sent"));
  // Waits for both conditions: q1 is in the full list as well, so seeing it alone would not prove
  // that the filter took effect.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("crm-quote-q2") == nullptr && rig.shows("crm-quote-q1"); }));
  ASSERT_TRUE(rig.press("crm-quote-filter-sent"));
  EXPECT_EQ(screen.filter(), "sent") << "the selected chip stays selected";
  ASSERT_TRUE(rig.press("crm-quote-filter-all"));
  ASSERT_TRUE(rig.waitShown("crm-quote-q2"));
  ASSERT_TRUE(rig.press("crm-quote-filter-sent"));
  // Lets pending events run before the requests are counted. The four chip presses up to here
  // should have caused one request only, since "all" was loaded at opening and "sent" is kept
  // after its first load.
  ui_test::pumpPending();
  EXPECT_TRUE(rig.shows("crm-quote-q1"));
  EXPECT_EQ(rig.statuses(), (std::vector<std::optional<std::string>>{std::nullopt, "sent"}))
      << "the first request has no status; a status seen before shows without a request";
  ASSERT_TRUE(rig.press("crm-quote-filter-accepted"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No quote here yet"; })) << rig.emptyText();
  EXPECT_TRUE(rig.shows("crm-quotes-intro"));
}

TEST(QuotesScreen, LockedFailedAndRetried) {
  {
    ListRig rig;
    // Here the right is missing, so the screen locks without asking the server. In the next block
    // the right is there and the server refuses, which locks only the part below the chips.
    rig.rights = {};
    rig.open<app::QuotesScreen>();
    ASSERT_TRUE(rig.waitShown("role-locked"));
    EXPECT_TRUE(rig.statuses().empty()) << "no request without rights";
  }
  {
    ListRig rig;
    rig.status = 403;
    rig.open<app::QuotesScreen>();
    ASSERT_TRUE(rig.waitShown("role-locked"));
    EXPECT_TRUE(rig.shows("crm-quote-filter-all")) << "the chips stay above the lock";
  }
  ListRig rig;
  rig.status = 500;
  rig.open<app::QuotesScreen>();
  ASSERT_TRUE(rig.press("crm-quote-filter-draft"));
  ASSERT_TRUE(rig.waitShown("live-error"));
  // The server recovers before the retry is pressed, so the reload can succeed. The last recorded
  // status must still be "draft": the retry keeps the chosen filter instead of going back to the
  // full list.
  rig.status.reset();
  ASSERT_TRUE(rig.press("live-error-action"));
  ASSERT_TRUE(rig.waitShown("crm-quote-q2"));
  EXPECT_EQ(rig.statuses().back(), "draft") << "the retry asks for the same key";
}

TEST(QuotesScreen, ManagersWriteANewQuote) {
  ListRig rig;
  rig.rights = {"crm.manage"};
  // More clients than the form offers: of these 250 only 200 become choices. The client picked
  // below, "c3", is among them.
  for (int i = 0; i < 250; ++i) rig.clients.push_back({{"id", "c" + std::to_string(i)}, {"name", "Client"}});
  rig.open<app::QuotesScreen>();
  ASSERT_TRUE(rig.press("crm-add-quote"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.findAs<app::FleetFormSheet>("fleet-form-sheet") != nullptr; }));
  auto* form = rig.findAs<app::FleetFormSheet>("fleet-form-sheet");
  EXPECT_EQ(form->input("customerId")->field().choices.size(), 200u);
  EXPECT_TRUE(form->input("customerId")->field().required);
  rig.findAs<fw::ui::Dropdown>("ff-customerId")->setSelected("c3");
  form->input("notes")->setText(" Urgent ");
  form->submit();
  ASSERT_TRUE(rig.waitFor([&] { return !rig.posted.empty(); }));
  // The whole body is compared, so a field left blank must not be sent at all. The note " Urgent "
  // arrives without its outer spaces.
  EXPECT_EQ(rig.posted[0], (json{{"customerId", "c3"}, {"notes", "Urgent"}}));
  // With no clients to choose from, a required client would make the form impossible to submit.
  // The client is the first field in the list.
  const auto none = app::crmNewQuoteFields({}, "en");
  EXPECT_FALSE(none[0].required) << "without clients the client is optional";
}

TEST(PipelineScreen, ColumnsBlankSearchAndLocks) {
  {
    ListRig rig;
    // The won deal comes first in the answer, yet the prospect column must stand first on the
    // board. Both deals are new business, which leaves the expansion track empty.
    rig.deals = json::array({{{"id", "w1"}, {"stage", "won"}, {"dealType", "new_business"}},
                             {{"id", "p1"}, {"stage", "prospect"}, {"dealType", "new_business"}}});
    auto& screen = rig.open<app::PipelineScreen>();
    ASSERT_TRUE(rig.waitShown("crm-stage-won"));
    std::vector<std::string> stages;
    // Reads the columns as siblings of a known one, in child order. Exactly two are expected, so a
    // stage without deals gets no column.
    for (Gtk::Widget* child : rig.findAs<Gtk::Box>("crm-stage-won")->get_parent()->get_children())
      if (child->get_name().rfind("crm-stage-", 0) == 0) stages.push_back(child->get_name());
    EXPECT_EQ(stages, (std::vector<std::string>{"crm-stage-prospect", "crm-stage-won"}));
    // Three spaces count as no search: the clear button stays hidden and the deal p1 remains on
    // the board.
    screen.searchField().set_text("   ");
    ui_test::pumpPending();
    EXPECT_EQ(screen.searchField().get_icon_name(Gtk::ENTRY_ICON_SECONDARY), "") << "no clear button for blanks";
    EXPECT_TRUE(rig.shows("crm-deal-card-p1"));
    ASSERT_TRUE(rig.press("crm-track-expansion"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No deal yet"; })) << rig.emptyText();
  }
  {
    ListRig rig;
    rig.rights = {};
    rig.open<app::PipelineScreen>();
    ASSERT_TRUE(rig.waitShown("role-locked"));
    // A missing right stops the screen before any request and hides the search field too, unlike
    // the refusal by the server tested below.
    EXPECT_EQ(rig.dealRequests(), 0);
    EXPECT_FALSE(rig.shows("crm-deal-search"));
  }
  ListRig rig;
  rig.status = 403;
  rig.open<app::PipelineScreen>();
  ASSERT_TRUE(rig.waitShown("role-locked"));
  EXPECT_TRUE(rig.shows("crm-deal-search")) << "a refusal locks the body under the search field";
}

}  // namespace

}  // namespace quotes
