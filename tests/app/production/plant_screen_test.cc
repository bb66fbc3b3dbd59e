// The plant screen's silos and equipment under Xvfb against a loopback server: the fill
// rules as a table, the buttons each right shows, the add-silo dialog's units, refusals
// and body, the restock's end, the equipment checks' bodies and lines, and each list's
// reload when pulled down, kept on screen while it runs, and its failure.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/dropdown.h>
#include <ui/text_field.h>

#include <clocale>
#include <map>
#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "app/production/plant_member.h"
#include "base/i18n/locale_provider.h"
#include "base/time/bidi_isolate.h"
#include "base/time/rtl_text.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_format.h"
#include "features/production/load_failed.h"
#include "features/production/plant_screen.h"
#include "features/production/silo_actions.h"
#include "framework/ui/page_window.h"
#include "support/locale_guard.h"

using shared_data::kOrg;
using testsupport::LoopbackReply;

namespace {

// These three answers are what the screen loads unless a test replaces one. PlantScreenRig serves
// them through `lists`; a test then opens the screen, presses widgets by name and checks labels,
// snack bars and the requests recorded by the server. The silos carry edge values: 12.26 has to be
// rounded for display and stands above its threshold of 10, and a capacity of 0 must give an empty
// bar.
const char* const kSilos = R"({"materials": [
  {"id": "m1", "name": "Cement A", "unit": "t", "capacity": 40, "level": 12.26, "lowThreshold": 10},
  {"id": "m2", "name": "Sand", "unit": "t", "capacity": 0, "level": 5}]})";
// One row has a status and a check time, one has neither and shows the fallbacks, and the last has
// no id, so it gets no check button.
const char* const kEquipment = R"({"equipment": [
  {"id": "q1", "name": "Scale", "status": "down", "lastCheckAt": "2025-03-07T14:05:00Z"},
  {"id": "q2", "name": "Mixer"},
  {"name": "No id", "status": "warning"}]})";
const char* const kEngins = R"({"engins": [{"id": "e1", "name": "Toupie 1"}]})";

// The pointer and the answer are parameters because a coroutine copies its parameters into its own
// frame. If the lambda that calls it were the coroutine, its captures would live in the closure
// and could be gone when the task resumes.
fw::Task<bool> restockAnswer(bool* asked, bool answer) {
  *asked = true;
  co_return answer;
}

fw::Task<void> historyShown(int* shown) {
  ++*shown;
  co_return;
}

// Joins the data container and the test window in one object. With `counted`, a silo's restock and
// history are replaced by stubs that only record the call and answer at once; with `real`, the
// screen's own dialogs open.
struct PlantScreenRig : shared_data::DataRig, ui_test::PageWindow {
  enum class Actions { counted, real };
  explicit PlantScreenRig(std::vector<std::string> rights, bool restockRecords = true,
                          Actions given = Actions::counted) {
    plant_testing::joinPlant(*this, std::move(rights));
    // Each list answers through `lists`, which a test may change before it opens the screen.
    for (const auto& [path, reply] : lists)
      server.on("GET", path, [this, path](const testsupport::RecordedRequest& asked) { return lists.at(path)(asked); });
    server.on("POST", "/api/v1/plant/equipment/q2/check", LoopbackReply::json(200, "{}"));
    // Returning here leaves siloActionsProvider without an override, which is what makes the real
    // dialogs open.
    if (given == Actions::real) return;
    app::SiloActions actions;
    // `restockRecords` stands for the outcome of the dialog: true means stock was recorded, false
    // that it ended without recording any.
    actions.restock = [this, restockRecords](Gtk::Widget&, fw::ProviderContainer&, const app::BoardMaterial&) {
      return restockAnswer(&restockAsked, restockRecords);
    };
    actions.history = [this](Gtk::Widget&, fw::ProviderContainer&, const app::BoardMaterial&) {
      return historyShown(&historiesShown);
    };
    extraOverrides.push_back(app::siloActionsProvider.overrideWithValue(actions));
  }
  // The order matters. Open layers are closed first so that tasks waiting on them can end, then
  // the loop runs until no detached task is left, and only then does the window close. The
  // container and the server, which those tasks may still use, are alive throughout.
  ~PlantScreenRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
    close();
  }
  app::PlantScreen& open() {
    // Silos and equipment arrive in separate answers, so both first rows are awaited; the machines
    // are not. The check is an EXPECT because a gtest ASSERT returns without a value, which a
    // function returning a reference cannot do.
    auto& plant = show(*Gtk::make_managed<app::PlantScreen>(container()), 800, 900);
    EXPECT_TRUE(waitFor([&] { return find("silo-m1") && find("equipment-q1"); }));
    return plant;
  }
  // A missing label gives a text naming it, so the comparison fails with a useful message. `type`
  // has no such fallback: its field must already be on screen.
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<" + name + " missing>";
  }
  void type(const std::string& field, const std::string& text) { findAs<fw::ui::TextField>(field)->setText(text); }
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  std::size_t sent(const char* method, const std::string& path) { return requestsTo(method, path).size(); }
  // Pulls the list `name` past one of its edges, as a touchpad or a wheel does.
  void pull(const std::string& name, GtkPositionType edge) {
    // The ASSERT leaves only this helper, not the calling test, so a missing list shows up as a
    // failure here and again in the caller's next wait.
    Gtk::Widget* list = find(name);
    ASSERT_TRUE(list) << name;
    // GTK's own overshoot signal is emitted directly, which needs no simulated scroll events and
    // works even when the rows do not fill the window.
    g_signal_emit_by_name(list->gobj(), "edge-overshot", edge);
    ui_test::pumpPending();
  }
  // The reply is built once and returned for each request, so a list can be loaded again any
  // number of times.
  static testsupport::LoopbackHandler answering(const char* body) {
    return [reply = LoopbackReply::json(200, body)](const testsupport::RecordedRequest&) { return reply; };
  }
  // This initialiser runs before the constructor's body, which registers one route per path found
  // here. A test may replace the handler of one of these paths, since it is looked up on each
  // request, but a path added later would have no route.
  std::map<std::string, testsupport::LoopbackHandler> lists{{"/api/v1/plant/materials", answering(kSilos)},
                                                            {"/api/v1/plant/equipment", answering(kEquipment)},
                                                            {"/api/v1/plant/engins", answering(kEngins)}};
  bool restockAsked = false;
  int historiesShown = 0;
};

}  // namespace

// A typed quantity and the silo line read and write alike on a C, a French (comma as
// decimal point, which std::stod follows) and an Algerian Arabic desktop.
class PlantNumbersUnder : public testing::TestWithParam<const char*> {};

TEST_P(PlantNumbersUnder, DecimalInputTakesCommaAndPointAndTheSiloLineKeepsItsPoint) {
  testsupport::LocaleGuard desktop(GetParam());
  // setlocale leaves the old locale in place when the asked one is not installed. Without this
  // stop the French and Arabic runs could pass while still under another locale.
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), GetParam()) << "scripts/setup.sh makes this locale";
  struct Typed {
    const char* text;
    std::optional<double> value;
  };
  // The whole text must be one plain finite decimal, with comma or point and blanks allowed around
  // it. strtod alone would accept "nan" and "0x10" and stop quietly at the "k" of "12.5kg"; 1e999
  // is beyond the range of a double.
  for (const Typed& t :
       {Typed{"12,5", 12.5}, Typed{"12.5", 12.5}, Typed{" 0,75 ", 0.75}, Typed{"3", 3.0}, Typed{"12.5kg", std::nullopt},
        Typed{"nan", std::nullopt}, Typed{"0x10", std::nullopt}, Typed{"1e999", std::nullopt}}) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(app::decimalInput(t.text), t.value);
  }
  // The separator follows the language passed in, not the desktop: "en" writes 12.3 under the
  // French locale too, and "fr" writes 46,5 under C. 12.26 is rounded to one decimal.
  EXPECT_EQ(app::siloLevelLine({"a", "", "t", 40, 12.26, 0, 0, std::nullopt}, "en"),
            app::isolateLeftToRight("12.3 / 40 t"));
  EXPECT_EQ(app::siloLevelLine({"a", "", "t", 80, 46.5, 0, 0, std::nullopt}, "fr"),
            app::isolateLeftToRight("46,5 / 80 t"));
}

INSTANTIATE_TEST_SUITE_P(Desktops, PlantNumbersUnder, testing::Values("C", "fr_FR.UTF-8", "ar_DZ.UTF-8"));

TEST(PlantScreenRules, SiloFillLowAndLevelLine) {
  struct Case {
    const char* name;
    app::BoardMaterial silo;
    double fill;
    bool low;
  };
  // Fill is level over capacity, held between 0 and 1: 50 / 40 gives 1, and a capacity of 0 gives
  // 0 without dividing. A silo is low at or below its threshold, so 10 of 10 is low and 10.5 is
  // not; without a threshold it is not low even when empty.
  const std::vector<Case> cases = {
      {"no capacity", {"a", "", "t", 0, 5, 0, 0, std::nullopt}, 0, false},
      {"over full", {"a", "", "t", 40, 50, 0, 0, std::nullopt}, 1, false},
      {"at its threshold", {"a", "", "t", 40, 10, 0, 0, 10.0}, 0.25, true},
      {"above its threshold", {"a", "", "t", 40, 10.5, 0, 0, 10.0}, 10.5 / 40, false},
      {"no threshold, nearly empty", {"a", "", "t", 40, 0, 0, 0, std::nullopt}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(app::siloFill(c.silo), c.fill);
    EXPECT_EQ(app::siloLow(c.silo), c.low);
  }
  EXPECT_EQ(app::siloLevelLine({"a", "", "t", 40, 12.26, 0, 0, std::nullopt}, "en"),
            app::isolateLeftToRight("12.3 / 40 t"));
  // A decimal is written only when there is one, 12.5 here against 40 above, and m3 is shown with
  // a raised 3.
  EXPECT_EQ(app::siloLevelLine({"a", "", "m3", 12.5, 12.5, 0, 0, std::nullopt}, "en"),
            app::isolateLeftToRight("12.5 / 12.5 m³"));
  // In Arabic the unit is translated and stays after its number, read right to left.
  EXPECT_EQ(app::siloLevelLine({"a", "", "t", 80, 46.5, 0, 0, std::nullopt}, "ar"),
            app::isolateFirstStrong("46.5 / 80 طن"));
  struct Typed {
    const char* text;
    std::optional<double> value;
  };
  // One separator at most is accepted, so "1,2,3" is no number, and empty text gives nullopt, not
  // 0.
  for (const Typed& t : {Typed{" 12,5 ", 12.5}, Typed{"40", 40.0}, Typed{"", std::nullopt}, Typed{"12a", std::nullopt},
                         Typed{"1,2,3", std::nullopt}}) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(app::decimalInput(t.text), t.value);
  }
  // On the organisation's clock, whatever the zone the instant came in.
  EXPECT_EQ(app::lastCheckText(Glib::DateTime::create_utc(2025, 3, 7, 13, 13, 0), "Africa/Algiers", "en"),
            "2025-03-07 14:13");
  // In right-to-left text the date and the time could swap places, so Arabic gets them wrapped as
  // one left-to-right run; English gets the bare text.
  EXPECT_EQ(app::lastCheckText(Glib::DateTime::create_utc(2025, 3, 7, 13, 13, 0), "Africa/Algiers", "ar"),
            app::isolateLeftToRight("2025-03-07 14:13"));
  EXPECT_EQ(app::lastCheckText(std::nullopt, "Africa/Algiers", "en"), "—");
}

TEST(PlantScreen, TheCardsAndTheButtonsOfEachRight) {
  struct Case {
    std::vector<std::string> rights;
    bool manage, check;
  };
  // Managing the plant also allows checks, while the maintenance right allows checks only. The
  // history button needs neither, so it is expected in each case.
  for (const Case& c :
       {Case{{"plant.manage"}, true, true}, Case{{"maintenance.manage"}, false, true}, Case{{}, false, false}}) {
    SCOPED_TRACE(c.rights.empty() ? "no right" : c.rights[0]);
    PlantScreenRig rig(c.rights);
    rig.open();
    EXPECT_TRUE(rig.find("silo-m1-history"));
    EXPECT_EQ(rig.find("silo-m1-restock") != nullptr, c.manage);
    EXPECT_EQ(rig.shows("plant-add-silo"), c.manage);
    EXPECT_EQ(rig.find("equipment-q1-check") != nullptr, c.check);
    // The row without an id would name its button "equipment--check". It must be missing even for
    // someone who may check, as there is no id to send the check to.
    EXPECT_EQ(rig.find("equipment--check"), nullptr);
  }
  PlantScreenRig rig({"plant.manage"});
  rig.open();
  // 12.26 is above the threshold of 10, so the bar is not marked low.
  EXPECT_TRUE(rig.findAs<Gtk::ProgressBar>("silo-m1-bar")->get_style_context()->has_class("low") == false);
  EXPECT_DOUBLE_EQ(rig.findAs<Gtk::ProgressBar>("silo-m2-bar")->get_fraction(), 0);
  EXPECT_EQ(rig.text("silo-m1-level"), app::isolateLeftToRight("12.3 / 40 t"));
  EXPECT_EQ(rig.text("equipment-q2-line"), "Operational · —");
  EXPECT_TRUE(rig.find("equipment-q2-icon")->get_style_context()->has_class("ok"));
  EXPECT_TRUE(rig.find("equipment-q1-icon")->get_style_context()->has_class("down"));
  // Served as 14:05 UTC and shown on the organisation's clock, one hour ahead.
  EXPECT_EQ(rig.text("equipment-q1-line"), "Down · 2025-03-07 15:05");
  ASSERT_TRUE(rig.press("silo-m1-history"));
  EXPECT_EQ(rig.historiesShown, 1);
}

TEST(PlantScreen, ASilosButtonsOpenTheSiloHistoryAndTheRestockDialog) {
  PlantScreenRig rig({"plant.manage"}, true, PlantScreenRig::Actions::real);
  // The real history asks for the silo's movements as soon as it opens, so this route has to exist
  // before the button is pressed.
  rig.server.on("GET", "/api/v1/plant/materials/m1/movements", LoopbackReply::json(200, R"({"movements": []})"));
  rig.open();
  ASSERT_TRUE(rig.press("silo-m1-history"));
  ASSERT_TRUE(rig.waitShown("silo-history"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/plant/materials/m1/movements") == 1u; }));
  ASSERT_TRUE(rig.press("silo-history-back"));
  // The history must be gone before the restock button is pressed, so that the second dialog opens
  // from the silo's card and not over the first.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("silo-history") == nullptr; }));
  ASSERT_TRUE(rig.press("silo-m1-restock"));
  EXPECT_TRUE(rig.waitShown("restock-dialog"));
  ASSERT_TRUE(rig.press("restock-back"));
}

TEST(PlantScreen, ARestockThatRecordedReloadsTheSilos) {
  for (bool recorded : {true, false}) {
    SCOPED_TRACE(recorded);
    PlantScreenRig rig({"plant.manage"}, recorded);
    rig.open();
    // Counted before the press, so that the first load of the screen is not taken for the reload.
    const std::size_t before = rig.sent("GET", "/api/v1/plant/materials");
    ASSERT_TRUE(rig.press("silo-m1-restock"));
    // The restock runs as a detached task. Its end is awaited before anything is read, otherwise
    // the case without a record could pass simply by looking too early.
    ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
    EXPECT_TRUE(rig.restockAsked);
    if (recorded) ASSERT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/plant/materials") > before; }));
    // The exact count catches both a second reload after a recorded restock and a needless one
    // after a restock that recorded nothing.
    EXPECT_EQ(rig.sent("GET", "/api/v1/plant/materials"), recorded ? before + 1 : before);
    EXPECT_EQ(rig.snack(), recorded ? "Stock received." : "");
  }
}

TEST(PlantScreen, AddingASilo) {
  PlantScreenRig rig({"plant.manage"});
  rig.server.on("POST", "/api/v1/plant/materials", LoopbackReply::json(201, "{}"));
  rig.open();
  ASSERT_TRUE(rig.press("plant-add-silo"));
  ASSERT_TRUE(rig.waitShown("prod-silo-name"));
  auto* kind = rig.findAs<fw::ui::Dropdown>("prod-silo-kind");
  auto* unit = rig.findAs<fw::ui::Dropdown>("prod-silo-unit");
  EXPECT_EQ(unit->selected(), "t");
  // Water switches the unit to litres. Filler and cement impose none and keep the unit they find,
  // so tonnes must be chosen again by hand before the silo is saved.
  kind->setSelected("water");
  EXPECT_EQ(unit->selected(), "l");
  kind->setSelected("filler");
  EXPECT_EQ(unit->selected(), "l");
  EXPECT_EQ(rig.text("prod-silo-capacity-unit"), "l");
  kind->setSelected("cement");
  unit->setSelected("t");
  // Empty, zero and unreadable capacities are refused with the same message. The dialog stays
  // open, and the valid name gets no error of its own.
  for (const char* capacity : {"", "0", "abc"}) {
    SCOPED_TRACE(capacity);
    rig.type("prod-silo-name", "  Silo A ");
    rig.type("prod-silo-capacity", capacity);
    ASSERT_TRUE(rig.press("prod-silo-save"));
    EXPECT_TRUE(rig.shows("prod-silo-name"));
    EXPECT_EQ(rig.text("prod-silo-capacity-error"), "Fill this in");
    EXPECT_EQ(rig.text("prod-silo-name-error"), "");
  }
  // Now the name is the blank one. The capacity typed here stays in its field, and the accepted
  // save further down sends it as 12.5.
  rig.type("prod-silo-name", "  ");
  rig.type("prod-silo-capacity", "12,5");
  ASSERT_TRUE(rig.press("prod-silo-save"));
  EXPECT_EQ(rig.text("prod-silo-name-error"), "Fill this in");
  rig.type("prod-silo-name", "  Silo A ");
  const std::size_t loads = rig.sent("GET", "/api/v1/plant/materials");
  ASSERT_TRUE(rig.press("prod-silo-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/plant/materials") > loads; }));
  const auto posted = rig.requestsTo("POST", "/api/v1/plant/materials");
  // A single request shows that the four refused saves, three for the capacity and one for the
  // name, sent nothing.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(
      fw::Json::parse(posted[0].body),
      fw::Json::parse(R"({"orgId":"org-1","name":"Silo A","kind":"cement","unit":"t","capacity":12.5,"level":0})"));
}

TEST(PlantScreen, AFailedSiloSaysSo) {
  PlantScreenRig rig({"plant.manage"});
  rig.server.on("POST", "/api/v1/plant/materials", LoopbackReply::json(500, "{}"));
  rig.open();
  ASSERT_TRUE(rig.press("plant-add-silo"));
  ASSERT_TRUE(rig.waitShown("prod-silo-name"));
  rig.type("prod-silo-name", "Silo B");
  rig.type("prod-silo-capacity", "30");
  // Filling in the low level is what adds lowThreshold to the body; the silo saved in the test
  // above left it empty and sent none.
  rig.type("prod-silo-low", "5");
  ASSERT_TRUE(rig.press("prod-silo-save"));
  // The save goes on as a detached task after the press, so the snack bar is read only once it has
  // ended.
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  EXPECT_EQ(rig.snack(), "The action failed. Pull to refresh and retry.");
  EXPECT_EQ(
      fw::Json::parse(rig.requestsTo("POST", "/api/v1/plant/materials").at(0).body),
      fw::Json::parse(
          R"({"orgId":"org-1","name":"Silo B","kind":"cement","unit":"t","capacity":30,"level":0,"lowThreshold":5})"));
}

TEST(PlantScreen, AChecksBodyAndItsReload) {
  struct Case {
    const char* note;
    const char* chip;
    const char* body;
  };
  // A null `chip` keeps the dialog's preselected status, which is sent as "operational". The
  // second case picks another status and has its note trimmed.
  for (const Case& c : {Case{"   ", nullptr, R"({"status":"operational"})"},
                        Case{"  oil low ", "prod-check-warning", R"({"status":"warning","note":"oil low"})"}}) {
    SCOPED_TRACE(c.note);
    PlantScreenRig rig({"maintenance.manage"});
    rig.open();
    ASSERT_TRUE(rig.press("plant-tab-equipment"));
    ASSERT_TRUE(rig.press("equipment-q2-check"));
    ASSERT_TRUE(rig.waitShown("prod-check-note"));
    rig.type("prod-check-note", c.note);
    if (c.chip) ASSERT_TRUE(rig.press(c.chip));
    // Taken just before the save, so the wait below can only be met by a load that the check
    // itself caused.
    const std::size_t loads = rig.sent("GET", "/api/v1/plant/equipment");
    ASSERT_TRUE(rig.press("prod-check-save"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/plant/equipment") > loads; }));
    EXPECT_EQ(rig.requestsTo("POST", "/api/v1/plant/equipment/q2/check").at(0).body, c.body);
  }
}

namespace {

// One of the plant's three lists: its tab, its request, its scroller and reload bar, a row
// of the first answer, and a second answer with its own row.
struct PulledList {
  const char* tab;
  const char* path;
  const char* list;
  const char* reloading;
  const char* firstRow;
  const char* answer;
  const char* newRow;
};

// The second answer holds a different id from the first, so the old row's absence proves that the
// list was replaced and not added to. Widget names are written out in full because those of the
// machines lack the "plant-" prefix.
const std::vector<PulledList> kPulledLists = {
    {"plant-tab-silos", "/api/v1/plant/materials", "plant-silos-list", "plant-silos-reloading", "silo-m1",
     R"({"materials": [{"id": "m3", "name": "Gravel", "unit": "t", "capacity": 20, "level": 4}]})", "silo-m3"},
    {"plant-tab-equipment", "/api/v1/plant/equipment", "plant-equipment-list", "plant-equipment-reloading",
     "equipment-q1", R"({"equipment": [{"id": "q3", "name": "Pump"}]})", "equipment-q3"},
    {"plant-tab-engins", "/api/v1/plant/engins", "engins-list", "engins-reloading", "engin-e1",
     R"({"engins": [{"id": "e2", "name": "Toupie 2"}]})", "engin-e2"},
};

}  // namespace

TEST(PlantScreen, APullOnEachListAsksForItAgainKeepingItsRowsUntilTheNewOnesCome) {
  for (const PulledList& c : kPulledLists) {
    SCOPED_TRACE(c.list);
    PlantScreenRig rig({"plant.manage"});
    // The first load gets the usual reply, taken by calling the current handler with an empty
    // request. The second reply is held back, which keeps the reload running while the test looks
    // at the screen.
    rig.lists[c.path] = testsupport::LoopbackServer::sequence(
        {rig.lists[c.path]({}), LoopbackReply::heldUntilReleased(LoopbackReply::json(200, c.answer))});
    rig.open();
    ASSERT_TRUE(rig.press(c.tab));
    ASSERT_TRUE(rig.waitShown(c.firstRow));
    ASSERT_EQ(rig.sent("GET", c.path), 1u);
    rig.pull(c.list, GTK_POS_BOTTOM);
    EXPECT_FALSE(rig.shows(c.reloading)) << "only a pull past the top reloads";
    rig.pull(c.list, GTK_POS_TOP);
    // Waits for both the second request and the reload bar, since they need not appear on the same
    // turn of the loop.
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("GET", c.path) == 2u && rig.shows(c.reloading); }));
    EXPECT_TRUE(rig.shows(c.firstRow)) << "the rows stay while the list reloads";
    // A second pull while it reloads asks nothing more.
    rig.pull(c.list, GTK_POS_TOP);
    // Retried until something was released: the server may have recorded the request before its
    // reply is waiting to be let go.
    ASSERT_TRUE(rig.waitFor([&] { return rig.server.releaseHeld() > 0; }));
    ASSERT_TRUE(rig.waitShown(c.newRow));
    EXPECT_EQ(rig.find(c.firstRow), nullptr);
    EXPECT_EQ(rig.find(c.reloading), nullptr);
    // Two loads in all, the opening one and the first pull; the pull at the bottom and the one
    // made during the reload added none.
    EXPECT_EQ(rig.sent("GET", c.path), 2u);
  }
}

TEST(PlantScreen, AFailedReloadOfEachListSaysSoAndItsRetryBringsTheRowsBack) {
  for (const PulledList& c : kPulledLists) {
    SCOPED_TRACE(c.list);
    PlantScreenRig rig({"plant.manage"});
    const LoopbackReply first = rig.lists[c.path]({});
    // The replies are used up in order: the opening load works, the pull meets a 500, and the
    // retry gets the original rows again.
    rig.lists[c.path] = testsupport::LoopbackServer::sequence({first, LoopbackReply::json(500, "{}"), first});
    rig.open();
    ASSERT_TRUE(rig.press(c.tab));
    ASSERT_TRUE(rig.waitShown(c.firstRow));
    rig.pull(c.list, GTK_POS_TOP);
    ASSERT_TRUE(rig.waitShown("load-failed"));
    EXPECT_EQ(rig.findAs<app::LoadFailed>("load-failed")->message(), "Could not load. Check your connection.");
    // Unlike a reload still running, one that failed takes the rows away and shows the message in
    // their place.
    EXPECT_EQ(rig.find(c.firstRow), nullptr);
    ASSERT_TRUE(rig.press("load-failed-retry"));
    ASSERT_TRUE(rig.waitShown(c.firstRow));
    EXPECT_EQ(rig.find("load-failed"), nullptr);
    // One load at opening, one for the pull and one for the retry, so a failure does not start
    // another load by itself.
    EXPECT_EQ(rig.sent("GET", c.path), 3u);
  }
}

// Scrolled to its end, the list of silos shows the last silo's buttons clear of the
// floating add button.
TEST(PlantScreen, TheFloatingButtonLeavesTheLastSiloReachable) {
  PlantScreenRig rig({"plant.read", "plant.manage"});
  nlohmann::json silos = nlohmann::json::array();
  // Five cards are more than a window 520 high can show, which gives the list something to scroll.
  for (int i = 1; i <= 5; ++i)
    silos.push_back({{"id", "m" + std::to_string(i)},
                     {"name", "Silo " + std::to_string(i)},
                     {"unit", "t"},
                     {"capacity", 40},
                     {"level", 20}});
  rig.lists["/api/v1/plant/materials"] = PlantScreenRig::answering(nlohmann::json{{"materials", silos}}.dump().c_str());
  // The screen is shown directly because `open` uses a window of 800 by 900, where the silos might
  // all fit without scrolling.
  auto& plant = rig.show(*Gtk::make_managed<app::PlantScreen>(rig.container()), 600, 520);
  ASSERT_TRUE(rig.waitShown("silo-m5-restock"));
  ASSERT_TRUE(rig.waitShown("plant-add-silo"));
  // Every list in, so that no later answer rebuilds the silos under the test.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("equipment-q1") != nullptr; }));
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  ui_test::pumpPending();
  auto* list = rig.findAs<Gtk::ScrolledWindow>("plant-silos-list");
  ASSERT_NE(list, nullptr);
  auto adjustment = list->get_vadjustment();
  // The window takes its small size on a later turn of the loop, when the machine is busy.
  ASSERT_TRUE(rig.waitFor([&] { return adjustment->get_upper() > adjustment->get_page_size(); }))
      << "the silos must overflow the window";
  // The largest value an adjustment takes is its upper bound less one page, so this is the very
  // end of the list.
  adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
  ui_test::pumpPending();
  Gtk::Widget* restock = rig.find("silo-m5-restock");
  Gtk::Widget* fab = rig.find("plant-add-silo");
  int rx = 0, ry = 0, fx = 0, fy = 0;
  // The two buttons sit in different parents. Their positions are comparable only once both are
  // expressed in the plant screen's coordinates.
  ASSERT_TRUE(restock->translate_coordinates(plant, 0, 0, rx, ry));
  ASSERT_TRUE(fab->translate_coordinates(plant, 0, 0, fx, fy));
  const Gdk::Rectangle button(rx, ry, restock->get_allocated_width(), restock->get_allocated_height());
  const Gdk::Rectangle floating(fx, fy, fab->get_allocated_width(), fab->get_allocated_height());
  // Y grows downwards, so the restock button's bottom edge must lie at or above the floating
  // button's top edge; merely touching is accepted.
  EXPECT_LE(button.get_y() + button.get_height(), floating.get_y())
      << "restock at y " << button.get_y() << ", add button at y " << floating.get_y();
}
