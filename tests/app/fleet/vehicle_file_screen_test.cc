// The vehicle file's screen and its specifications section under Xvfb over a loopback
// backend: tabs against section cards at the 600-pixel edge, the lock without a read
// right, the title, the list's wrong shapes, the rights on the section, and every write
// built from the list as stored at that moment.
#include <gtest/gtest.h>

#include <ui/tabs.h>

#include <nlohmann/json.hpp>

#include "app/fleet/vehicle_file_rig.h"
#include "components/fleet_row_card.h"

using fw::Json;
using testsupport::LoopbackReply;
using vehfiletest::VehicleFileRig;

namespace {

const std::vector<std::string> kVehicleReader = {"vehicles.read"};
// The read right is needed here as well: the update right alone leaves the screen locked.
const std::vector<std::string> kVehicleEditor = {"vehicles.read", "vehicles.update"};

// The items are pasted in as raw JSON without escaping. A case can therefore pass an object where
// the list belongs, but the text has to be valid JSON by itself.
LoopbackReply specsAnswer(const std::string& items) {
  return LoopbackReply::json(200, R"({"specifications": )" + items + "}");
}

// The lines of the row card named `name`, joined by "|".
std::string cardLines(VehicleFileRig& rig, const std::string& name) {
  auto* card = rig.findAs<app::FleetRowCard>(name);
  if (!card) return "<none>";
  std::string lines;
  for (Gtk::Label* line : card->detailLabels()) lines += (lines.empty() ? "" : "|") + std::string(line->get_text());
  return lines;
}

}  // namespace

TEST(VehicleFileScreenView, TabsFrom600PixelsSectionCardsBelow) {
  struct Case {
    int width;
    bool tabs;
  };
  // The two widths lie on either side of the edge: 599 still has cards, 600 already has tabs.
  for (const Case& c : {Case{599, false}, Case{600, true}}) {
    SCOPED_TRACE(c.width);
    VehicleFileRig rig(kVehicleReader);
    rig.lists["/specifications"] = specsAnswer("[]");
    app::VehicleFileScreen& screen = rig.open(c.width);
    // The window gets its size through the event loop, so the layout is judged only once the width
    // has really been allocated.
    ASSERT_TRUE(rig.waitFor([&] { return rig.window.get_allocated_width() == c.width; }));
    ASSERT_TRUE(rig.waitShown(c.tabs ? "vehicle-file-tabs" : "file-section-list"));
    ASSERT_TRUE(rig.waitFor([&] { return screen.showsTabs() == c.tabs; }));
    // The two layouts exclude each other; the one not in use is absent, not merely hidden.
    EXPECT_EQ(rig.find(c.tabs ? "file-section-list" : "vehicle-file-tabs"), nullptr);
    if (c.tabs) {
      EXPECT_EQ(screen.tabs()->count(), 4);
      EXPECT_TRUE(rig.waitShown("vf-specs-tab"));
      for (const char* key : {"vfTabSpecs", "vfTabInspections", "vfTabOdometer", "vfTabStatus"})
        EXPECT_TRUE(rig.shows(std::string("vehicle-file-tab-") + key)) << key;
      continue;
    }
    // The prefix also matches the list that holds the cards, which is why four sections give five
    // names.
    const std::vector<std::string> cards = fleettest::namesUnder(rig.window, "file-section-");
    EXPECT_EQ(cards,
              (std::vector<std::string>{"file-section-list", "file-section-Specifications", "file-section-Inspections",
                                        "file-section-Odometer", "file-section-Status"}));
    // A card opens its section above the window, titled after it.
    rig.findAs<Gtk::Button>("file-section-Specifications")->clicked();
    ui_test::pumpPending();
    // The click leaves a route on top of the router's stack. The test builds that route's page
    // itself and shows it in the window to look at its title and content.
    const auto& top = rig.router->stack().top();
    ASSERT_TRUE(top.builder);
    Gtk::Widget* page = top.builder(*rig.router, rig.router->location());
    rig.PageWindow::show(*page, c.width, 800);
    EXPECT_EQ(rig.text("file-section-page-bar-title"), "Specifications");
    EXPECT_TRUE(rig.waitShown("vf-specs-tab"));
  }
}

TEST(VehicleFileScreenView, EitherReadRightOpensItWithoutOneItIsLockedAtEveryWidth) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    int width;
    bool locked;
  };
  // The locked cases use one width from each side of the 600-pixel edge, so the lock is seen to
  // replace both layouts.
  for (const Case& c : {Case{"assigned vehicles only", {"vehicles.read_assigned"}, 1000, false},
                        Case{"no read right, wide", {"vehicles.update"}, 1000, true},
                        Case{"no read right, narrow", {"vehicles.update"}, 500, true}}) {
    SCOPED_TRACE(c.name);
    VehicleFileRig rig(c.rights);
    rig.lists["/specifications"] = specsAnswer("[]");
    rig.open(c.width);
    ASSERT_TRUE(rig.waitFor([&] { return rig.window.get_allocated_width() == c.width; }));
    if (!c.locked) {
      EXPECT_TRUE(rig.waitShown("vehicle-file-tabs"));
      EXPECT_TRUE(rig.waitShown("vf-specs-tab"));
      EXPECT_EQ(rig.find("vehicle-file-locked"), nullptr);
      continue;
    }
    ASSERT_TRUE(rig.waitShown("vehicle-file-locked"));
    // Lets pending work run first, so that a layout built late would be caught by the absence
    // checks below.
    ui_test::pumpPending();
    EXPECT_EQ(rig.find("vehicle-file-tabs"), nullptr);
    EXPECT_EQ(rig.find("file-section-list"), nullptr);
    EXPECT_EQ(rig.text("role-locked-title"), "Not in your role");
    // The lock also holds back the data: no specifications are requested.
    EXPECT_TRUE(rig.sent("GET", "/specifications").empty());
  }
}

TEST(VehicleFileScreenView, TheTitleIsTheVehiclesNameOnceTheListHoldsIt) {
  for (const bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "listed" : "not in the list");
    VehicleFileRig rig(kVehicleReader);
    rig.lists["/specifications"] = specsAnswer("[]");
    // Set before the screen opens, so that the first load of the fleet list already finds the
    // vehicle under the id the rig opens, "v/1".
    if (listed)
      rig.vehicles = {app::ApiVehicle::fromJson(Json{{"id", "v/1"}, {"name", "Toupie 7"}, {"plate", "16123 45"}})};
    rig.open();
    ASSERT_TRUE(rig.waitShown("vf-specs-tab"));
    // The expected name is taken from displayName(), so the test follows the model's own way of
    // naming a vehicle. Without a match the generic title stays.
    const std::string title = listed ? rig.vehicles[0].displayName() : "Vehicle file";
    // Waited for, as the fleet list and the specifications are separate loads and may arrive in
    // either order.
    EXPECT_TRUE(rig.waitFor([&] { return rig.text("vehicle-file-bar-title") == title; }))
        << rig.text("vehicle-file-bar-title");
  }
}

TEST(VehicleFileScreenView, TheChosenTabStaysWhenTheFileLaysItselfOutAgain) {
  VehicleFileRig rig(kVehicleReader);
  rig.lists["/specifications"] = specsAnswer("[]");
  // Without an entry here the rig would answer the odometer tab's read with 404.
  rig.lists["/odometer"] = LoopbackReply::json(200, R"({"readings": []})");
  rig.open();
  ASSERT_TRUE(rig.openTab("vfTabOdometer"));
  ASSERT_TRUE(rig.waitShown("vehicle-file-tabs"));
  // A new language lays the whole file out again, as the organisation arriving does.
  rig.container().read(app::localeProvider.notifier())->set("fr");
  // The French title is the sign that the new layout is in place. Looking at the tabs earlier
  // could still find the old ones.
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("vehicle-file-bar-title") == "Dossier du véhicule"; }))
      << rig.text("vehicle-file-bar-title");
  // Looked up only now, since a pointer taken before the language change could belong to the
  // layout that was replaced.
  auto* tabs = rig.findAs<fw::ui::Tabs>("vehicle-file-tabs");
  ASSERT_NE(tabs, nullptr);
  // Tabs count from 0: specifications, inspections, odometer, status.
  EXPECT_EQ(tabs->selected(), 2) << "the odometer tab, not the first one again";
}

TEST(VehicleSpecsSection, ShowsItsListWhateverItsShape) {
  struct Case {
    const char* name;
    LoopbackReply answer;
    const char* shown;  // a widget that must show
    std::vector<std::string> rows;
  };
  // An entry that is no object is dropped and its neighbours stay, while an object in place of the
  // list counts as an empty list. A 403 leads to the role view, any other failure here to the
  // error view.
  const std::vector<Case> cases = {
      {"a text among the objects",
       specsAnswer(R"([{"key": "Drum", "value": "9", "unit": "m³"}, "Axles", {"key": "Axles", "value": 3}])"),
       "vf-property-Drum",
       {"vf-property-Drum", "vf-property-Axles"}},
      {"an object in place of the list", specsAnswer(R"({"key": "Drum"})"), "live-empty", {}},
      {"refused", LoopbackReply::json(403, R"({"error": "forbidden"})"), "role-locked", {}},
      {"failed", LoopbackReply::json(500, R"({"message": "down"})"), "live-error", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleFileRig rig(kVehicleEditor);
    rig.lists["/specifications"] = c.answer;
    rig.open();
    ASSERT_TRUE(rig.waitShown(c.shown));
    std::vector<std::string> rows;
    // The buttons on a row share its prefix, as in "vf-property-Drum-edit", so they are taken out
    // to leave only the rows.
    for (const std::string& name : fleettest::namesUnder(rig.window, "vf-property-"))
      if (name.find("-edit") == std::string::npos && name.find("-delete") == std::string::npos) rows.push_back(name);
    EXPECT_EQ(rows, c.rows);
    // The add action waits for a list: none after a failed first load.
    EXPECT_EQ(rig.find("vf-specs-add") != nullptr, !c.rows.empty() || std::string(c.shown) == "live-empty");
    if (!c.rows.empty()) {
      // The value with its unit stands between U+2066 and U+2069, which keep "9 m³" in
      // left-to-right order inside right-to-left text. The number 3 has no unit and is shown bare.
      EXPECT_EQ(cardLines(rig, "vf-property-Drum"), "\u20669 m³\u2069");
      EXPECT_EQ(cardLines(rig, "vf-property-Axles"), "3");
    }
  }
}

TEST(VehicleSpecsSection, WritesOnlyWithTheRightAndOnlyOnceLoaded) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    bool stalled;
    bool add;
    bool rowActions;
  };
  // The second case has every right and still gets no buttons, which separates the wait for the
  // list from the question of rights.
  for (const Case& c : {Case{"an editor, loaded", kVehicleEditor, false, true, true},
                        Case{"an editor, still loading", kVehicleEditor, true, false, false},
                        Case{"a reader", kVehicleReader, false, false, false}}) {
    SCOPED_TRACE(c.name);
    VehicleFileRig rig(c.rights);
    rig.lists["/specifications"] =
        c.stalled ? LoopbackReply::stalled() : specsAnswer(R"([{"key": "Drum", "value": "9"}])");
    rig.open();
    ASSERT_TRUE(rig.waitShown(c.stalled ? "live-loading" : "vf-property-Drum"));
    ui_test::pumpPending();
    EXPECT_EQ(rig.find("vf-specs-add") != nullptr, c.add);
    EXPECT_EQ(rig.find("vf-property-Drum-edit") != nullptr, c.rowActions);
    EXPECT_EQ(rig.find("vf-property-Drum-delete") != nullptr, c.rowActions);
    // Closes the section while its read is still unanswered. The rig's destructor waits until no
    // detached task is running, so the page should not be left holding one.
    if (c.stalled) rig.leave();
  }
}

// A second user adds an entry after the section loaded: an edit and then a delete made
// here without reloading both keep it, because each starts from the stored list.
TEST(VehicleSpecsSection, EveryWriteStartsFromTheListAsStoredNow) {
  // The backend does not apply a PUT to its lists, so the test sets the stored list by hand before
  // each step.
  VehicleFileRig rig(kVehicleEditor);
  rig.lists["/specifications"] = specsAnswer(R"([{"key": "Drum capacity", "value": "9", "unit": "m³"}])");
  rig.open();
  ASSERT_TRUE(rig.waitShown("vf-property-Drum capacity-edit"));

  rig.lists["/specifications"] =
      specsAnswer(R"([{"key": "Drum capacity", "value": "9", "unit": "m³"}, {"key": "Axles", "value": "3"}])");
  // The section still shows the list from its first load; the entry for Axles is known only to the
  // backend.
  rig.findAs<Gtk::Button>("vf-property-Drum capacity-edit")->clicked();
  app::FleetFormSheet* sheet = rig.waitForSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->input("key")->text(), "Drum capacity");
  EXPECT_EQ(sheet->input("unit")->text(), "m³");
  // Only the value is typed. Key and unit come from the row, and " 10 " is trimmed to "10".
  rig.fillAndSubmit(*sheet, {{"value", " 10 "}});
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PUT", "/specifications").size() == 1; }));
  // The edited entry is taken out of the stored list and added at its end, so Axles now stands
  // first. A PUT built from the rows on screen would have dropped Axles.
  EXPECT_EQ(rig.sent("PUT", "/specifications")[0].body,
            R"({"items":[{"key":"Axles","value":"3"},{"key":"Drum capacity","value":"10","unit":"m³"}]})");
  // The saved sheet closes and the section reads the list again.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("fleet-form-sheet") == nullptr; }));
  // Axles was not on screen before, so its row shows that the section read the list again.
  ASSERT_TRUE(rig.waitShown("vf-property-Axles"));

  // The stored list now holds the saved edit and one more entry, Pump, which the section has not
  // read yet.
  rig.lists["/specifications"] = specsAnswer(
      R"([{"key": "Axles", "value": "3"}, {"key": "Drum capacity", "value": "10", "unit": "m³"},
          {"key": "Pump", "value": "yes"}])");
  rig.findAs<Gtk::Button>("vf-property-Drum capacity-delete")->clicked();
  ASSERT_TRUE(rig.waitShown("confirm"));
  rig.findAs<Gtk::Button>("confirm")->clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PUT", "/specifications").size() == 2; }));
  // The delete removes its own key from the list as stored, so Pump is kept although it was never
  // shown here.
  EXPECT_EQ(rig.sent("PUT", "/specifications")[1].body,
            R"({"items":[{"key":"Axles","value":"3"},{"key":"Pump","value":"yes"}]})");
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Deleted."; }));
  EXPECT_TRUE(rig.waitShown("vf-property-Pump"));
}

TEST(VehicleSpecsSection, AFreshReadThatFailsSendsNothing) {
  for (const bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "delete" : "add");
    VehicleFileRig rig(kVehicleEditor);
    rig.lists["/specifications"] = specsAnswer(R"([{"key": "Drum", "value": "9"}])");
    rig.open();
    ASSERT_TRUE(rig.waitShown("vf-property-Drum-delete"));
    // Set after the first load, so the failure meets the fresh read that comes before a write.
    rig.lists["/specifications"] = LoopbackReply::json(500, R"({"message": "Store offline"})");
    if (deleting) {
      rig.findAs<Gtk::Button>("vf-property-Drum-delete")->clicked();
      ASSERT_TRUE(rig.waitShown("confirm"));
      rig.findAs<Gtk::Button>("confirm")->clicked();
      // A delete has no open form to carry the message, so the server's text appears in the snack
      // bar.
      EXPECT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Store offline"; }))
          << rig.host.snackBars().text();
      // The list is read once more whatever the outcome: it now shows the failure.
      EXPECT_TRUE(rig.waitShown("live-error"));
      // Lets the delete run to its end, so that a late PUT would be counted below.
      ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
    } else {
      rig.findAs<Gtk::Button>("vf-specs-add")->clicked();
      app::FleetFormSheet* sheet = rig.waitForSheet();
      ASSERT_NE(sheet, nullptr);
      rig.fillAndSubmit(*sheet, {{"key", "Pump"}, {"value", "yes"}});
      // The form stays open with its error line, so what was typed can be sent again.
      ASSERT_TRUE(rig.waitFor([&] { return !sheet->saving() && !sheet->errorLine().empty(); }));
      EXPECT_EQ(sheet->errorLine(), "Store offline");
    }
    // A PUT replaces the whole list. Without the current one there is nothing to build it from, so
    // none is sent.
    EXPECT_TRUE(rig.sent("PUT", "/specifications").empty());
  }
}
