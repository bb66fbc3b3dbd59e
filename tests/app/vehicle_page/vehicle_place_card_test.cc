// Where the vehicle stands, on its page under Xvfb against a loopback server: the place's
// label, the change offered only where the place may be edited, the picker's entries and
// its save button, the machine record's change with the place's version and the reload
// after a success, a conflict and a failure; and the address row's retry.
#include <gtest/gtest.h>

#include <async/spawn.h>
#include <gtkmm/radiobutton.h>
#include <ui/modal_layer.h>
#include <nlohmann/json.hpp>

#include "app/vehicle_page/vehicle_page_rig.h"
#include "components/address_retry_row.h"
#include "data/places/address_params.h"
#include "data/places/place_providers.h"
#include "data/production/production_api.h"
#include "data/vehicle_page/vehicle_place_provider.h"
#include "features/fleet/vehicle_page/vehicle_detail_screen.h"
#include "features/fleet/vehicle_page/vehicle_place_card.h"

using fw::Json;
using testsupport::LoopbackReply;
using vehicletest::VehiclePageRig;

namespace {

const char* kPlacePath = "/api/v1/vehicles/v1/place";
const char* kEnginPath = "/api/v1/plant/engins/v1";

// The version 4 must come back as expectedVersion in the change requests. The current place c9 is
// deliberately absent from both lists of choices, and the id s1 stands for a site while c1 stands
// for a construction site.
const char* kEditablePlace = R"({"version": 4, "canEdit": true, "locationSource": "manual",
    "location": {"type": "construction_site", "id": "c9", "name": "Tour C"},
    "places": {"sites": [{"id": "s1", "name": "Rouiba"}],
               "constructionSites": [{"id": "c1", "name": "Pont", "customer": "ACME"}]}})";

// Collects the points that were asked for and supplies the answers in order. The list of answers
// must not be empty when scriptedAddress runs.
struct AddressScript {
  std::vector<app::AddressParams> asked;
  std::vector<std::optional<std::string>> answers;  // then the last one again
};

fw::Task<std::optional<std::string>> scriptedAddress(AddressScript* script, app::AddressParams point) {
  script->asked.push_back(point);
  // The point is recorded first, so the size is already the number of this call. With two answers,
  // call 1 gives min(1, 2) - 1 = 0, call 2 gives 1, and call 3 gives min(3, 2) - 1 = 1, the last
  // answer again. With no answers the subtraction would wrap around.
  const std::size_t i = std::min(script->asked.size(), script->answers.size()) - 1;
  co_return script->answers[i];
}

// Turns the end of a task into a flag that a test can poll while it runs the main loop. The flag
// is set only after the await returns normally, so a task that throws leaves it false.
fw::Task<void> markDone(fw::Task<void> task, bool* done) {
  co_await std::move(task);
  *done = true;
}

// Reloads the page as a pull does, and waits until the reload has settled.
bool pullPage(VehiclePageRig& rig) {
  // The flag is a local whose address goes to the spawned task; the wait below keeps this frame
  // alive while the reload runs.
  bool done = false;
  fw::spawn(markDone(app::VehicleDetailScreen::refresh(&rig.container(), "v1"), &done), "test pull: ");
  return rig.waitFor([&] { return done; });
}

// The picker opens some turns after the press, so this waits for it. It returns null if it does
// not appear, and callers assert on that before they look for its buttons.
app::PlacePickerSheet* placePicker(VehiclePageRig& rig) {
  if (!rig.waitFor([&] { return rig.find("place-picker") != nullptr; })) return nullptr;
  return rig.findAs<app::PlacePickerSheet>("place-picker");
}

// Registers the vehicle, its position and the answer for its place. The coordinates have more than
// four decimals on purpose, since the address test checks how they are rounded.
void placeRig(VehiclePageRig& rig, const std::string& place, int status = 200) {
  rig.listVehicle(R"({"id": "v1", "name": "Toupie 7", "device": {"id": "dev1"}})");
  rig.position(200, R"({"latitude": 36.75381234, "longitude": 3.05879})");
  rig.h.server.on("GET", kPlacePath, LoopbackReply::json(status, place));
}

}  // namespace

// The name wins over everything else. Without a name, the third argument decides: false gives "Not
// set / on the road", and true gives "On the road" if there is a fix, or the text for a silent GPS
// if there is none.
TEST(VehiclePlaceLabel, NameManualOrGps) {
  const auto fix = Glib::DateTime::create_now_utc();
  EXPECT_EQ(app::placeLabel("en", fix, true, std::string("Dépôt Rouiba")), "Dépôt Rouiba");
  EXPECT_EQ(app::placeLabel("en", std::nullopt, false, std::nullopt), "Not set / on the road");
  EXPECT_EQ(app::placeLabel("en", fix, true, std::nullopt), "On the road");
  EXPECT_EQ(app::placeLabel("fr", std::nullopt, true, std::nullopt), "Inconnu : pas de réponse du GPS");
}

TEST(VehiclePlaceCard, ShownOnlyWithAPlaceAndChangedOnlyWhereAllowed) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    bool card;
    bool change;
    bool gps;
  };
  // 403 and 404 are both expected to leave the page without a card and not to show an error in its
  // place.
  const Case cases[] = {
      {"a GPS place", 200, R"({"locationSource": "gps", "fixAt": "2026-05-01T10:00:00Z", "canEdit": false})", true,
       false, true},
      {"an editable place", 200, kEditablePlace, true, true, false},
      {"refused", 403, R"({"error": "forbidden"})", false, false, false},
      {"none", 404, R"({"error": "not_found"})", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehiclePageRig rig;
    placeRig(rig, c.body, c.status);
    rig.openSettled();
    // Before the request has gone out there is no card in any case, so the checks for its absence
    // would mean nothing without this wait.
    ASSERT_TRUE(rig.waitFor([&] { return rig.sentUnder(kPlacePath) > 0; }));
    if (!c.card) {
      // A request that was sent may still be unanswered; the provider must have settled before the
      // card can be declared missing.
      ASSERT_TRUE(rig.waitFor([&] { return !rig.container().read(app::vehiclePlaceProvider("v1")).isLoading(); }));
      ui_test::pumpPending();
      EXPECT_FALSE(rig.shows(app::VehiclePlaceCard::kKey));
      continue;
    }
    ASSERT_TRUE(rig.waitShown(app::VehiclePlaceCard::kKey));
    EXPECT_EQ(rig.shows("vehicle-place-change"), c.change);
    EXPECT_EQ(rig.shows("place-gps-tag"), c.gps);
    // The GPS answer has a fix time but no location name, so its label is "On the road"; the
    // editable one shows the name of its location.
    EXPECT_EQ(rig.text("vehicle-place-label"), c.gps ? "On the road" : "Tour C");
  }
}

// With the server out of reach, a pull's reload keeps the last place read on the card, and no
// change is offered that could not be sent; the change comes back with the server.
TEST(VehiclePlaceCard, AFailedReloadKeepsTheLastPlace) {
  VehiclePageRig rig;
  bool reachable = true;
  rig.listVehicle(R"({"id": "v1", "name": "Toupie 7", "device": {"id": "dev1"}})");
  rig.position(200, R"({"latitude": 36.75381234, "longitude": 3.05879})");
  // The handler captures the flag by reference, so the server can be put out of reach and brought
  // back without registering the route again.
  rig.h.server.on("GET", kPlacePath, [&reachable](const auto&) {
    return reachable ? LoopbackReply::json(200, kEditablePlace) : LoopbackReply::dropped();
  });
  rig.openSettled();
  ASSERT_TRUE(rig.waitShown("vehicle-place-change"));
  reachable = false;
  // The count is taken before the pull, so that the wait below cannot be satisfied by the request
  // made when the page opened.
  const int asked = rig.sentUnder(kPlacePath);
  ASSERT_TRUE(pullPage(rig));
  // All three conditions are needed: a new request was sent, it ended in an error, and no load is
  // still running. Only then does the card show its state after the failure.
  ASSERT_TRUE(rig.waitFor([&] {
    const auto place = rig.container().read(app::vehiclePlaceProvider("v1"));
    return rig.sentUnder(kPlacePath) > asked && place.hasError() && !place.isLoading();
  }));
  ui_test::pumpPending();
  EXPECT_TRUE(rig.shows(app::VehiclePlaceCard::kKey));
  EXPECT_EQ(rig.text("vehicle-place-label"), "Tour C");
  // The place and its label stay, but the button goes, although the last answer that was read had
  // canEdit true.
  EXPECT_FALSE(rig.shows("vehicle-place-change"));
  reachable = true;
  ASSERT_TRUE(pullPage(rig));
  EXPECT_TRUE(rig.waitShown("vehicle-place-change"));
}

TEST(PlacePickerSheet, EntriesAndTheSaveButton) {
  const std::vector<app::EnginPlace> places = {{"s1", "Rouiba", false, std::nullopt},
                                               {"c1", "Pont", true, std::string("ACME")}};
  // The current place missing from the choices is listed last and chosen.
  app::PlacePickerSheet picker("en", places, std::string("c9"), std::string("Tour C"), true);
  ASSERT_EQ(picker.places().size(), 3u);
  EXPECT_EQ(picker.places().back(), (app::EnginPlace{"c9", "Tour C", true, std::nullopt}));
  EXPECT_EQ(picker.chosen(), std::optional<std::string>("c9"));
  auto* current = fw::ui::findWidgetAs<Gtk::RadioButton>(picker, "place-choice-c9");
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->get_active());
  EXPECT_TRUE(fw::ui::findWidget(picker, "place-customers"));
  // The save button is sensitive only while the choice differs from the current place. The steps
  // below go from c9 to s1 (on), back to c9 (off), then to none (on).
  EXPECT_FALSE(picker.saveButton().get_sensitive());
  fw::ui::findWidgetAs<Gtk::RadioButton>(picker, "place-choice-s1")->set_active(true);
  EXPECT_EQ(picker.chosen(), std::optional<std::string>("s1"));
  EXPECT_TRUE(picker.saveButton().get_sensitive());
  current->set_active(true);
  EXPECT_FALSE(picker.saveButton().get_sensitive());
  fw::ui::findWidgetAs<Gtk::RadioButton>(picker, "place-choice-none")->set_active(true);
  // Choosing none gives an empty optional, which is a real change here because the current place
  // is c9.
  EXPECT_EQ(picker.chosen(), std::nullopt);
  EXPECT_TRUE(picker.saveButton().get_sensitive());

  // Without construction sites there is no heading for them; no place chosen at first.
  app::PlacePickerSheet plain("en", {places[0]}, std::nullopt, std::nullopt, false);
  EXPECT_FALSE(fw::ui::findWidget(plain, "place-customers"));
  EXPECT_EQ(plain.places().size(), 1u);
  EXPECT_TRUE(fw::ui::findWidgetAs<Gtk::RadioButton>(plain, "place-choice-none")->get_active());
  EXPECT_FALSE(plain.saveButton().get_sensitive());
}

// Runs the whole path for each case: open the picker, choose, save, see the message, and check the
// request and the reload.
TEST(VehiclePlaceCard, AChangeSendsTheVersionAndReloadsWhateverTheAnswer) {
  struct Case {
    const char* name;
    const char* choose;
    int status;
    const char* body;
    const char* snack;
  };
  // The bodies are compared as text, so the order of the members counts. A site is sent as siteId,
  // a construction site as constructionSiteId, and no place as an explicit null.
  const Case cases[] = {
      {"no place", "place-choice-none", 200, R"({"expectedVersion":4,"location":null})", "Saved"},
      {"a company site", "place-choice-s1", 200, R"({"expectedVersion":4,"location":{"siteId":"s1"}})", "Saved"},
      {"a construction site, refused as stale", "place-choice-c1", 409,
       R"({"expectedVersion":4,"location":{"constructionSiteId":"c1"}})",
       "Someone changed this. Open it again and retry."},
      {"a failure", "place-choice-s1", 500, R"({"expectedVersion":4,"location":{"siteId":"s1"}})",
       "The action failed. Pull to refresh and retry."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehiclePageRig rig;
    placeRig(rig, kEditablePlace);
    // The answer's body is the same for 200, 409 and 500, so the different messages can come only
    // from the status.
    rig.h.server.on("PATCH", kEnginPath, LoopbackReply::json(c.status, R"({"ok": true})"));
    rig.openSettled();
    ASSERT_TRUE(rig.waitShown("vehicle-place-change"));
    // Reads up to now are counted before the change, so that a later rise can only be the reload.
    const std::size_t reads = rig.sentUnder(kPlacePath);
    ASSERT_TRUE(rig.press("vehicle-place-change"));
    ASSERT_NE(placePicker(rig), nullptr);
    rig.findAs<Gtk::RadioButton>(c.choose)->set_active(true);
    ASSERT_TRUE(rig.press("place-save"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.snackShown(); }));
    EXPECT_EQ(rig.snack(), c.snack);
    const auto sent = rig.sent("PATCH", kEnginPath);
    // Exactly one request: a conflict or a failure is not sent again on its own.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, c.body);
    // This is checked for the 409 and the 500 too, since a refused change also has to fetch the
    // place again.
    EXPECT_TRUE(rig.waitFor([&] { return rig.sentUnder(kPlacePath) > reads; }));
  }
}

TEST(DetailAddressRow, TheAddressOrARetryForTheSameRoundedPoint) {
  VehiclePageRig rig;
  AddressScript script;
  // The first answer is empty, which brings up the retry row; the second is the address that the
  // retry must obtain.
  script.answers = {std::nullopt, std::string("12 rue Didouche Mourad, Alger")};
  rig.h.extraOverrides.push_back(app::addressProvider.overrideWith(
      [&script](fw::Ref&, const app::AddressParams& p) { return scriptedAddress(&script, p); }));
  placeRig(rig, R"({"canEdit": false})");
  rig.openSettled();
  ASSERT_TRUE(rig.waitShown(app::AddressRetryRow::kRetryKey));
  // The count is checked before the press, to show that the second request comes from the button.
  ASSERT_EQ(script.asked.size(), 1u);
  ASSERT_TRUE(rig.press(app::AddressRetryRow::kRetryKey));
  ASSERT_TRUE(rig.waitShown("vehicle-address-value"));
  EXPECT_EQ(rig.text("vehicle-address-value"), "12 rue Didouche Mourad, Alger");
  ASSERT_EQ(script.asked.size(), 2u);
  // Both requests carry the point rounded to four decimals: 36.75381234 becomes 36.7538 and
  // 3.05879 becomes 3.0588.
  for (const auto& point : script.asked) {
    EXPECT_DOUBLE_EQ(point.latitude, 36.7538);
    EXPECT_DOUBLE_EQ(point.longitude, 3.0588);
  }
}

namespace {

// The api and the strings are taken by value, so the coroutine's frame owns them for as long as
// the request is under way. The flag belongs to the caller and must outlive the task.
fw::Task<void> recordEngin(std::shared_ptr<app::ProductionApi> api, std::optional<std::string> status,
                           std::optional<std::string> reason, bool setLocation, bool* done) {
  // The empty place together with setLocation tells two requests apart: with true the body holds
  // "location":null, with false it has no location member.
  auto updating = api->updateEngin("v/1", std::nullopt, setLocation, 7, std::move(status), std::move(reason));
  co_await updating;
  *done = true;
}

}  // namespace

TEST(ProductionApiUpdateEngin, TheBodyKeepsItsOrderAndLeavesOutWhatIsNotGiven) {
  struct Case {
    std::optional<std::string> status;
    std::optional<std::string> reason;
    bool setLocation;
    const char* body;
  };
  // The reason is trimmed: "  pump leak " is sent as "pump leak", and one made only of spaces is
  // left out like an absent one. The version comes first in each body.
  const Case cases[] = {
      {std::nullopt, std::nullopt, false, R"({"expectedVersion":7})"},
      {std::string("maintenance"), std::string("  pump leak "), true,
       R"({"expectedVersion":7,"status":"maintenance","location":null,"reason":"pump leak"})"},
      {std::string("available"), std::string("   "), false, R"({"expectedVersion":7,"status":"available"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    VehiclePageRig rig;
    // The id v/1 contains a slash, which must be encoded as %2F; otherwise it would split the path
    // into another segment and miss this route.
    rig.h.server.on("PATCH", "/api/v1/plant/engins/v%2F1", LoopbackReply::json(200, "{}"));
    bool done = false;
    fw::spawn(recordEngin(rig.container().read(app::productionApiProvider), c.status, c.reason, c.setLocation, &done),
              "test engin: ");
    ASSERT_TRUE(rig.waitFor([&] { return done; }));
    const auto sent = rig.sent("PATCH", "/api/v1/plant/engins/v%2F1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, c.body);
  }
}
