// The more tab under Xvfb: which sections, tiles and rows each set of rights sees, the
// badges and the pending people, the profile card, and what a tap opens.
#include <gtest/gtest.h>

#include <set>

#include "app/more/more_rig.h"
#include "features/more/action_grid.h"
#include "data/crm/crm_providers.h"
#include "data/documents/papers_to_renew.h"
#include "features/more/more_screen.h"

namespace {

using moretest::LoopbackReply;
using moretest::member;
using moretest::MoreRig;

// Walks the widget tree depth first from the window's host and returns what follows the prefix in
// the name of each mapped widget. With the prefix "more-tile-", a widget named
// "more-tile-/vehicles" gives "/vehicles". Nothing is sorted and repeated names are kept, so a
// test that compares the result with a list checks the order and the number of widgets as well as
// their presence.
std::vector<std::string> shownWithPrefix(ui_test::PageWindow& window, const std::string& prefix) {
  std::vector<std::string> names;
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
    // With a start position of 0, rfind can only match at the beginning of the name, so this tests
    // for a prefix and not for the text anywhere in it.
    const std::string name = widget.get_name();
    if (name.rfind(prefix, 0) == 0 && widget.get_mapped()) names.push_back(name.substr(prefix.size()));
    // Children are visited whether or not the parent matched or is mapped, so a named widget
    // nested in another named one is still found.
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
      for (auto* child : container->get_children()) walk(*child);
  };
  walk(window.host);
  return names;
}

struct ScreenRig : MoreRig {
  using MoreRig::MoreRig;
  // Answers a test needs from the server are registered before this call, as the screen is created
  // here. The sign-out button serves as the sign that the screen is up. The check is an EXPECT
  // because gtest's ASSERT macros return without a value and do not compile in a method that
  // returns a reference.
  app::MoreScreen& open() {
    auto& screen = show(*Gtk::make_managed<app::MoreScreen>(container(), *router));
    EXPECT_TRUE(waitShown("more-logout"));
    pumpPending();
    return screen;
  }
  std::vector<std::string> tiles() { return shownWithPrefix(*this, "more-tile-"); }
  std::vector<std::string> sections() { return shownWithPrefix(*this, "more-section-title-"); }
  std::vector<std::string> rows() { return shownWithPrefix(*this, "more-row-"); }
  // The namespace has to be spelled out in the body: a bare pumpPending() would find this member
  // first and call itself without end.
  static void pumpPending() { ui_test::pumpPending(); }
};

// Compares the complete lists, so a tile that appears without its right fails a case just as a
// missing one does. A section title is expected only where one of its tiles is: the driver has
// neither, yet still gets rows.
TEST(MoreScreen, EachSetOfRightsSeesItsTilesAndOnlyTheirSections) {
  struct Case {
    const char* name;
    std::vector<std::string> permissions;
    std::string role;
    std::vector<std::string> sections;
    std::vector<std::string> tiles;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"a fleet reader",
       {"vehicles.read"},
       "manager",
       {"moreFleetOps"},
       {"/vehicles"},
       {"/more/notif-settings", "/more/settings"}},
      {"a dispatcher",
       {"vehicles.read", "drivers.read", "alerts.read", "planning.read", "missions.read", "sites.read",
        "gps.history.read", "maintenance.read"},
       "manager",
       {"moreFleetOps", "morePlanningSection"},
       {"/vehicles", "/more/drivers", "/more/bases", "/more/documents", "/more/papers/renew", "/more/alerts",
        "/more/plan", "/production", "/missions", "/more/sites", "/production/stats"},
       {"/trips/playback", "/trips", "/more/notif-settings", "/more/settings"}},
      {"an administrator of people",
       {"users.manage", "roles.read"},
       "admin",
       {"moreAdminSection"},
       {"/more/new-people", "/more/users", "/more/roles", "/more/papers"},
       {"/more/notif-settings", "/more/settings"}},
      {"a buyer and a seller",
       {"purchasing.read", "crm.read"},
       "manager",
       {"supDirSectionTitle", "crmSectionTitle"},
       {"/supply", "/supply/dashboard", "/supply/directory", "/supply/quotes", "/supply/orders", "/supply/receipts",
        "/supply/invoices", "/more/clients", "/more/inbox", "/more/leads", "/more/pipeline", "/more/quotes",
        "/more/follow-ups"},
       {"/more/notif-settings", "/more/settings"}},
      {"an installer with reports",
       {"gps.devices.manage", "reports.export"},
       "installer",
       {"moreFleetOps"},
       {"/more/rendement", "/more/infractions", "/more/devices", "/more/installations"},
       {"/more/installations/new", "/more/reports", "/more/notif-settings", "/more/settings"}},
      {"a driver member with nothing else",
       {"gps.driver.report"},
       "driver",
       {},
       {},
       {"/more/driver", "/more/notif-settings", "/more/settings"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps the rights and the screen of one case out of the next.
    ScreenRig rig({member(c.permissions, "o1", c.role)});
    rig.open();
    EXPECT_EQ(rig.sections(), c.sections);
    EXPECT_EQ(rig.tiles(), c.tiles);
    EXPECT_EQ(rig.rows(), c.rows) << "one membership has no organisation choice";
    // The two settings rows are in every case, so a third row is what makes the tools block
    // appear: the fleet reader has 2 rows and no block, the driver has 3 and sees it.
    EXPECT_EQ(rig.shows("more-tools"), c.rows.size() > 2);
  }
}

// The right is the fleet reader's from the cases above, so the second membership alone accounts
// for the extra row, which comes first.
TEST(MoreScreen, TwoMembershipsOfferTheOrganisationChoice) {
  ScreenRig rig({member({"vehicles.read"}, "o1"), member({"vehicles.read"}, "o2")});
  rig.open();
  // The parentheses around the vector are needed: the preprocessor would otherwise split the
  // macro's arguments at the commas inside the braces.
  EXPECT_EQ(rig.rows(), (std::vector<std::string>{"/orgs", "/more/notif-settings", "/more/settings"}));
  EXPECT_EQ(rig.text("more-text-/orgs"), "Organization");
}

// The number of pending people is part of the tile's accessible name and not a badge: 2 gives "New
// people (2)", while 0 leaves the plain label.
TEST(MoreScreen, PendingPeopleGoIntoTheLabelFromOne) {
  for (int pending : {0, 2}) {
    SCOPED_TRACE(pending);
    ScreenRig rig({member({"users.manage"})});
    rig.h.server.on("GET", "/api/v1/admin/access-requests",
                    LoopbackReply::json(200, R"({"requests":[],"pendingCount":)" + std::to_string(pending) + "}"));
    rig.open();
    const std::string expected = pending ? "New people (2)" : "New people";
    // The answer can arrive after the screen is shown, so the name is polled, and the tile is
    // looked up again on each try.
    EXPECT_TRUE(rig.waitFor([&] {
      auto* tile = rig.findAs<Gtk::Button>("more-tile-/more/new-people");
      return tile && tile->get_accessible()->get_name() == expected;
    })) << rig.findAs<Gtk::Button>("more-tile-/more/new-people")->get_accessible()->get_name();
    EXPECT_EQ(rig.find("more-badge-/more/new-people"), nullptr) << "no pill";
  }
}

// One total feeds two badges. The list in the answer is empty while the total is 4, so the badge
// must come from the total and not from the length of the list.
TEST(MoreScreen, TheOpenFollowUpsCountBesideClientsAndCallBacks) {
  ScreenRig rig({member({"crm.read"})});
  rig.h.server.on("GET", "/api/v1/crm/activities", LoopbackReply::json(200, R"({"activities":[],"total":4})"));
  rig.open();
  ASSERT_TRUE(rig.waitShown("more-badge-/more/follow-ups"));
  EXPECT_EQ(rig.text("more-badge-/more/follow-ups"), "4");
  EXPECT_EQ(rig.text("more-badge-/more/clients"), "4");
  EXPECT_EQ(rig.find("more-badge-/more/leads"), nullptr);
}

TEST(MoreScreen, NoFollowUpsCountWhileItFails) {
  ScreenRig rig({member({"crm.read"})});
  rig.h.server.on("GET", "/api/v1/crm/activities", LoopbackReply::json(500, R"({"error":"down"})"));
  rig.open();
  ASSERT_TRUE(rig.waitShown("more-tile-/more/follow-ups"));
  // Waits until the provider holds the error. Without this the missing badges would prove nothing,
  // as they are also missing before an answer comes.
  ASSERT_TRUE(rig.waitFor([&] { return rig.container().read(app::crmOpenFollowUpsProvider).hasError(); }));
  // Lets the widgets react to the error before their badges are looked for.
  ui_test::pumpPending();
  EXPECT_EQ(rig.find("more-badge-/more/follow-ups"), nullptr);
  EXPECT_EQ(rig.find("more-badge-/more/clients"), nullptr);
}

// Tests the grid alone, without the screen or a server: the two actions differ in their count, 3
// and 0, and only the first may get a badge.
TEST(MoreScreen, ABadgeShowsItsCountOnlyAbove0) {
  MoreRig rig;
  auto& box = rig.show(*Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0));
  const fw::ui::Color red = fw::ui::Color::rgb(0xDC3545);
  std::vector<app::more::Action> actions{{0xE194, "Papers to renew", "/more/papers/renew", red, 3, true},
                                         {0xE194, "Fleet documents", "/more/documents", red, 0, true}};
  std::vector<std::string> tapped;
  box.pack_start(*Gtk::make_managed<app::more::ActionGrid>(actions, 1.0,
                                                           [&](const std::string& route) { tapped.push_back(route); }),
                 Gtk::PACK_SHRINK);
  // The grid was packed after the box was shown, and GTK 3 widgets start hidden.
  box.show_all();
  ASSERT_TRUE(rig.waitShown("more-badge-/more/papers/renew"));
  EXPECT_EQ(rig.text("more-badge-/more/papers/renew"), "3");
  EXPECT_EQ(rig.find("more-badge-/more/documents"), nullptr);
  auto* tile = rig.findAs<Gtk::Button>("more-tile-/more/documents");
  ASSERT_NE(tile, nullptr);
  // The width is known only after layout. GTK reports 1 pixel before that, so the lower bound
  // keeps the wait from ending too early.
  ASSERT_TRUE(rig.waitFor([&] { return tile->get_allocated_width() <= 220 && tile->get_allocated_width() > 100; }))
      << tile->get_allocated_width();
  EXPECT_EQ(tile->get_allocated_height(), 96 + 28);
  tile->clicked();
  EXPECT_EQ(tapped, std::vector<std::string>{"/more/documents"});
}

// Each case falls back one step further. Without a first name the e-mail moves up to the title and
// is left out of the line below, so it never appears twice; without either, a fixed title stands
// in.
TEST(MoreScreen, TheProfileCardTellsWhoIsSignedInAndOpensTheProfile) {
  struct Case {
    const char* name;
    std::optional<std::string> first;
    std::string email;
    const char* title;
    const char* line;
  };
  for (const Case& c :
       {Case{"a name", "Sam", "sam@tolbrenn.dz", "Sam", "sam@tolbrenn.dz · Profile & security"},
        Case{"only an e-mail", std::nullopt, "sam@tolbrenn.dz", "sam@tolbrenn.dz", "Profile & security"},
        Case{"neither", std::nullopt, "", "Your account", "Profile & security"}}) {
    SCOPED_TRACE(c.name);
    app::MeData me;
    me.firstName = c.first;
    me.email = c.email;
    ScreenRig rig({member({"vehicles.read"})}, me);
    rig.open();
    EXPECT_EQ(rig.text("more-profile-name"), c.title);
    EXPECT_EQ(rig.text("more-profile-line"), c.line);
    ASSERT_TRUE(rig.press("more-profile"));
    EXPECT_EQ(rig.router->location().path(), "/more/profile");
  }
}

// The tile's name ends in its route, so the name pressed and the path expected share "/missions".
TEST(MoreScreen, ATileOpensItsRoute) {
  ScreenRig rig({member({"vehicles.read", "missions.read"})});
  rig.open();
  ASSERT_TRUE(rig.press("more-tile-/missions"));
  EXPECT_EQ(rig.router->location().path(), "/missions");
}

}  // namespace

// The papers to renew (expired and expiring) and the rotting deals show as pills on their
// tiles; none while a count fails.
TEST(MoreScreen, PapersToRenewAndRottingDealsCounts) {
  {
    ScreenRig rig({member({"maintenance.read", "crm.read"})});
    // The badge adds expired and expiring, 2 + 3 = 5. The 4 missing papers would make it 9.
    rig.h.server.on("GET", "/api/v1/papers/to-renew",
                    LoopbackReply::json(200, R"({"soonDays":30,"counts":{"expired":2,"expiring":3,"missing":4},"items":[]})"));
    // The open and stale counts differ, so a badge of 2 can only come from staleCount.
    rig.h.server.on("GET", "/api/v1/crm/opportunities",
                    LoopbackReply::json(200, R"({"opportunities":[],"totals":{"openCount":4,"staleCount":2}})"));
    rig.open();
    ASSERT_TRUE(rig.waitShown("more-badge-/more/papers/renew"));
    EXPECT_EQ(rig.text("more-badge-/more/papers/renew"), "5") << "missing papers are not counted";
    ASSERT_TRUE(rig.waitShown("more-badge-/more/pipeline"));
    EXPECT_EQ(rig.text("more-badge-/more/pipeline"), "2");
  }
  {
    ScreenRig rig({member({"maintenance.read"})});
    rig.h.server.on("GET", "/api/v1/papers/to-renew", LoopbackReply::json(500, "{}"));
    rig.open();
    ASSERT_TRUE(rig.waitShown("more-tile-/more/papers/renew"));
    // The provider is read for one organisation, here "o1". As with the follow-ups, the error must
    // have arrived before a missing badge means anything.
    ASSERT_TRUE(rig.waitFor([&] {
      return rig.container().read(app::papersToRenewProvider(std::optional<std::string>("o1"))).hasError();
    }));
    ui_test::pumpPending();
    EXPECT_EQ(rig.find("more-badge-/more/papers/renew"), nullptr);
  }
}
