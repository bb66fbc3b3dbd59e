// The customers and mixes catalogue under Xvfb against a loopback server: what each set
// of rights shows, the retired mixes behind the switch, the mix titles, a write that
// fails and still refreshes, the follow-up tab, and a retire queued in the offline store.
#include <gtest/gtest.h>
#include <router/router.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>

#include <nlohmann/json.hpp>

#include "app/concrete/concrete_member.h"
#include "app/data/shared_data_rig.h"
#include "app/support/label_pages.h"
#include "components/fleet_row_card.h"
#include "features/concrete/concrete_catalogue_screen.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

using namespace shared_data;

namespace {

// One mix for each title rule: code equal to name, code different from name, and no code at all.
// Only m1 has a strength class, so only its card is expected to have a detail line.
constexpr const char* kMixes = R"({"mixes": [{"id": "m1", "name": "B350", "code": "B350", "strengthClass": "C25/30"},
  {"id": "m2", "name": "Béton fin", "code": "BF"}, {"id": "m3", "name": "Sans code"}]})";
// Leaves out m2 and m3 as well as adding m4, so the list of ids shows plainly which of the two
// replies is on screen.
constexpr const char* kAllMixes = R"({"mixes": [{"id": "m1", "name": "B350", "code": "B350"},
  {"id": "m4", "name": "Ancien", "isActive": false}]})";

// Holds the loopback server, the router and the screen for one test. The constructor sets up the
// common replies; a test adds its own replies next, then calls open(), and only then uses the tabs
// or cards.
class CatalogueRig : public ui_test::PageWindow {
 public:
  explicit CatalogueRig(std::vector<std::string> permissions, bool store = false, std::string language = "en") {
    // With a store the rig is also offline, so what the screen shows and writes has to go through
    // the store. Without one the lists come from the loopback server.
    if (store) {
      rig.goOffline();
      rig.withStore();
    } else {
      rig.withoutStore();
    }
    joinConcreteOrg(rig, std::move(permissions), std::move(language));
    rig.server.on("GET", "/api/v1/customers",
                  LoopbackReply::json(200, R"({"customers": [{"id": "c1", "name": "ACME", "phone": "0555",
                                               "address": "Rue 1"}, {"id": "c2", "name": "Zed"}]})"));
    rig.server.on("GET", "/api/v1/concrete-mixes", [](const RecordedRequest& request) {
      // The reply depends on the query, so a retired mix can appear only if the screen really
      // asked for inactive ones.
      const bool all = request.rawQuery.find("includeInactive=true") != std::string::npos;
      return LoopbackReply::json(200, all ? kAllMixes : kMixes);
    });
    router = std::make_unique<fw::Router>(apptest::labelPages({"/more/plan"}, "/more/plan"));
  }
  // Closes the dialogs first, then lets detached tasks run out, then closes the window. The rig
  // and router are members and are destroyed after this body, so tasks that finish here still find
  // them.
  ~CatalogueRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 0; });
    close();
  }

  // Must run before selectTab() or any use of screen, which is null until then.
  app::ConcreteCatalogueScreen& open() {
    screen = Gtk::make_managed<app::ConcreteCatalogueScreen>(rig.container(), *router);
    return show(*screen, 900, 1200);
  }
  void selectTab(int index) {
    // Pending events are handled before returning, so a caller can check the new tab straight
    // away.
    screen->tabs().setSelected(index);
    ui_test::pumpPending();
  }
  // The cards shown on the tab in view whose name starts with `prefix`, by id.
  std::vector<std::string> cards(const std::string& prefix) {
    std::vector<std::string> ids;
    // Walks the widget tree depth first, so ids come out in the order the containers list their
    // children. It is a std::function because the lambda has to call itself.
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      const std::string name = w.get_name();
      // The mapped check leaves out cards on tabs that are not in view. With the prefix
      // "mix-card-", the name "mix-card-m1" gives "m1".
      if (dynamic_cast<app::FleetRowCard*>(&w) && name.rfind(prefix, 0) == 0 && w.get_mapped())
        ids.push_back(name.substr(prefix.size()));
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* child : c->get_children()) walk(*child);
    };
    walk(host);
    return ids;
  }
  // Dereferences the lookup without a check, so callers first wait until the card is there.
  app::FleetRowCard& card(const std::string& name) { return *findAs<app::FleetRowCard>(name); }
  std::string confirmAnd(const std::string& button) {
    // An empty title makes the caller's comparison fail when the dialog never appears.
    if (!waitShown("fleet-confirm")) return "";
    // The title is read before the press, since the press may close the dialog and take its label
    // away.
    const std::string title = findAs<Gtk::Label>("fleet-confirm-title")->get_text();
    press(button);
    return title;
  }

  DataRig rig;
  std::unique_ptr<fw::Router> router;
  app::ConcreteCatalogueScreen* screen = nullptr;
};

}  // namespace

TEST(ConcreteCatalogue, EachSetOfRightsShowsItsLists) {
  struct Case {
    const char* name;
    std::vector<std::string> permissions;
    bool lists;
    bool deletes;
    bool mixAdd;
    bool retires;
    bool followUp;
  };
  // Reading the lists needs a planning right: plant.manage adds the mix button only next to
  // planning.read and opens nothing alone. Deleting and retiring come with planning.manage, and
  // the follow-up list needs crm.manage as well.
  for (const Case& c : std::vector<Case>{
           {"planning.read only", {"planning.read"}, true, false, false, false, false},
           {"with plant.manage", {"planning.read", "plant.manage"}, true, false, true, false, false},
           {"plant.manage alone", {"plant.manage"}, false, false, false, false, false},
           {"planning.manage with crm.manage", {"planning.manage", "crm.manage"}, true, true, true, true, true},
           {"planning.manage without crm.manage", {"planning.manage"}, true, true, true, true, false}}) {
    SCOPED_TRACE(c.name);
    CatalogueRig rig(c.permissions);
    rig.rig.server.on("GET", "/api/v1/customers/missing-information",
                      LoopbackReply::json(200, R"({"customers": [{"name": "ACME", "missing": ["phone", "NIF"]}]})"));
    rig.open();
    // The tab itself is shown for every set of rights; only its content is locked.
    EXPECT_TRUE(rig.shows("catalogue-tab-followup"));
    if (!c.lists) {
      for (int tab = 0; tab < 3; ++tab) {
        rig.selectTab(tab);
        EXPECT_TRUE(rig.shows("role-locked")) << tab;
      }
      // Locked tabs must not merely hide data but never ask for it, even after each one was
      // selected.
      EXPECT_TRUE(rig.rig.server.requests().empty());
      continue;
    }
    // Waits for the rows first, because a delete button missing from a list still loading would
    // prove nothing.
    ASSERT_TRUE(rig.waitFor([&] { return rig.cards("customer-card-").size() == 2; }));
    EXPECT_EQ(rig.shows("customer-delete-c1"), c.deletes);
    rig.selectTab(1);
    ASSERT_TRUE(rig.waitFor([&] { return rig.cards("mix-card-").size() == 3; }));
    EXPECT_EQ(rig.shows("catalogue-mix-add"), c.mixAdd);
    EXPECT_EQ(rig.shows("mix-retire-m1"), c.retires);
    rig.selectTab(2);
    if (c.followUp) {
      ASSERT_TRUE(rig.waitShown("followup-card-0"));
      EXPECT_FALSE(rig.shows("role-locked"));
    } else {
      EXPECT_TRUE(rig.shows("role-locked"));
      // The reply is registered for this case too, so a count of zero means that the locked tab
      // did not send the request.
      EXPECT_EQ(rig.rig.server.countOf("GET", "/api/v1/customers/missing-information"), 0u);
    }
  }
}

// Inside Arabic a phone number keeps its digits and its leading "+" in reading order only
// when it is isolated left to right; the address is left as it is.
TEST(ConcreteCatalogue, ACustomersPhoneReadsLeftToRightInEveryLanguage) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    CatalogueRig rig({"planning.read"}, false, language);
    rig.open();
    ASSERT_TRUE(rig.waitFor([&] { return rig.cards("customer-card-").size() == 2; }));
    const std::vector<Gtk::Label*> lines = rig.card("customer-card-c1").detailLabels();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(std::string(lines[0]->get_text()), "\u20660555\u2069");
    EXPECT_EQ(std::string(lines[1]->get_text()), "Rue 1");
  }
}

TEST(ConcreteCatalogue, RetiredMixesShowOnlyWithTheSwitchAndTitlesFollowTheCode) {
  CatalogueRig rig({"planning.manage"});
  rig.open();
  rig.selectTab(1);
  // Compares the whole list, so order and completeness are checked together.
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards("mix-card-") == std::vector<std::string>{"m1", "m2", "m3"}; }));
  EXPECT_EQ(rig.card("mix-card-m1").titleLabel().get_text(), "B350");
  EXPECT_EQ(rig.card("mix-card-m2").titleLabel().get_text(), "BF · Béton fin");
  EXPECT_EQ(rig.card("mix-card-m3").titleLabel().get_text(), "Sans code");
  EXPECT_EQ(rig.card("mix-card-m1").detailLabels().at(0)->get_text(), "C25/30");
  EXPECT_TRUE(rig.card("mix-card-m3").detailLabels().empty());
  // An active mix has no badge at all, rather than an empty one.
  EXPECT_EQ(rig.card("mix-card-m1").badge(), nullptr);

  rig.screen->showRetired().setActive(true);
  // Waiting for the exact new list also shows that m2 and m3 left, so the second reply replaced
  // the first instead of adding to it.
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards("mix-card-") == std::vector<std::string>{"m1", "m4"}; }));
  ASSERT_NE(rig.card("mix-card-m4").badge(), nullptr);
  EXPECT_EQ(rig.card("mix-card-m4").badge()->get_text(), "Retired");
  EXPECT_TRUE(rig.shows("mix-reactivate-m4"));
  // A mix offers either retire or reactivate according to its state, never both on m4.
  EXPECT_FALSE(rig.shows("mix-retire-m4"));
  EXPECT_TRUE(rig.shows("mix-retire-m1"));
}

TEST(ConcreteCatalogue, AFailedRetireSaysSoAndStillRefreshesWhileACancelSendsNothing) {
  CatalogueRig rig({"planning.manage"});
  rig.rig.server.on("DELETE", "/api/v1/concrete-mixes/m1", LoopbackReply::json(500, R"({"message": "down"})"));
  rig.rig.server.on("PATCH", "/api/v1/concrete-mixes/m4",
                    LoopbackReply::json(200, R"({"mix": {"id": "m4", "name": "Ancien"}})"));
  rig.rig.server.on("DELETE", "/api/v1/customers/c2", LoopbackReply::json(204, ""));
  rig.open();
  ASSERT_TRUE(rig.waitShown("customer-delete-c2"));
  // Loads are counted from here, so the refresh after the delete stands out from the first load.
  const std::size_t customerLoads = rig.rig.server.countOf("GET", "/api/v1/customers");
  ASSERT_TRUE(rig.press("customer-delete-c2"));
  EXPECT_EQ(rig.confirmAnd("cancel"), "Delete this customer?");
  // Gives a request wrongly sent on cancel the chance to go out before the count is checked.
  ui_test::pumpPending();
  EXPECT_EQ(rig.rig.server.countOf("DELETE", "/api/v1/customers/c2"), 0u);
  ASSERT_TRUE(rig.press("customer-delete-c2"));
  EXPECT_EQ(rig.confirmAnd("confirm"), "Delete this customer?");
  // Exactly one more load is expected after both dialogs, so the cancelled one must not have
  // refreshed the list either.
  ASSERT_TRUE(rig.waitFor([&] { return rig.rig.server.countOf("GET", "/api/v1/customers") == customerLoads + 1; }));
  EXPECT_EQ(rig.rig.server.countOf("DELETE", "/api/v1/customers/c2"), 1u);
  EXPECT_EQ(rig.host.snackBars().text(), "Deleted.");

  rig.selectTab(1);
  ASSERT_TRUE(rig.waitShown("mix-retire-m1"));
  const std::size_t mixLoads = rig.rig.server.countOf("GET", "/api/v1/concrete-mixes");
  ASSERT_TRUE(rig.press("mix-retire-m1"));
  EXPECT_EQ(rig.confirmAnd("confirm"), "Retire this mix?");
  // The DELETE is answered with 500, yet the list must be fetched again.
  ASSERT_TRUE(rig.waitFor([&] { return rig.rig.server.countOf("GET", "/api/v1/concrete-mixes") > mixLoads; }));
  EXPECT_EQ(rig.rig.server.countOf("DELETE", "/api/v1/concrete-mixes/m1"), 1u);
  EXPECT_EQ(rig.host.snackBars().text(), "Could not save.");

  rig.screen->showRetired().setActive(true);
  ASSERT_TRUE(rig.waitShown("mix-reactivate-m4"));
  // Counted only once the switched list is on screen, so the load caused by the switch is not
  // taken for the refresh.
  const std::size_t allLoads = rig.rig.server.countOf("GET", "/api/v1/concrete-mixes");
  // No confirmation is awaited here: reactivating writes at once, unlike retiring or deleting.
  ASSERT_TRUE(rig.press("mix-reactivate-m4"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.rig.server.countOf("GET", "/api/v1/concrete-mixes") > allLoads; }));
  const auto patched = rig.rig.requestsTo("PATCH", "/api/v1/concrete-mixes/m4");
  ASSERT_EQ(patched.size(), 1u);
  // Comparing parsed JSON ignores spacing but still fails on any extra field in the body.
  EXPECT_EQ(Json::parse(patched[0].body), Json::parse(R"({"isActive": true})"));
  EXPECT_EQ(rig.host.snackBars().text(), "Mix reactivated.");
}

TEST(ConcreteCatalogue, TheFollowUpTabListsIncompleteProfiles) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::vector<std::pair<std::string, std::vector<std::string>>> cards;  // title, detail lines
    const char* shown;
  };
  // Malformed rows are shown as far as they can be read. A number becomes text, so 7 joins as
  // "phone · 7" and the name 12 as "12"; a missing name becomes "Client"; a "missing" that is no
  // array gives no detail line. The bare string is skipped, so four entries make three cards. A
  // "customers" that is not a list counts as empty.
  const std::vector<Case> cases = {
      {"rows",
       LoopbackReply::json(200, R"({"customers": [{"name": "ACME", "missing": ["phone", 7]}, {"missing": "phone"},
                                   {"name": 12, "missing": []}, "not a row"]})"),
       {{"ACME", {"phone · 7"}}, {"Client", {}}, {"12", {}}},
       "followup-card-0"},
      {"none", LoopbackReply::json(200, R"({"customers": []})"), {}, "followup-empty"},
      {"no list", LoopbackReply::json(200, R"({"customers": {}})"), {}, "followup-empty"},
      {"a failure", LoopbackReply::json(500, R"({})"), {}, "followup-retry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogueRig rig({"planning.read", "crm.manage"});
    rig.rig.server.on("GET", "/api/v1/customers/missing-information", c.reply);
    rig.open();
    rig.selectTab(2);
    ASSERT_TRUE(rig.waitShown(c.shown));
    const auto sent = rig.rig.requestsTo("GET", "/api/v1/customers/missing-information");
    // One request exactly, so neither opening the screen nor selecting the tab may load the list
    // twice.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rawQuery, "orgId=org-1&limit=200");
    // Also checks that the empty and failed cases show no cards, since their expected list is
    // empty.
    ASSERT_EQ(rig.cards("followup-card-").size(), c.cards.size());
    for (std::size_t i = 0; i < c.cards.size(); ++i) {
      app::FleetRowCard& card = rig.card("followup-card-" + std::to_string(i));
      EXPECT_EQ(card.titleLabel().get_text(), c.cards[i].first);
      ASSERT_NE(card.badge(), nullptr);
      EXPECT_EQ(card.badge()->get_text(), "Missing information");
      std::vector<std::string> lines;
      for (Gtk::Label* line : card.detailLabels()) lines.push_back(line->get_text());
      EXPECT_EQ(lines, c.cards[i].second);
    }
    if (std::string(c.shown) == "followup-empty") {
      EXPECT_EQ(rig.findAs<Gtk::Label>("followup-empty")->get_text(), "All client profiles are complete.");
    }
    if (std::string(c.shown) == "followup-retry") {
      EXPECT_EQ(rig.findAs<Gtk::Button>("followup-retry")->get_label(),
                "Could not load client follow-up. Tap to retry.");
      // The reply is still the failure, so the retry is judged by the second request and not by
      // rows appearing.
      ASSERT_TRUE(rig.press("followup-retry"));
      EXPECT_TRUE(
          rig.waitFor([&] { return rig.rig.server.countOf("GET", "/api/v1/customers/missing-information") == 2u; }));
    }
  }
}

TEST(ConcreteCatalogue, WithTheStoreOpenARetireIsQueuedAndSucceedsAtOnce) {
  CatalogueRig rig({"planning.manage"}, true);
  // The collection is marked ready and given its row before the screen opens, so m1 can be listed
  // while offline.
  rig.rig.markReady("concreteMixes");
  rig.rig.putServerRow("concreteMixes", Json{{"id", "m1"}, {"code", "B25"}, {"name", "Béton"}});
  rig.open();
  rig.selectTab(1);
  ASSERT_TRUE(rig.waitShown("mix-retire-m1"));
  ASSERT_TRUE(rig.press("mix-retire-m1"));
  EXPECT_EQ(rig.confirmAnd("confirm"), "Retire this mix?");
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().showing(); }));
  EXPECT_EQ(rig.host.snackBars().text(), "Mix retired.");
  // The success message came with the write still waiting in the outbox, so it does not depend on
  // a server reply.
  EXPECT_EQ(rig.rig.outboxCount(), 1);
  // The retired mix leaves the list through the local change alone.
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards("mix-card-").empty(); }));
}
