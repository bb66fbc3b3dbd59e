// The vehicle create screen under Xvfb over a loopback backend: the lock without the
// right, the checks made on save, what a save sends for each entry, the category as a
// choice or a free text, a text typed before the list came, a refusal kept above the
// button, and where a created vehicle leads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/fleet/vehicle_file_rig.h"
#include "data/vehicle_categories/vehicle_category_providers.h"
#include "features/fleet/vehicle_create_screen.h"
#include "ui/dropdown.h"
#include "ui/text_field.h"

using fw::Json;
using testsupport::LoopbackReply;
using vehfiletest::VehicleFileRig;

namespace {

// The rights used by default. The test of the lock passes a shorter list, without
// "vehicles.create".
const std::vector<std::string> kCreator = {"vehicles.read", "vehicles.create"};

// One category is active and one disabled, so a choice built from this list offers "mix" but not
// "old".
const char* const kTwoCategories =
    R"({"categories": [{"code": "mix", "nameAr": "خلاطة", "nameEn": "Mixer"},
                       {"code": "old", "nameAr": "قديم", "status": "disabled"}]})";

// The create screen over a router at "/vehicles/new", the backend answering the
// categories with `categories` and a creation with `created`.
struct CreateRig : VehicleFileRig {
  // The reply for the categories goes into a shared pointer that the handler also holds, so a test
  // can swap the answer while the rig is running. The arguments' defaults give a user who may
  // create, no categories and a creation that answers with the id "abc".
  explicit CreateRig(std::vector<std::string> rights = kCreator,
                     LoopbackReply categoriesReply = LoopbackReply::json(200, R"({"categories": []})"),
                     LoopbackReply created = LoopbackReply::json(201, R"({"vehicle": {"id": "abc"}})"))
      : VehicleFileRig(std::move(rights)), categories(std::make_shared<LoopbackReply>(std::move(categoriesReply))) {
    // Held apart from the rig: the server outlives this part of it and may still be asked.
    h.server.on("GET", "/api/v1/vehicle-categories",
                [reply = categories](const testsupport::RecordedRequest&) { return *reply; });
    // This reply is settled when the rig is built; a test that wants another answer to the
    // creation passes it to the constructor.
    h.server.on("POST", "/api/v1/vehicles", created);
  }
  // The route is pushed first so that the router stands at "/vehicles/new" with the earlier page
  // beneath it. The screen is then made by hand with the same router, which lets the tests check
  // where it leads: to a vehicle's page, back to "/home", or nowhere after a refusal.
  app::VehicleCreateScreen& openCreate() {
    router->push("/vehicles/new");
    ui_test::pumpPending();
    return show(*Gtk::make_managed<app::VehicleCreateScreen>(container(), *router));
  }
  // Tries a single-line field first and then a text area, whose name has "-area" at the end, so
  // callers need not know which kind an entry uses. An unknown key is recorded as a failure and
  // the test goes on.
  void type(const std::string& key, const std::string& text) {
    if (auto* field = findAs<fw::ui::TextField>("ff-" + key)) return field->setText(text);
    if (auto* area = findAs<Gtk::TextView>("ff-" + key + "-area")) return area->get_buffer()->set_text(text);
    ADD_FAILURE() << "no field " << key;
  }
  std::string fieldError(const std::string& key) {
    auto* field = findAs<fw::ui::TextField>("ff-" + key);
    return field ? std::string(field->error()) : "<none>";
  }
  // Gives the body of the first vehicle creation the server has received, or nothing so far. The
  // tests use it both as the condition to wait on and as the proof that nothing was sent. Only the
  // first is returned, so a rig serves one successful save.
  std::optional<Json> sentVehicle() {
    for (const auto& r : h.server.requests())
      if (r.method == "POST" && r.path == "/api/v1/vehicles") return Json::parse(r.body);
    return std::nullopt;
  }
  std::shared_ptr<LoopbackReply> categories;  // what the next read of the categories answers

  // Counts the rows of the dropdown's model, including entries such as "No category". A dropdown
  // that is not there counts as 0.
  std::size_t options(const std::string& name) {
    auto* dropdown = findAs<fw::ui::Dropdown>(name);
    return dropdown ? dropdown->combo().get_model()->children().size() : 0;
  }
};

}  // namespace

TEST(VehicleCreateScreenView, WithoutTheRightOnlyTheLock) {
  CreateRig rig({"vehicles.read"});
  rig.openCreate();
  // The lock is waited for first, so that the three absences below are checked on a screen that
  // has settled.
  ASSERT_TRUE(rig.waitShown("vehicle-create-locked"));
  EXPECT_EQ(rig.find("ff-name"), nullptr);
  EXPECT_EQ(rig.find("vc-category-add"), nullptr);
  EXPECT_EQ(rig.find("vc-create"), nullptr);
}

TEST(VehicleCreateScreenView, ChecksItsEntriesOnSaveOnly) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> typed;
    std::map<std::string, std::string> errors;  // field → message; none: it is sent
  };
  // The bounds of the year are inclusive: 1900 and 2100 are sent, 1899 and 2101 refused. 2020.5
  // lies within them but is refused for not being whole. Blanks around " 2100 " do no harm. A
  // capacity of 0 is accepted and -1 is not.
  const std::vector<Case> cases = {
      {"an empty name", {{"name", "  "}}, {{"name", "Required"}}},
      {"1899", {{"name", "T7"}, {"year", "1899"}}, {{"year", "Year between 1900 and 2100"}}},
      {"2101", {{"name", "T7"}, {"year", "2101"}}, {{"year", "Year between 1900 and 2100"}}},
      {"2020.5", {{"name", "T7"}, {"year", "2020.5"}}, {{"year", "Year between 1900 and 2100"}}},
      {"-1", {{"name", "T7"}, {"capacity", "-1"}}, {{"capacity", "Enter a number"}}},
      {"1900", {{"name", "T7"}, {"year", "1900"}}, {}},
      {"2100 and 0", {{"name", "T7"}, {"year", " 2100 "}, {"capacity", "0"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A rig of its own for each case, since a request left from an earlier case would make
    // sentVehicle() answer for the wrong one.
    CreateRig rig;
    app::VehicleCreateScreen& screen = rig.openCreate();
    ASSERT_TRUE(rig.waitShown("ff-name"));
    for (const auto& [key, text] : c.typed) rig.type(key, text);
    EXPECT_EQ(rig.fieldError("name"), "");  // nothing is checked before saving
    screen.save();
    if (!c.errors.empty()) {
      // The messages are read straight after save() with no wait, so the checks must run within
      // that call.
      for (const auto& [key, message] : c.errors) EXPECT_EQ(rig.fieldError(key), message) << key;
      // Pending events are run before looking at the server, to give a request sent by mistake the
      // chance to show.
      ui_test::pumpPending();
      EXPECT_FALSE(rig.sentVehicle());
      continue;
    }
    ASSERT_TRUE(rig.waitFor([&] { return rig.sentVehicle().has_value(); }));
  }
  // A name cannot be typed longer than 120 characters.
  CreateRig rig;
  rig.openCreate();
  ASSERT_TRUE(rig.waitShown("ff-name"));
  // One character over the limit: of the 121 given, 120 remain, so the field cuts the text and
  // does not refuse it whole.
  rig.type("name", std::string(121, 'x'));
  EXPECT_EQ(rig.findAs<fw::ui::TextField>("ff-name")->text().size(), 120u);
}

TEST(VehicleCreateScreenView, SendsEachEntryAsTheDraftWritesIt) {
  struct Case {
    const char* name;
    std::function<void(CreateRig&)> enter;
    const char* body;
  };
  // The unit follows the capacity: "8,5" is sent as the number 8.5 with "m³", though no unit was
  // chosen, while choosing "t" without a capacity sends neither member. An ownership is sent only
  // in the case that chooses one.
  const std::vector<Case> cases = {
      {"a capacity with a comma", [](CreateRig& rig) { rig.type("capacity", "8,5"); },
       R"({"orgId":"o1","name":"T7","capacityUnit":"m³","capacityValue":8.5})"},
      {"no capacity, whatever the unit",
       [](CreateRig& rig) { rig.findAs<fw::ui::Dropdown>("vc-unit")->setSelected("t"); },
       R"({"orgId":"o1","name":"T7"})"},
      {"rented", [](CreateRig& rig) { rig.findAs<fw::ui::Dropdown>("vc-ownership")->setSelected("rented"); },
       R"({"orgId":"o1","name":"T7","ownershipType":"rented"})"},
      {"every text",
       [](CreateRig& rig) {
         // Each field gets its own key as its text, with a blank on both sides. A value that went
         // to the wrong member, or was not trimmed, shows at once in the expected body.
         for (const char* key : {"plate", "code", "make", "model", "vin", "fuelType", "color", "notes"})
           rig.type(key, std::string(" ") + key + " ");
         rig.type("year", "2020");
         rig.type("category", " free ");
       },
       R"({"orgId":"o1","name":"T7","plate":"plate","code":"code","category":"free","make":"make","model":"model",)"
       R"("vin":"vin","fuelType":"fuelType","color":"color","notes":"notes","year":2020})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateRig rig;
    app::VehicleCreateScreen& screen = rig.openCreate();
    // With the empty list of the default rig the category is a free text, which the last case
    // types into, so that field is what is waited for.
    ASSERT_TRUE(rig.waitShown("ff-category"));
    rig.type("name", " T7 ");
    c.enter(rig);
    screen.save();
    ASSERT_TRUE(rig.waitFor([&] { return rig.sentVehicle().has_value(); }));
    // The body is parsed and written again before it is compared. Spacing therefore does not
    // matter, but the order of the members does.
    EXPECT_EQ(rig.sentVehicle()->dump(), c.body);
  }
}

TEST(VehicleCreateScreenView, TheCategoryIsAChoiceOnlyOnceActiveCategoriesAreListed) {
  struct Case {
    const char* name;
    LoopbackReply categories;
    bool choice;
  };
  // Three of the four answers leave the free text in place: none yet, a failure, and a list with
  // only a disabled category. The user can always enter a category, whatever becomes of the list.
  for (const Case& c :
       {Case{"loading", LoopbackReply::stalled(), false},
        Case{"failed", LoopbackReply::json(500, R"({"message": "down"})"), false},
        Case{"none active", LoopbackReply::json(200, R"({"categories": [{"code": "old", "status": "disabled"}]})"),
             false},
        Case{"one active of two", LoopbackReply::json(200, kTwoCategories), true}}) {
    SCOPED_TRACE(c.name);
    CreateRig rig(kCreator, c.categories);
    rig.openCreate();
    // Waits until the server has been asked, which holds for the stalled reply too. Without it the
    // free text could be found before the list had been requested at all.
    ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", "/api/v1/vehicle-categories") == 1; }));
    ASSERT_TRUE(rig.waitShown(c.choice ? "vc-category" : "ff-category"));
    ui_test::pumpPending();
    // The two fields exclude each other: the one not expected must be absent from the screen, not
    // merely hidden. The button that adds a category is shown in both situations.
    EXPECT_EQ(rig.find(c.choice ? "ff-category" : "vc-category"), nullptr);
    EXPECT_TRUE(rig.shows("vc-category-add"));
    if (c.choice) {
      EXPECT_EQ(rig.options("vc-category"), 2u);  // "No category" and the active one
    }
    // The stalled read is still unanswered here, so the screen is left explicitly before the rig
    // goes.
    if (std::string(c.name) == "loading") rig.leave();
  }
}

TEST(VehicleCreateScreenView, AChosenCategorySendsItsCodeNoCategorySendsNone) {
  for (const char* chosen : {"mix", ""}) {
    SCOPED_TRACE(chosen);
    CreateRig rig(kCreator, LoopbackReply::json(200, kTwoCategories));
    app::VehicleCreateScreen& screen = rig.openCreate();
    ASSERT_TRUE(rig.waitShown("vc-category"));
    rig.type("name", "T7");
    // The result is asserted so that a choice the dropdown did not take stops the case, and the
    // body is not judged on another selection.
    ASSERT_TRUE(rig.findAs<fw::ui::Dropdown>("vc-category")->setSelected(chosen));
    screen.save();
    ASSERT_TRUE(rig.waitFor([&] { return rig.sentVehicle().has_value(); }));
    EXPECT_EQ(rig.sentVehicle()->value("category", std::string("<none>")), *chosen ? chosen : "<none>");
  }
}

// A text typed while the list was loading stays what is shown and sent once the choice
// replaces the free field; choosing another entry replaces it.
TEST(VehicleCreateScreenView, ATextTypedBeforeTheListCameIsItsOwnChosenEntry) {
  for (const bool rechosen : {false, true}) {
    SCOPED_TRACE(rechosen ? "another entry chosen" : "kept");
    CreateRig rig;
    app::VehicleCreateScreen& screen = rig.openCreate();
    ASSERT_TRUE(rig.waitShown("ff-category"));
    rig.type("category", "Pump truck");
    // Another screen adds a category: the list is read again and now offers a choice.
    *rig.categories = LoopbackReply::json(200, kTwoCategories);
    // The reply is replaced before the provider is invalidated; in the other order the new read
    // could still get the empty list, and the choice would not appear.
    rig.container().invalidate(app::vehicleCategoriesProvider("o1"));
    ASSERT_TRUE(rig.waitShown("vc-category"));
    auto* choice = rig.findAs<fw::ui::Dropdown>("vc-category");
    // An entry has a value and a text on display, and these can differ, so both are checked: the
    // typed text has to serve as each of them.
    EXPECT_EQ(choice->selected(), "Pump truck");
    EXPECT_EQ(std::string(choice->combo().get_active_text()), "Pump truck");
    // Three entries: "No category", the active category and the typed text. The disabled category
    // is still not offered.
    EXPECT_EQ(rig.options("vc-category"), 3u);
    if (rechosen) choice->setSelected("mix");
    rig.type("name", "T7");
    screen.save();
    ASSERT_TRUE(rig.waitFor([&] { return rig.sentVehicle().has_value(); }));
    EXPECT_EQ(rig.sentVehicle()->at("category"), rechosen ? "mix" : "Pump truck");
  }
}

TEST(VehicleCreateScreenView, ARefusalStaysAboveTheButtonWithEveryEntryKept) {
  CreateRig rig(kCreator, LoopbackReply::json(200, R"({"categories": []})"),
                LoopbackReply::json(409, R"({"message": "Plate already used"})"));
  app::VehicleCreateScreen& screen = rig.openCreate();
  ASSERT_TRUE(rig.waitShown("ff-name"));
  rig.type("name", "T7");
  rig.type("plate", "16123");
  screen.save();
  // Both conditions are needed: the refusal has arrived once the line has a text, and the screen
  // can be used again once it is no longer busy.
  ASSERT_TRUE(rig.waitFor([&] { return !screen.busy() && !screen.errorLine().empty(); }));
  EXPECT_EQ(screen.errorLine(), "Plate already used");
  EXPECT_EQ(rig.findAs<fw::ui::TextField>("ff-plate")->text(), "16123");
  // The button works again and the route has not moved, so the user can correct the plate and save
  // once more.
  EXPECT_TRUE(rig.findAs<Gtk::Widget>("vc-create")->get_sensitive());
  EXPECT_EQ(rig.path(), "/vehicles/new");
}

TEST(VehicleCreateScreenView, ACreatedVehicleOpensItsPageOrGoesBackWithoutAnId) {
  struct Case {
    const char* answer;
    const char* path;
  };
  // The id becomes a single segment of the path, so the slash in "a/b" is written as %2F. In the
  // last case the id stands outside the "vehicle" member and does not count; the screen then goes
  // back to the page it was opened from.
  for (const Case& c : {Case{R"({"vehicle": {"id": "abc"}})", "/vehicles/abc"},
                        Case{R"({"vehicle": {"id": "a/b"}})", "/vehicles/a%2Fb"}, Case{R"({"id": "abc"})", "/home"}}) {
    SCOPED_TRACE(c.answer);
    CreateRig rig(kCreator, LoopbackReply::json(200, R"({"categories": []})"), LoopbackReply::json(201, c.answer));
    app::VehicleCreateScreen& screen = rig.openCreate();
    ASSERT_TRUE(rig.waitShown("ff-name"));
    rig.type("name", "T7");
    screen.save();
    ASSERT_TRUE(rig.waitFor([&] { return rig.path() == c.path; })) << rig.path();
    // The message is expected in all three cases, so it does not depend on an id having come back.
    EXPECT_EQ(rig.host.snackBars().text(), "Vehicle created.");
  }
}
