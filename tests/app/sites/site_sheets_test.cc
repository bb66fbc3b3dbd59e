// The site create and edit sheets under Xvfb against the harness's loopback server: the
// add button per tab, pasted pairs, validation, what an edit sends, the server's
// refusals, the name lock, the address search and the map pick, and a stand-in for the
// order sheet that takes a new pour site back.
#include <async/lifetime.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include "app/sites/sites_screen_rig.h"
#include "components/fleet_form_input.h"
#include "components/map_picker_sheet.h"
#include "features/sites/site_create_sheets.h"
#include "features/sites/site_form.h"
#include "components/site_sheet_kit.h"

using sitestest::SitesRig;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace {

// A create posts to these paths as they are; an edit patches them with the site's id appended.
constexpr const char* kCompanyPath = "/api/v1/company-sites";
constexpr const char* kPourPath = "/api/v1/construction-sites";

// The stored state that edits are compared with, so what a test types counts as a difference from
// these values. Callers get their own copy and may change it.
app::CompanySite storedPlant() {
  app::CompanySite site;
  site.id = "c1";
  site.organizationId = "o1";
  site.name = "Centrale Est";
  site.type = "concrete_plant";
  site.address = "Rue du Port";
  site.latitude = 36.75;
  site.longitude = 3.05;
  site.notes = "Portail bleu";
  return site;
}

// The id must stay p1, since the rig's edit-lock route and the PATCH routes are written for it.
// Version 4 comes back in If-Match. Coordinates and notes are unset.
app::ConstructionSite storedPour() {
  app::ConstructionSite site;
  site.id = "p1";
  site.organizationId = "o1";
  site.name = "Tour A";
  site.reference = "R-7";
  site.address = "Bab Ezzouar";
  site.contactName = "Karim";
  site.contactPhone = "0550 00 00 00";
  site.version = 4;
  return site;
}

// A sites screen with the manage right, and what its sheets send and show.
struct SheetRig : SitesRig {
  // The name starts unlocked. The route copies the shared reply when a request comes in, so a test
  // changes the answer by assigning to *lockReply before it opens the sheet.
  SheetRig() : lockReply(std::make_shared<LoopbackReply>(LoopbackReply::json(200, R"({"nameLocked":false})"))) {
    // The base class reads rights when a permission is asked for, so setting them here still takes
    // effect as long as the screen is not open yet.
    rights = {"sites.manage"};
    // The server may still answer while the rig goes, so it shares the reply.
    h.server.on("GET", "/api/v1/construction-sites/p1/edit-lock",
                [reply = lockReply](const RecordedRequest&) { return *reply; });
  }

  // Opens the screen on first use and returns the same one afterwards, so tests can set up their
  // routes before it exists.
  app::SitesScreen& screen() {
    if (!screen_) screen_ = &open();
    return *screen_;
  }
  // Opens `sheet` (managed) over the screen, as the detail sheets do.
  template <class Sheet>
  Sheet& show(Sheet& sheet) {
    // A timeout throws because ASSERT_TRUE needs a function returning void, and this one returns
    // the sheet.
    app::showSiteSheet(screen(), sheet);
    if (!waitFor([&] { return sheet.get_mapped(); })) throw std::runtime_error("the sheet did not show");
    return sheet;
  }
  // Empty when no message is showing, so waitSnack() keeps polling until the whole text matches.
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  bool waitSnack(const std::string& text) {
    return waitFor([&] { return snack() == text; });
  }
  bool sheetOpen() { return host.openModals() > 0; }
  std::size_t sent(const std::string& method, const std::string& path) { return h.server.countOf(method, path); }
  nlohmann::ordered_json lastBody(const std::string& method) {
    // Goes from the newest request back and parses the first with this method, whatever its path.
    // The ordered type keeps the keys as sent, so comparing dump() also checks field order. With
    // no such request the result is JSON null.
    for (auto it = h.server.requests().rbegin(); it != h.server.requests().rend(); ++it)
      if (it->method == method) return nlohmann::ordered_json::parse(it->body);
    return nullptr;
  }
  // Counts over all paths, so zero shows that nothing with this method was sent anywhere.
  std::size_t requestsOf(const std::string& method) {
    std::size_t n = 0;
    for (const RecordedRequest& r : h.server.requests()) n += r.method == method;
    return n;
  }

  std::shared_ptr<LoopbackReply> lockReply;
  app::SitesScreen* screen_ = nullptr;
};

// Replaces the whole text at once, as a paste does, then lets pending events run so that handlers
// that rewrite the fields are done before the caller reads them.
void typeInto(fw::ui::TextField& field, const std::string& text) {
  field.entry().set_text(text);
  ui_test::pumpPending();
}

}  // namespace

TEST(SiteCreateSheets, TheAddButtonOpensTheSheetOfTheTabInView) {
  SheetRig rig;
  auto& screen = rig.screen();
  ASSERT_TRUE(rig.waitShown("sites-add"));
  EXPECT_EQ(screen.addButton().get_tooltip_text(), "Add plant or depot");
  ASSERT_TRUE(rig.press("sites-add"));
  ASSERT_TRUE(rig.waitShown("company-site-form"));
  EXPECT_EQ(rig.findAs<app::CompanySiteCreateSheet>("company-site-form")->title(), "Add plant or depot");
  // A new site has no notes field.
  EXPECT_EQ(rig.find("ff-site-notes-input"), nullptr);
  rig.host.topModal()->close();
  ASSERT_TRUE(rig.waitFor([&] { return !rig.sheetOpen(); }));

  screen.tabs().setSelected(1);
  ui_test::pumpPending();
  EXPECT_EQ(screen.addButton().get_tooltip_text(), "Add pour site");
  ASSERT_TRUE(rig.press("sites-add"));
  ASSERT_TRUE(rig.waitShown("construction-site-form"));
  EXPECT_EQ(rig.findAs<app::ConstructionSiteCreateSheet>("construction-site-form")->title(), "Add pour site");
}

TEST(SiteCreateSheets, WithoutTheManageRightThereIsNoAddButton) {
  // The plain rig holds no rights, unlike SheetRig. There is no event to wait for when something
  // should stay absent, so pending work is run once and the button is looked for after it.
  SitesRig rig;
  rig.open();
  ui_test::pumpPending();
  EXPECT_FALSE(rig.shows("sites-add"));
}

TEST(SiteCreateSheets, APastedPairFillsBothFieldsAndTheNewPlantIsCreated) {
  SheetRig rig;
  rig.h.server.on("POST", kCompanyPath, [](const RecordedRequest& r) {
    auto site = nlohmann::json::parse(r.body);
    site["id"] = "c9";
    return LoopbackReply::json(201, nlohmann::json{{"site", site}}.dump());
  });
  rig.screen();
  ASSERT_TRUE(rig.press("sites-add"));
  ASSERT_TRUE(rig.waitShown("company-site-form"));
  auto& sheet = *rig.findAs<app::CompanySiteCreateSheet>("company-site-form");
  const int loadsBefore = rig.companyLoads;
  typeInto(sheet.name(), "  Centrale Ouest ");
  ASSERT_TRUE(sheet.type().setSelected("depot"));
  // The pair goes into the longitude field, yet its first number lands in latitude and the second
  // in longitude: the order in the text decides, not the field that received it.
  typeInto(sheet.longitude(), "36.7538; 3.0588");
  EXPECT_EQ(sheet.latitude().text(), "36.7538");
  EXPECT_EQ(sheet.longitude().text(), "3.0588");
  // One number typed with a decimal comma stays one number.
  typeInto(sheet.latitude(), "36,75");
  EXPECT_EQ(sheet.latitude().text(), "36,75");
  EXPECT_EQ(sheet.longitude().text(), "3.0588");
  ASSERT_TRUE(rig.press(app::SiteCoordsRow::kSaveKey));
  ASSERT_TRUE(rig.waitSnack("Site saved."));
  EXPECT_FALSE(rig.sheetOpen());
  ASSERT_EQ(rig.sent("POST", kCompanyPath), 1u);
  // The name is trimmed, 36,75 is sent as the number 36.75, and the address left blank is absent
  // rather than null.
  EXPECT_EQ(rig.lastBody("POST").dump(),
            R"({"orgId":"o1","name":"Centrale Ouest","type":"depot","latitude":36.75,"longitude":3.0588})");
  // The lists reload once the site is saved.
  EXPECT_TRUE(rig.waitFor([&] { return rig.companyLoads > loadsBefore; }));
}

TEST(SiteCreateSheets, AWrongFormShowsItsMessageAndSendsNothing) {
  struct Case {
    std::string name, type, latitude, longitude, message;
  };
  // A fresh rig per case keeps a message or a modal of one case from satisfying the next. 90.0001
  // and 180.5 lie just past the limits, and a name of three blanks counts as empty.
  for (const Case& c : std::vector<Case>{
           {"Centrale", "concrete_plant", "36.7", "", "Enter both latitude and longitude, or neither."},
           {"Centrale", "concrete_plant", "90.0001", "3", "Latitude must be between -90 and 90."},
           {"Centrale", "concrete_plant", "36", "180.5", "Longitude must be between -180 and 180."},
           {"   ", "concrete_plant", "", "", "A site name of 1–120 characters is required."},
           {"Centrale", "", "", "", "Choose a site type."},
       }) {
    SheetRig rig;
    rig.screen();
    ASSERT_TRUE(rig.press("sites-add"));
    ASSERT_TRUE(rig.waitShown("company-site-form"));
    auto& sheet = *rig.findAs<app::CompanySiteCreateSheet>("company-site-form");
    typeInto(sheet.name(), c.name);
    // The empty string must be an accepted selection: the last case relies on it to leave the form
    // without a type.
    ASSERT_TRUE(sheet.type().setSelected(c.type));
    typeInto(sheet.latitude(), c.latitude);
    typeInto(sheet.longitude(), c.longitude);
    sheet.save();
    EXPECT_TRUE(rig.waitSnack(c.message)) << c.message << " / " << rig.snack();
    EXPECT_TRUE(rig.sheetOpen());
    EXPECT_FALSE(sheet.saving());
    EXPECT_EQ(rig.requestsOf("POST"), 0u) << c.message;
  }
}

TEST(SiteCreateSheets, TheLimitsOfTheCoordinatesAreAccepted) {
  SheetRig rig;
  rig.h.server.on("POST", kCompanyPath, LoopbackReply::json(201, R"({"site":{"id":"c9","name":"Pole"}})"));
  rig.screen();
  ASSERT_TRUE(rig.press("sites-add"));
  ASSERT_TRUE(rig.waitShown("company-site-form"));
  auto& sheet = *rig.findAs<app::CompanySiteCreateSheet>("company-site-form");
  typeInto(sheet.name(), "Pole");
  // Both limits are inclusive: 90 and -180 pass, while the test above has 90.0001 refused.
  typeInto(sheet.latitude(), "90");
  typeInto(sheet.longitude(), "-180");
  sheet.save();
  ASSERT_TRUE(rig.waitSnack("Site saved."));
  EXPECT_EQ(rig.lastBody("POST")["latitude"], 90);
  EXPECT_EQ(rig.lastBody("POST")["longitude"], -180);
}

TEST(SiteEditSheets, AnEditSendsOnlyWhatChanged) {
  SheetRig rig;
  rig.h.server.on("PATCH", std::string(kPourPath) + "/p1",
                  LoopbackReply::json(200, R"({"site":{"id":"p1","name":"Tour A"}})"));
  auto& sheet =
      rig.show(*Gtk::make_managed<app::ConstructionSiteCreateSheet>(rig.container(), "o1", std::nullopt, storedPour()));
  EXPECT_EQ(sheet.title(), "Edit site");
  ASSERT_NE(sheet.notes(), nullptr);
  // Nothing changed but blanks around the name: nothing is sent, and the save is told.
  typeInto(sheet.name(), "  Tour A  ");
  sheet.save();
  ASSERT_TRUE(rig.waitSnack("Site saved."));
  EXPECT_FALSE(rig.sheetOpen());
  EXPECT_EQ(rig.requestsOf("PATCH"), 0u);

  auto& again =
      rig.show(*Gtk::make_managed<app::ConstructionSiteCreateSheet>(rig.container(), "o1", std::nullopt, storedPour()));
  typeInto(again.reference(), "");
  typeInto(again.name(), " Tour A ");
  again.address().setText("Bab Ezzouar, Alger");
  again.save();
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsOf("PATCH") == 1; }));
  // Clearing a stored value sends null, while the name, equal to the stored one once trimmed, is
  // left out.
  EXPECT_EQ(rig.lastBody("PATCH").dump(), R"({"reference":null,"address":"Bab Ezzouar, Alger"})");
  const RecordedRequest& patch = rig.h.server.requests().back();
  // The version of the stored site goes along as If-Match, which lets a server refuse an edit
  // based on an outdated copy.
  EXPECT_EQ(patch.header("If-Match"), "4");
  EXPECT_TRUE(rig.waitSnack("Site saved."));
}

TEST(SiteEditSheets, AStoredTypeOutsideTheFiveStaysUnlessChanged) {
  SheetRig rig;
  rig.h.server.on("PATCH", std::string(kCompanyPath) + "/c1",
                  LoopbackReply::json(200, R"({"site":{"id":"c1","name":"Centrale Est"}})"));
  app::CompanySite site = storedPlant();
  site.type = "plant_x";
  auto& sheet = rig.show(*Gtk::make_managed<app::CompanySiteCreateSheet>(rig.container(), "o1", site));
  EXPECT_EQ(sheet.type().selected(), "plant_x");
  EXPECT_EQ(sheet.notes()->text(), "Portail bleu");
  EXPECT_EQ(sheet.latitude().text(), "36.75");
  typeInto(sheet.name(), "Centrale Est 2");
  sheet.save();
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsOf("PATCH") == 1; }));
  // The unknown type is neither refused nor sent, since it equals the stored one.
  EXPECT_EQ(rig.lastBody("PATCH").dump(), R"({"name":"Centrale Est 2"})");
  ASSERT_TRUE(rig.waitSnack("Site saved."));

  // Chosen in the picker, a known type is sent like any change.
  auto& again = rig.show(*Gtk::make_managed<app::CompanySiteCreateSheet>(rig.container(), "o1", site));
  // This sheet is built from the same local copy, whose name is still Centrale Est, so the type is
  // the one difference.
  ASSERT_TRUE(again.type().setSelected("garage"));
  again.save();
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsOf("PATCH") == 2; }));
  EXPECT_EQ(rig.lastBody("PATCH").dump(), R"({"type":"garage"})");
}

TEST(SiteEditSheets, RefusalsKeepTheSheetOpenWithTheirText) {
  struct Case {
    int status;
    std::string body, message;
  };
  // The sheet picks its text in different ways: a fixed sentence for the site_has_deliveries
  // conflict and for 403, whatever message the server gave; the server's own message for 422; a
  // general text for 500 with an empty body.
  for (const Case& c : std::vector<Case>{
           {409, R"({"error":"site_has_deliveries","message":"Name locked"})",
            "This site already has confirmed deliveries: its name can no longer change. Its position can."},
           {403, R"({"message":"Forbidden for this role"})", "Not in your role"},
           {422, R"({"message":"Nom déjà pris"})", "Nom déjà pris"},
           {500, "", "Could not save the site."},
       }) {
    SheetRig rig;
    rig.h.server.on("PATCH", std::string(kPourPath) + "/p1", LoopbackReply::json(c.status, c.body));
    auto& sheet = rig.show(
        *Gtk::make_managed<app::ConstructionSiteCreateSheet>(rig.container(), "o1", std::nullopt, storedPour()));
    // The name must differ from the stored Tour A, or the patch would be empty and no request
    // would go out.
    typeInto(sheet.name(), "Tour B");
    sheet.save();
    EXPECT_TRUE(rig.waitSnack(c.message)) << c.status << ": " << rig.snack();
    EXPECT_TRUE(rig.sheetOpen());
    EXPECT_FALSE(sheet.saving());
    EXPECT_EQ(sheet.name().text(), "Tour B");
  }
}

TEST(SiteEditSheets, ALockedNameIsReadOnlyAndAFailedAskLeavesItEditable) {
  for (const bool answered : {true, false}) {
    SheetRig rig;
    *rig.lockReply = answered ? LoopbackReply::json(200, R"({"nameLocked":true})") : LoopbackReply::json(500, "");
    auto& sheet = rig.show(
        *Gtk::make_managed<app::ConstructionSiteCreateSheet>(rig.container(), "o1", std::nullopt, storedPour()));
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/construction-sites/p1/edit-lock") == 1; }));
    // The server counts the request before the sheet has handled the answer, so the locked case
    // also waits for the notice. The failed case shows nothing to wait for, hence the pump before
    // the checks.
    ui_test::pumpPending();
    if (answered) ASSERT_TRUE(rig.waitShown("site-name-locked"));
    EXPECT_EQ(sheet.nameLocked(), answered);
    EXPECT_EQ(sheet.name().entry().get_editable(), !answered);
    EXPECT_EQ(rig.shows("site-name-locked"), answered);
  }
}

TEST(SiteCoordsRow, FindFromTheAddress) {
  struct Case {
    std::string address;
    std::optional<LoopbackReply> reply;  // none: no search expected
    std::string message;
  };
  // The first address is two letters once trimmed and is refused before a request goes out. The
  // other two cases tell a failed search from one without results.
  for (const Case& c : std::vector<Case>{
           {" Al ", std::nullopt, "Type the address first (town, district, street)."},
           {"Bab Ezzouar", LoopbackReply::json(503, ""), "Search unavailable right now. Try again."},
           {"Bab Ezzouar", LoopbackReply::json(200, R"({"results":[]})"),
            "Address not found. Add the town or the district, or paste the coordinates."},
       }) {
    SheetRig rig;
    if (c.reply) rig.h.server.on("GET", "/api/v1/geocode/search", *c.reply);
    auto& sheet = rig.show(*Gtk::make_managed<app::ConstructionSiteCreateSheet>(rig.container(), "o1"));
    sheet.address().setText(c.address);
    ASSERT_TRUE(rig.press(app::SiteCoordsRow::kFindKey));
    EXPECT_TRUE(rig.waitSnack(c.message)) << c.address << ": " << rig.snack();
    EXPECT_EQ(rig.sent("GET", "/api/v1/geocode/search"), c.reply ? 1u : 0u);
    EXPECT_FALSE(sheet.coordsRow().finding());
    EXPECT_EQ(sheet.latitude().text(), "");
  }

  SheetRig rig;
  rig.h.server.on("GET", "/api/v1/geocode/search",
                  LoopbackReply::json(200, R"({"results":[{"label":"Bab Ezzouar, Alger","latitude":36.7213,
                      "longitude":3.1834},{"label":"Bab Ezzouar, Oran","latitude":35.7,"longitude":-0.63}]})"));
  auto& sheet = rig.show(*Gtk::make_managed<app::ConstructionSiteCreateSheet>(rig.container(), "o1"));
  sheet.address().setText("Bab Ezzouar");
  ASSERT_TRUE(rig.press(app::SiteCoordsRow::kFindKey));
  ASSERT_TRUE(rig.press("site-find-hit-1"));
  ASSERT_TRUE(rig.waitSnack("Coordinates filled. Check them, then save."));
  EXPECT_EQ(rig.h.server.requests().back().queryValue("q"), "Bab Ezzouar");
  // Coordinates filled by a hit are written with six decimals, 35.7 becoming 35.700000. The typed
  // address is kept and not replaced by the hit's label.
  EXPECT_EQ(sheet.latitude().text(), "35.700000");
  EXPECT_EQ(sheet.longitude().text(), "-0.630000");
  EXPECT_EQ(sheet.address().text(), "Bab Ezzouar");
}

namespace {

// Looks depth first through the top modal and returns the picker, or null when no modal is open or
// it holds none, so it can be polled while the sheet opens.
app::MapPickerSheet* picker(SheetRig& rig) {
  auto* modal = rig.host.topModal();
  if (!modal) return nullptr;
  std::function<app::MapPickerSheet*(Gtk::Widget&)> walk = [&](Gtk::Widget& w) -> app::MapPickerSheet* {
    if (auto* p = dynamic_cast<app::MapPickerSheet*>(&w)) return p;
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (auto* child : c->get_children())
        if (auto* p = walk(*child)) return p;
    return nullptr;
  };
  return walk(*modal);
}

// Picks (36.8, 3.1) on the map of the sheet's row and confirms it.
void pickPoint(SheetRig& rig) {
  // A failed ASSERT leaves this helper and not the test that called it, so the caller still checks
  // the outcome through the message it waits for.
  ASSERT_TRUE(rig.press(app::SiteCoordsRow::kPickKey));
  ASSERT_TRUE(rig.waitFor([&] { return picker(rig) != nullptr; }));
  picker(rig)->choose(fw::map::LatLng{36.8, 3.1});
  ASSERT_TRUE(rig.press(app::MapPickerSheet::kConfirmKey));
}

}  // namespace

TEST(SiteCoordsRow, APickedPointFillsOnlyABlankAddress) {
  struct Case {
    std::string typedBefore;  // in the address before the pick
    std::string typedDuring;  // typed while the address is looked up
    std::string address;      // what the field holds at the end
    std::size_t lookups;
  };
  // An address already typed spares the lookup altogether. A blank one causes a lookup, whose
  // result is dropped if the user typed something in the meantime.
  for (const Case& c : std::vector<Case>{
           {"Rue Didouche", "", "Rue Didouche", 0},
           {"", "", "Place des Martyrs, Alger", 1},
           {"", "Chez le client", "Chez le client", 1},
       }) {
    app::ConstructionSiteCreateSheet* open = nullptr;  // outlives the rig's server
    SheetRig rig;
    rig.h.server.on("GET", "/api/v1/geocode/reverse", [&](const RecordedRequest&) {
      // Typing inside the handler places the text after the request and before its answer, which
      // is the moment the third case is about.
      if (!c.typedDuring.empty()) open->address().setText(c.typedDuring);
      return LoopbackReply::json(200, R"({"address":"Place des Martyrs, Alger"})");
    });
    auto& sheet = rig.show(*Gtk::make_managed<app::ConstructionSiteCreateSheet>(rig.container(), "o1"));
    // Set before the pick, since the handler goes through this pointer when the lookup arrives.
    open = &sheet;
    sheet.address().setText(c.typedBefore);
    pickPoint(rig);
    ASSERT_TRUE(rig.waitSnack("Coordinates filled. Check them, then save.")) << rig.snack();
    EXPECT_EQ(sheet.latitude().text(), "36.800000");
    EXPECT_EQ(sheet.longitude().text(), "3.100000");
    EXPECT_EQ(sheet.address().text(), c.address) << c.typedBefore << "/" << c.typedDuring;
    EXPECT_EQ(rig.sent("GET", "/api/v1/geocode/reverse"), c.lookups);
  }
}

namespace {

// Waits for the new site as a caller of the sheet would and writes the result through pointers
// into the test's locals.
fw::Task<void> orderSheetStandIn(Gtk::Widget* context, fw::ProviderContainer* container,
                                 std::optional<app::ConstructionSite>* taken, bool* done, fw::LifetimeToken alive) {
  fw::Task<std::optional<app::ConstructionSite>> creating =
      app::createConstructionSiteFor(*context, *container, "o1", std::string("cust-1"));
  std::optional<app::ConstructionSite> site = co_await std::move(creating);
  // If the test has already ended, for instance on a failed ASSERT, both pointers dangle and must
  // not be written.
  if (!alive) co_return;
  *taken = std::move(site);
  *done = true;
}

}  // namespace

TEST(SiteCreateSheets, TheOrderSheetGetsTheNewPourSiteBack) {
  SheetRig rig;
  rig.h.server.on("POST", kPourPath, [](const RecordedRequest& r) {
    auto site = nlohmann::json::parse(r.body);
    site["id"] = "p77";
    return LoopbackReply::json(201, nlohmann::json{{"site", site}}.dump());
  });
  std::optional<app::ConstructionSite> taken;
  bool done = false;
  // Declared after taken and done and so destroyed before them. The rig goes last, and a coroutine
  // resumed while it closes finds the token dead.
  fw::Lifetime lifetime;
  fw::spawn(orderSheetStandIn(&rig.screen(), &rig.container(), &taken, &done, lifetime.token()), "test: ");
  ASSERT_TRUE(rig.waitShown("construction-site-form"));
  auto& sheet = *rig.findAs<app::ConstructionSiteCreateSheet>("construction-site-form");
  typeInto(sheet.name(), "Villa Hydra");
  typeInto(sheet.contactName(), "Samir");
  sheet.save();
  ASSERT_TRUE(rig.waitFor([&] { return done; }));
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->id, "p77");
  EXPECT_EQ(taken->name, "Villa Hydra");
  EXPECT_EQ(rig.lastBody("POST").dump(),
            R"({"orgId":"o1","name":"Villa Hydra","customerId":"cust-1","contactName":"Samir"})");

  // Closed without saving, the order sheet gets nothing.
  done = false;
  // done was reset so that the wait is for the second run. taken still holds p77 here, so an empty
  // value at the end proves that the result was overwritten.
  fw::spawn(orderSheetStandIn(&rig.screen(), &rig.container(), &taken, &done, lifetime.token()), "test: ");
  ASSERT_TRUE(rig.waitShown("construction-site-form"));
  rig.host.topModal()->close();
  ASSERT_TRUE(rig.waitFor([&] { return done; }));
  EXPECT_FALSE(taken.has_value());
}

TEST(SiteForms, OpeningValuesAndPatches) {
  app::CompanySite plant = storedPlant();
  plant.latitude = 36.7538;
  plant.longitude = 3;
  // Stored numbers become short text, 3.0 giving 3, and an untouched form yields an empty patch.
  const auto form = app::CompanySiteForm::of(plant);
  EXPECT_EQ(form.latitude, "36.7538");
  EXPECT_EQ(form.longitude, "3");
  EXPECT_TRUE(form.patch(plant).empty());
  // A coordinate typed with a decimal comma compares by its number.
  auto typed = form;
  typed.latitude = "36,7538";
  EXPECT_TRUE(typed.patch(plant).empty());
  typed.longitude = "";
  typed.notes = " ";
  // An emptied longitude and blank notes clear their stored values with null. patch() reports the
  // half pair without objecting; checking is left to validation.
  EXPECT_EQ(typed.patch(plant).dump(), R"({"longitude":null,"notes":null})");
  // Only the stored type passes outside the five, and only for the site it was read from.
  typed.type = "plant_x";
  // The longitude is still blank here, so the type is reported ahead of the incomplete pair.
  EXPECT_EQ(typed.validationError("o1", std::nullopt), "type");
  app::CompanySite odd = plant;
  odd.type = "plant_x";
  // Completes the pair again, so that the type alone decides the next two results.
  typed.longitude = "3";
  EXPECT_EQ(typed.validationError("o1", odd), std::nullopt);
  EXPECT_EQ(typed.validationError("o1", plant), "type");
  EXPECT_EQ(app::siteCoord6(-0.5), "-0.500000");
  EXPECT_EQ(app::CompanySiteForm::of(std::nullopt).type, "concrete_plant");
}
