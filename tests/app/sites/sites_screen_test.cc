// The sites screen under Xvfb with its sources fixed: the kit's labels, colours and
// coordinate line, the search over loaded rows, the organisation, the query applied on
// rebuild only, the pour sites in pages of 50 and the cards' badges.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <ui/find_widget.h>

#include "app/sites/sites_screen_rig.h"
#include "data/sites/site_circles.h"
#include "features/sites/site_detail_sheets.h"
#include "features/sites/site_search.h"
#include "components/site_sheet_kit.h"
#include "components/pending_badge.h"

using sitestest::SitesRig;

namespace {

app::CompanySite companySite(std::string id, std::string name, std::string type, std::string address = "") {
  app::CompanySite s;
  s.id = std::move(id);
  s.name = std::move(name);
  s.type = std::move(type);
  // A blank address stays unset instead of becoming an empty string, so the search and the cards
  // see a site without one.
  if (!address.empty()) s.address = std::move(address);
  return s;
}

app::ConstructionSite pourSite(std::string id, std::string name) {
  app::ConstructionSite s;
  s.id = std::move(id);
  s.name = std::move(name);
  return s;
}

std::vector<app::ConstructionSite> manyPourSites(int count) {
  std::vector<app::ConstructionSite> sites;
  for (int i = 1; i <= count; ++i) sites.push_back(pourSite("p" + std::to_string(i), "Chantier " + std::to_string(i)));
  return sites;
}

void typeAndSubmit(app::SitesScreen& screen, const std::string& text) {
  screen.searchField().set_text(text);
  // Activating the entry is what Enter does; setting the text alone leaves the query as it was.
  screen.searchField().activate();
}

}  // namespace

TEST(SiteSheetKit, TypeLabelsColoursAndCoordinates) {
  struct Case {
    std::string type, label;
    std::string_view kind;
  };
  // Five types have a label and a colour of their own. Others, the empty string and pour included,
  // fall back to those of other.
  for (const Case& c : std::vector<Case>{{"concrete_plant", "Concrete plant", "concrete_plant"},
                                         {"depot", "Depot", "depot"},
                                         {"garage", "Garage", "garage"},
                                         {"office", "Office", "office"},
                                         {"other", "Other", "other"},
                                         {"pour", "Other", "other"},
                                         {"", "Other", "other"},
                                         {"plant_x", "Other", "other"}}) {
    EXPECT_EQ(app::siteTypeLabel(c.type, "en"), c.label) << c.type;
    EXPECT_EQ(app::siteTypeColor(c.type), app::siteKindColor(c.kind)) << c.type;
  }
  // pour has a colour as a kind of site but not as a type, so the two lookups must differ here.
  EXPECT_NE(app::siteTypeColor("pour"), app::siteKindColor("pour"));
  EXPECT_EQ(app::siteTypeLabel("depot", "fr"), "Dépôt");

  struct Coords {
    std::optional<double> lat, lng;
    std::optional<std::string> line;
  };
  // A line needs both numbers. Five decimals are kept with rounding, so -179.999999 becomes
  // -180.00000, and 0, 0 counts as a real position and not as a missing one.
  for (const Coords& c : std::vector<Coords>{{36.7, std::nullopt, std::nullopt},
                                             {std::nullopt, 3.05, std::nullopt},
                                             {36.7, 3.05, "36.70000, 3.05000"},
                                             {-0.123456, -179.999999, "-0.12346, -180.00000"},
                                             {0.0, 0.0, "0.00000, 0.00000"}})
    EXPECT_EQ(app::siteCoordsLine(c.lat, c.lng), c.line);
}

TEST(SiteSearch, MatchesTheSearchedFieldsOnly) {
  auto plant = companySite("c1", "Centrale Est", "concrete_plant", "Rue du Port");
  auto depot = companySite("c2", "Parc Nord", "depot");
  auto named = companySite("c3", "Dépôt Sud", "garage");
  auto pour = pourSite("p1", "Villa");
  pour.reference = "REF-77";
  pour.contactName = "Samir";
  pour.address = "Oran";
  pour.notes = "samir notes";
  struct Case {
    std::string text;
    bool plant, depot, named, pour;
  };
  // depot finds Parc Nord through its stored type and not Dépôt Sud, since accents are not folded;
  // Dépôt finds the name alone, since the French label of the type is not searched. Blanks around
  // the text and case do not matter, accented capitals included. plant matches inside
  // concrete_plant. notes finds nothing although the pour site's notes hold the word, so that
  // field stays out of the search.
  for (const Case& c : std::vector<Case>{{"", true, true, true, true},
                                         {"depot", false, true, false, false},
                                         {"Dépôt", false, false, true, false},
                                         {"  DÉPÔT ", false, false, true, false},
                                         {"port", true, false, false, false},
                                         {"ref-77", false, false, false, true},
                                         {"SAMIR", false, false, false, true},
                                         {"oran", false, false, false, true},
                                         {"notes", false, false, false, false},
                                         {"plant", true, false, false, false}}) {
    const std::string q = app::siteQuery(c.text);
    EXPECT_EQ(app::companySiteMatches(plant, q), c.plant) << c.text;
    EXPECT_EQ(app::companySiteMatches(depot, q), c.depot) << c.text;
    EXPECT_EQ(app::companySiteMatches(named, q), c.named) << c.text;
    EXPECT_EQ(app::constructionSiteMatches(pour, q), c.pour) << c.text;
  }
}

TEST(SitesScreen, WithoutAnOrganisationSaysSoAndLoadsNothing) {
  SitesRig rig(std::nullopt);
  // The right and a company site are set up on purpose: neither the button nor a load may appear
  // when there is no organisation.
  rig.rights = {"sites.manage"};
  rig.company = {companySite("c1", "Centrale", "concrete_plant")};
  rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No organizations found for this account."; }))
      << rig.emptyText();
  EXPECT_TRUE(rig.shows("sites-search"));
  EXPECT_TRUE(rig.cards().empty());
  EXPECT_EQ(rig.companyLoads, 0);
  EXPECT_FALSE(rig.shows("sites-add"));
}

TEST(SitesScreen, TheQueryAppliesOnSubmitClearAndTabChangeOnly) {
  SitesRig rig;
  rig.company = {companySite("c1", "Centrale Est", "concrete_plant"), companySite("c2", "Parc Nord", "depot"),
                 companySite("c3", "Dépôt Sud", "garage")};
  rig.pour = {pourSite("p1", "Villa Dépôt"), pourSite("p2", "Ecole")};
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards().size() == 3; }));

  typeAndSubmit(screen, "depot");
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards() == std::vector<std::string>{"c2"}; }));
  typeAndSubmit(screen, "Dépôt");
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards() == std::vector<std::string>{"c3"}; }));

  // Typed without Enter: nothing changes until the tab changes.
  screen.searchField().set_text("zzz");
  // Nothing should change, so there is no state to wait for; pending events are run and the old
  // result must still stand.
  ui_test::pumpPending();
  EXPECT_EQ(rig.cards(), std::vector<std::string>{"c3"});
  screen.tabs().setSelected(1);
  ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No site matches this search."; })) << rig.emptyText();
  screen.searchField().set_text("dépôt");
  // Leaving the tab and coming back gives two tab changes, and the text is applied without Enter.
  // The pour site Villa Dépôt is left.
  screen.tabs().setSelected(0);
  screen.tabs().setSelected(1);
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards() == std::vector<std::string>{"p1"}; }));

  typeAndSubmit(screen, "");
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards().size() == 2; }));
}

TEST(SitesScreen, EmptyListsNameTheirTab) {
  SitesRig rig;
  auto& screen = rig.open();
  // The rig's lists are empty by default and no query is set, so the message is that of an empty
  // list and not of a search without matches.
  ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No plants or depots yet."; })) << rig.emptyText();
  screen.tabs().setSelected(1);
  ASSERT_TRUE(rig.waitFor([&] { return rig.emptyText() == "No pour sites yet."; })) << rig.emptyText();
}

TEST(SitesScreen, PourSitesComeFiftyAPageAndRefreshGoesBackToTheFirst) {
  SitesRig rig;
  rig.pour = manyPourSites(120);
  auto& screen = rig.open();
  screen.tabs().setSelected(1);
  // 120 sites give pages of 50, 50 and 20, and the counts add up since loaded pages stay on
  // screen.
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards().size() == 50; })) << rig.cards().size();
  ASSERT_TRUE(rig.press("load-more"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards().size() == 100; })) << rig.cards().size();
  ASSERT_TRUE(rig.press("load-more"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards().size() == 120; })) << rig.cards().size();
  // The row is gone from the widget tree, not merely hidden: 120 sites leave no further page.
  EXPECT_EQ(rig.find("load-more-row"), nullptr);

  const int loadsBefore = rig.pageLoads;
  bool refreshed = false;
  // The pointers are passed as parameters, not captured. Parameters are copied into the coroutine
  // frame, while captures live in the lambda object, which is gone once this statement ends even
  // if the task is still waiting.
  fw::spawn(
      [](app::SitesScreen* s, bool* done) -> fw::Task<void> {
        fw::Task<void> refresh = app::SitesScreen::refreshPour(s);
        co_await std::move(refresh);
        *done = true;
      }(&screen, &refreshed),
      "test: ");
  ASSERT_TRUE(rig.waitFor([&] { return refreshed; }));
  // Back on the first page, 70 sites are unloaded again, so the load-more row has to return.
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards().size() == 50; })) << rig.cards().size();
  EXPECT_EQ(screen.pourPages(), 1);
  EXPECT_GT(rig.pageLoads, loadsBefore);
  EXPECT_TRUE(rig.shows("load-more"));
}

TEST(SitesScreen, AQueryMatchingNoLoadedRowShowsOnlyTheLoadMoreRow) {
  SitesRig rig;
  rig.pour = manyPourSites(60);
  // Index 55 is p56, a row of the second page, so the first 50 rows hold no match.
  rig.pour[55].name = "Hôpital";
  auto& screen = rig.open();
  screen.tabs().setSelected(1);
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards().size() == 50; }));
  typeAndSubmit(screen, "hôpital");
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards().empty() && rig.shows("load-more"); }));
  // No empty message while a page is left, because a match may still come with it.
  EXPECT_EQ(rig.emptyText(), "");
  ASSERT_TRUE(rig.press("load-more"));
  // The query still applies to rows loaded later, without a new submit.
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards() == std::vector<std::string>{"p56"}; }));
  EXPECT_EQ(rig.find("load-more-row"), nullptr);
}

TEST(SitesScreen, CardsShowTheirLinesAndBadges) {
  SitesRig rig;
  // An empty name shows as a dash, and the status inactive shows as Archived.
  auto archived = companySite("c1", "", "depot", "Zone industrielle");
  archived.status = "inactive";
  archived.hasGeofence = true;
  archived.vehicleCount = 4;
  rig.company = {archived};
  auto offline = pourSite("p1", "Villa");
  offline.status = "done";
  offline.missionCount = 3;
  rig.pour = {offline};
  rig.pendingPour = {"p1"};
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards() == std::vector<std::string>{"c1"}; }));

  const auto texts = [&](const std::string& cardName) {
    std::vector<std::string> found;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      // Unmapped and empty labels are skipped, so the list holds what the card shows.
      if (auto* l = dynamic_cast<Gtk::Label*>(&w); l && l->get_mapped() && !l->get_text().empty())
        found.push_back(l->get_text().raw());
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* child : c->get_children()) walk(*child);
    };
    if (auto* card = rig.find(cardName)) walk(*card);
    return found;
  };
  const auto has = [](const std::vector<std::string>& all, const std::string& text) {
    return std::find(all.begin(), all.end(), text) != all.end();
  };
  auto company = texts("site-card-c1");
  EXPECT_TRUE(has(company, "—"));
  EXPECT_TRUE(has(company, "Depot"));
  EXPECT_TRUE(has(company, "Zone industrielle"));
  EXPECT_TRUE(has(company, "Vehicles: 4"));
  EXPECT_TRUE(has(company, "Geofenced"));
  EXPECT_TRUE(has(company, "Archived"));
  // Passes when the badge is absent and when it exists unmapped; the first lookup guards the
  // second against null.
  EXPECT_EQ(rig.find(app::PendingBadge::keyFor("companySites", "c1")) &&
                rig.find(app::PendingBadge::keyFor("companySites", "c1"))->get_mapped(),
            false);

  screen.tabs().setSelected(1);
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards() == std::vector<std::string>{"p1"}; }));
  // The pending ids come from an asynchronous source, so the badge may appear after the card.
  ASSERT_TRUE(rig.waitShown(app::PendingBadge::keyFor("constructionSites", "p1")));
  auto pour = texts("site-card-p1");
  EXPECT_TRUE(has(pour, "Contact: —"));
  EXPECT_TRUE(has(pour, "Missions: 3"));
  // done is shown as Archived too, like inactive on the company card.
  EXPECT_TRUE(has(pour, "Archived"));
  EXPECT_FALSE(has(pour, "Geofenced"));
  // Without a position the map cannot show it: the card says so.
  EXPECT_TRUE(has(pour, "No pin"));
}

TEST(SitesScreen, APinnedPourSiteCarriesNoPinBadge) {
  SitesRig rig;
  auto pinned = pourSite("p1", "Villa");
  pinned.latitude = 36.7;
  pinned.longitude = 3.1;
  auto halfway = pourSite("p2", "Tour");
  // A latitude alone is no position, so this site counts as unpinned.
  halfway.latitude = 36.7;
  rig.pour = {pinned, halfway};
  auto& screen = rig.open();
  screen.tabs().setSelected(1);
  ASSERT_TRUE(rig.waitFor([&] { return rig.cards().size() == 2; }));
  auto* first = rig.find("site-card-p1");
  auto* second = rig.find("site-card-p2");
  ASSERT_TRUE(first && second);
  // Looked up inside the card, because the badge's name does not carry the site's id and a search
  // of the window could hit the other card.
  EXPECT_EQ(fw::ui::findWidget(*first, "site-badge-sitesNoPin"), nullptr);
  EXPECT_NE(fw::ui::findWidget(*second, "site-badge-sitesNoPin"), nullptr);
}

TEST(SiteDetailSheets, StatusVolumeAndEmptyFields) {
  // inactive is the one status here that reads Not active; archived and the empty string read
  // Active.
  for (const auto& [status, label] : std::vector<std::pair<std::string, std::string>>{
           {"active", "Active"}, {"archived", "Active"}, {"", "Active"}, {"inactive", "Not active"}})
    EXPECT_EQ(app::siteStatusLabel(status, "en"), label) << status;
  // The isolate characters U+2066 and U+2069 keep number and unit left to right inside
  // right-to-left text. At least one decimal is written, so 12.0 keeps its zero, and 0.25 is not
  // rounded.
  for (const auto& [volume, text] : std::vector<std::pair<double, std::string>>{
           {12.0, "\u206612.0 m3\u2069"}, {12.5, "\u206612.5 m3\u2069"}, {0.25, "\u20660.25 m3\u2069"}})
    EXPECT_EQ(app::siteVolumeText(volume), text) << volume;
  for (const auto& [value, shown] : std::vector<std::pair<std::optional<std::string>, bool>>{
           {std::nullopt, false}, {"", false}, {"0", true}, {"Oran", true}}) {
    // Absent and empty values leave the field without children, while 0 is a value and is shown
    // with its two widgets.
    app::SiteDetailField field("sitesNotes", value, "en");
    EXPECT_EQ(field.shown(), shown) << value.value_or("(none)");
    EXPECT_EQ(field.get_children().size(), shown ? 2u : 0u);
  }
}

TEST(SiteDetailSheets, ACardOpensItsSheetWithTheFilledFieldsInOrder) {
  SitesRig rig;
  auto pour = pourSite("p1", "");
  pour.status = "archived";
  pour.reference = "R-1";
  pour.latitude = 36.7;
  pour.longitude = 3.05;
  pour.requestedVolumeM3 = 12.0;
  rig.pour = {pour};
  auto& screen = rig.open();
  screen.tabs().setSelected(1);
  ASSERT_TRUE(rig.press("site-card-p1"));
  ASSERT_TRUE(rig.waitShown("construction-site-sheet"));
  auto* sheet = rig.findAs<app::ConstructionSiteDetailSheet>("construction-site-sheet");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "Site details");
  std::vector<std::string> shown;
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    const std::string name = w.get_name();
    // The value label shares the prefix and is skipped. The eleven characters of site-field- are
    // cut, so site-field-sitesStatus gives sitesStatus.
    if (name.rfind("site-field-", 0) == 0 && name != "site-field-value" && w.get_mapped()) {
      auto* value = fw::ui::findWidgetAs<Gtk::Label>(w, "site-field-value");
      shown.push_back(name.substr(11) + "=" + (value ? value->get_text().raw() : ""));
    }
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (auto* child : c->get_children()) walk(*child);
  };
  walk(*sheet);
  // Compared as a whole list, so it checks the order and that unset fields such as the contact are
  // not shown. The status archived reads Active here as well.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"sitesStatus=Active", "sitesReference=R-1", "sitesCoords=36.70000, 3.05000",
                                      "planField_requestedVolumeM3=\u206612.0 m3\u2069"}));
}
