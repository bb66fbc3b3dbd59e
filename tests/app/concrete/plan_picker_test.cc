// The plan picker under Xvfb: the drop-down up to six options, the search sheet from
// seven, its filtering and already-listed rule, and its add row with an add callback that
// answers, answers nothing or fails.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <stdexcept>

#include "base/i18n/locale_provider.h"
#include "components/plan_picker.h"
#include "components/plan_stat_tile.h"
#include "data/concrete/concrete_labels.h"
#include "framework/ui/ui_test_support.h"

namespace {

// Returns the first count options; count should stay at seven or less, since resize would
// otherwise append blank ones. The labels vary on purpose: some carry details after " · " or " —
// ", and "écluse" tests case folding beyond ASCII.
std::vector<app::PlanPickerOption> trucks(std::size_t count) {
  std::vector<app::PlanPickerOption> options = {{"v3", "Mixer 3 · AB-12 — 8 m³"},
                                                {"v4", "Mixer 4 — 10 m³"},
                                                {"v5", "écluse"},
                                                {"v6", "Pump 6"},
                                                {"v7", "Mixer 7"},
                                                {"v8", "Mixer 8"},
                                                {"v9", "Mixer 9"}};
  options.resize(count);
  return options;
}

fw::Task<std::optional<std::string>> answer(std::optional<std::string> id) { co_return id; }
// The unreachable co_return makes this a coroutine, so the exception travels through the task.
// Without it the throw would leave the call to onAdd itself.
fw::Task<std::optional<std::string>> refuse() {
  throw std::runtime_error("refused");
  co_return std::nullopt;
}

}  // namespace

// Puts a picker into a shown window, since its search sheet opens as a modal of the window host.
// Chosen ids are collected in chosen_, where an empty string stands for "none".
class PlanPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.setContent(picker_);
    window_.set_default_size(800, 900);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }
  // Sheets are closed first, because an open one keeps a detached task waiting for its result. The
  // count must then reach zero before the members are destroyed, or a task could resume on a
  // picker that is gone.
  void TearDown() override {
    while (auto* layer = host_.topModal()) layer->close();
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 0; }));
  }

  // The selected id v4 is the second option, so count must be at least 2 for it to be listed. No
  // onAdd is set here; tests that need adding supply their own.
  app::PlanPickerProps props(std::size_t count) {
    app::PlanPickerProps p;
    p.label = "Truck";
    p.options = trucks(count);
    p.selectedId = "v4";
    p.onChanged = [this](const std::string& id) { chosen_.push_back(id); };
    p.noneLabel = "No truck";
    return p;
  }

  // Returns nullptr when the picker is in its drop-down form, which has no such button, or when
  // the sheet does not appear in time. The button's name ends in the label given by props().
  app::PlanPickerSheet* openSheet() {
    auto* field = fw::ui::findWidgetAs<Gtk::Button>(picker_, "picker-open-Truck");
    if (!field) return nullptr;
    field->clicked();
    ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "picker-sheet") != nullptr; });
    return fw::ui::findWidgetAs<app::PlanPickerSheet>(host_, "picker-sheet");
  }
  // Replaces the whole search text, then runs the pending events so that the list has reacted
  // before a test looks up rows.
  void type(app::PlanPickerSheet& sheet, const std::string& text) {
    sheet.search().setText(text);
    ui_test::pumpPending();
  }
  // A missing row ends only this helper, as ASSERT returns from the function it stands in; the
  // test itself continues with the failure recorded.
  void activate(const std::string& name) {
    auto* row = fw::ui::findWidgetAs<Gtk::ListBoxRow>(host_, name);
    ASSERT_TRUE(row) << name;
    row->activate();
  }

  // Declared before picker_, which is built from it and must be destroyed before it. The English
  // override fixes the texts the tests compare.
  fw::ProviderContainer container_{{app::localeProvider.overrideWithValue("en")}};
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  app::PlanPicker picker_{container_};
  std::vector<std::string> chosen_;
};

TEST_F(PlanPickerTest, SixOptionsAreADropDownAndSevenASearchField) {
  picker_.setProps(props(6));
  auto* combo = fw::ui::findWidgetAs<Gtk::ComboBoxText>(picker_, "picker-combo");
  ASSERT_TRUE(combo);
  EXPECT_FALSE(fw::ui::findWidget(picker_, "picker-open-Truck"));
  EXPECT_EQ(combo->get_active_id(), "v4");
  EXPECT_EQ(combo->get_active_text(), "Mixer 4 — 10 m³");
  // Exactly two entries are expected afterwards, which also shows that setting the props with v4
  // selected did not report a choice.
  combo->set_active_id("");
  combo->set_active_id("v5");
  EXPECT_EQ(chosen_, (std::vector<std::string>{"", "v5"}));

  // The same picker changes form when its props do: the combo has to go and the search field has
  // to take its place.
  picker_.setProps(props(7));
  EXPECT_FALSE(fw::ui::findWidget(picker_, "picker-combo"));
  ASSERT_TRUE(fw::ui::findWidget(picker_, "picker-open-Truck"));
  auto* value = fw::ui::findWidgetAs<Gtk::Label>(picker_, "picker-field-value");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->get_text(), "Mixer 4 — 10 m³");
  app::PlanPickerProps none = props(7);
  none.selectedId = "";
  picker_.setProps(none);
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(picker_, "picker-field-value")->get_text(), "No truck");
}

TEST_F(PlanPickerTest, TheSheetFiltersAndHidesTheAddRowForAListedName) {
  app::PlanPickerProps p = props(7);
  // The answer plays no part in this test; having a callback at all is what makes the sheet offer
  // its add row.
  p.onAdd = [](Gtk::Widget&, std::string) { return answer(std::nullopt); };
  picker_.setProps(p);
  app::PlanPickerSheet* sheet = openSheet();
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(fw::ui::findWidget(host_, "picker-empty"));
  EXPECT_TRUE(fw::ui::findWidget(host_, "picker-selected"));
  struct Case {
    const char* typed;
    bool addShown;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  // Spaces and case are evened out before matching, so "  MIXER   3 " finds v3, and as it equals
  // that option's name the add row goes. "É" finds "écluse" but is only part of the name, so
  // adding stays possible. "Mixer 30" matches nothing, though it begins like v3.
  const std::vector<Case> cases = {
      {"", true, {"v3", "v4", "v9"}, {}}, {"  MIXER   3 ", false, {"v3"}, {"v4", "v9"}},
      {"mixer 4", false, {"v4"}, {"v3"}}, {"Mixer 30", true, {}, {"v3"}},
      {"É", true, {"v5"}, {"v3", "v6"}},  {"ÉCLUSE", false, {"v5"}, {"v6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    type(*sheet, c.typed);
    EXPECT_EQ(fw::ui::findWidget(host_, "picker-add") != nullptr, c.addShown);
    for (const char* id : c.shown) EXPECT_TRUE(fw::ui::findWidget(host_, std::string("picker-option-") + id)) << id;
    for (const char* id : c.hidden) EXPECT_FALSE(fw::ui::findWidget(host_, std::string("picker-option-") + id)) << id;
    EXPECT_EQ(fw::ui::findWidget(host_, "picker-no-match") != nullptr && c.shown.empty(), c.shown.empty());
  }
  // The add title trims the ends but keeps the inner spaces as typed, unlike the matching, which
  // collapses them.
  type(*sheet, "  new   truck ");
  auto* add = fw::ui::findWidgetAs<fw::ui::ListRow>(host_, "picker-add");
  ASSERT_TRUE(add);
  auto* title = fw::ui::findWidgetAs<Gtk::Label>(*add, "picker-add-title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->get_text(), "Add “new   truck”");
}

TEST_F(PlanPickerTest, ChoosingARowOrNoneHandsItOn) {
  picker_.setProps(props(7));
  ASSERT_TRUE(openSheet());
  activate("picker-option-v9");
  // The choice arrives through the event loop, so the test pumps until it is recorded before
  // opening the sheet again.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !chosen_.empty(); }));
  ASSERT_TRUE(openSheet());
  activate("picker-empty");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return chosen_.size() == 2; }));
  EXPECT_EQ(chosen_, (std::vector<std::string>{"v9", ""}));
}

TEST_F(PlanPickerTest, AnAddedItemIsChosenAndAFailedAddLeavesTheSheet) {
  std::vector<std::string> asked;
  // Captured by reference and read at each call, so one callback can refuse first and succeed
  // later.
  bool fail = true;
  app::PlanPickerProps p = props(7);
  p.onAdd = [&](Gtk::Widget&, std::string name) {
    asked.push_back(name);
    return fail ? refuse() : answer("v-new");
  };
  picker_.setProps(p);
  app::PlanPickerSheet* sheet = openSheet();
  ASSERT_TRUE(sheet);
  type(*sheet, "  Mixer 12 ");
  activate("picker-add");
  // The wait is for one task and not zero, because the sheet is meant to stay open after the
  // failure and its wait runs as long as it does.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 1; }));  // the sheet's own wait
  EXPECT_EQ(asked, (std::vector<std::string>{"Mixer 12"}));
  EXPECT_TRUE(chosen_.empty());
  // The same pointer and the untrimmed text show that the sheet stayed as it was, so the user can
  // try again without typing the name anew.
  ASSERT_EQ(fw::ui::findWidgetAs<app::PlanPickerSheet>(host_, "picker-sheet"), sheet);
  EXPECT_EQ(sheet->search().text(), "  Mixer 12 ");

  fail = false;
  activate("picker-add");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !chosen_.empty(); }));
  // "v-new" is not among the options, yet it is handed on: the picker reports the id from the
  // callback without looking it up in its list.
  EXPECT_EQ(chosen_, (std::vector<std::string>{"v-new"}));
  EXPECT_EQ(host_.openModals(), 0);
}

TEST_F(PlanPickerTest, TheDropDownsAddButtonChoosesWhatWasMade) {
  std::vector<std::string> asked;
  app::PlanPickerProps p = props(3);
  p.plainAddTitle = "New truck";
  p.onAdd = [&](Gtk::Widget&, std::string name) {
    asked.push_back(name);
    // The name has already been recorded here, so the size is 1 on the first call, which makes
    // nothing, and 2 on the second, which returns an id.
    return answer(asked.size() == 1 ? std::nullopt : std::optional<std::string>("v-new"));
  };
  picker_.setProps(p);
  auto* add = fw::ui::findWidgetAs<Gtk::Button>(picker_, "picker-add");
  ASSERT_TRUE(add);
  EXPECT_EQ(add->get_tooltip_text(), "New truck");
  add->clicked();
  // Waits for the add to finish as well as to start. Otherwise chosen_ could be empty merely
  // because the answer had not arrived yet.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return asked.size() == 1 && fw::detachedTasksRunning() == 0; }));
  EXPECT_TRUE(chosen_.empty());
  add->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !chosen_.empty(); }));
  // The drop-down has no search text, so its callback receives an empty name both times.
  EXPECT_EQ(asked, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(chosen_, (std::vector<std::string>{"v-new"}));
}

TEST(PlanPickerRules, AlreadyListedAndAddTitles) {
  const std::vector<app::PlanPickerOption> options = {{"a", "Mixer 3 · AB-12 — 8 m³"}, {"b", "B350 — Béton"}};
  struct Case {
    const char* typed;
    bool listed;
  };
  // A text counts as listed when it equals a whole label or the name before its first separator.
  // "mixer 3" and "b350" qualify; the prefix "mixer", the half label "MIXER 3 · ab-12" and the
  // trailing "béton" do not. Blank text is not listed.
  for (const Case& c : std::vector<Case>{{"", false},
                                         {"   ", false},
                                         {"mixer 3", true},
                                         {"MIXER 3 · ab-12", false},
                                         {"mixer 3 · ab-12 — 8 m³", true},
                                         {"mixer", false},
                                         {"b350", true},
                                         {"béton", false}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(app::pickerAlreadyListed(options, c.typed), c.listed);
  }
  EXPECT_EQ(app::normalisePickerText("  A\t\n B  Ç "), "a b ç");
  EXPECT_EQ(app::pickerAddTitle("  x ", std::nullopt, std::nullopt, "fr"), "Ajouter « x »");
  // Both occurrences of {name} are replaced. With blank text, as in the next case, the template is
  // passed over for the plain title, and without one a default is used.
  EXPECT_EQ(app::pickerAddTitle("x", "Create {name} ({name})", std::nullopt, "en"), "Create x (x)");
  EXPECT_EQ(app::pickerAddTitle(" ", "Create {name}", "New mix", "en"), "New mix");
  EXPECT_EQ(app::pickerAddTitle("", std::nullopt, std::nullopt, "en"), "Add a new one");
}

TEST(PlanAggregateStrip, ShowsTheSixVolumesInOrder) {
  fw::ProviderContainer container({app::localeProvider.overrideWithValue("en")});
  // The figures fit together: remaining is 24 - 8 = 16, and unallocated is 24 - 8 - 4.5 - 6.25 =
  // 5.25. All six differ, so two swapped tiles would show.
  app::PlanAggregates aggregates;
  aggregates.requestedVolumeM3 = 24;
  aggregates.deliveredVolumeM3 = 8;
  aggregates.inProgressVolumeM3 = 4.5;
  aggregates.plannedVolumeM3 = 6.25;
  aggregates.remainingVolumeM3 = 16;
  aggregates.unallocatedVolumeM3 = 5.25;
  app::PlanAggregateStrip strip(container, aggregates);
  const std::vector<std::pair<std::string, double>> expected = {{"Requested", 24},    {"Delivered", 8},
                                                                {"In progress", 4.5}, {"Planned", 6.25},
                                                                {"Remaining", 16},    {"Unallocated", 5.25}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(strip.tile(i).labelText(), expected[i].first);
    // The expected text comes from the shared formatter, so this checks which figure a tile shows
    // and not how numbers are written.
    EXPECT_EQ(strip.tile(i).valueText(), app::planVolume(expected[i].second, "en"));
  }
  // Changing the locale must relabel the strip that already exists; the pump lets the change reach
  // it.
  container.read(app::localeProvider.notifier())->set("fr");
  ui_test::pumpPending();
  EXPECT_EQ(strip.tile(0).labelText(), "Demandé");
}
