/*
 * Drives the single-choice widgets through the clicks and calls a user or the program would make,
 * and checks what they report. The shared rule is that a user's choice is signalled, a second
 * click on the current item is signalled separately, and a selection made from code stays silent.
 * A small recorder collects both signals of a group as lists of indices, so the tests compare
 * order and number as well as values. Badges are checked alone and as part of a navigation item.
 */
#include <gtest/gtest.h>
#include <ui/badge.h>
#include <ui/lucide.h>
#include <ui/navigation_bar.h>
#include <ui/segmented_choice.h>
#include <ui/tabs.h>

#include <vector>

namespace {

using fw::ui::Badge;
using fw::ui::NavigationBar;

// The connected slots hold a pointer to this object, so it must stay in place and alive while the
// group can still emit.
struct Recorder {
  std::vector<int> selected, reselected;
  void attach(fw::ui::ChoiceGroup& group) {
    group.signalSelected().connect([this](int i) { selected.push_back(i); });
    group.signalReselected().connect([this](int i) { reselected.push_back(i); });
  }
};

// Gives indices 0 to 2; the tests rely on item 0 being selected once the items are added.
NavigationBar& threeItems(NavigationBar& bar) {
  bar.addItem("nav-map", fw::ui::lucide::map, "Map");
  bar.addItem("nav-fleet", fw::ui::lucide::truck, "Fleet");
  bar.addItem("nav-alerts", fw::ui::lucide::bell, "Alerts");
  return bar;
}

TEST(NavigationBar, SelectionAndReselectionAreTold) {
  NavigationBar bar("nav");
  threeItems(bar);
  Recorder seen;
  seen.attach(bar);
  EXPECT_EQ(bar.selected(), 0);

  bar.choice(1).clicked();  // another item
  bar.choice(1).clicked();  // the same one again
  bar.choice(0).clicked();
  bar.choice(0).clicked();

  // The clicks 1, 1, 0, 0 split into two lists: the first click on each item is a selection and
  // the second a reselection.
  EXPECT_EQ(seen.selected, (std::vector<int>{1, 0}));
  EXPECT_EQ(seen.reselected, (std::vector<int>{1, 0}));
  EXPECT_EQ(bar.selected(), 0);
  EXPECT_TRUE(bar.choice(0).get_active());
  EXPECT_FALSE(bar.choice(1).get_active());
}

TEST(NavigationBar, KeyboardChoiceSelectsWithoutAClick) {
  NavigationBar bar("nav");
  threeItems(bar);
  Recorder seen;
  seen.attach(bar);
  bar.choice(2).set_active(true);  // what the arrow keys do in a radio group
  EXPECT_EQ(seen.selected, (std::vector<int>{2}));
  EXPECT_TRUE(seen.reselected.empty());
  // Item 2 is already active, so this click changes nothing and counts as a reselection.
  bar.choice(2).clicked();
  EXPECT_EQ(seen.reselected, (std::vector<int>{2}));
}

TEST(NavigationBar, SelectFromCodeIsSilent) {
  NavigationBar bar("nav");
  threeItems(bar);
  Recorder seen;
  seen.attach(bar);
  bar.select(2);
  bar.select(7);  // out of range: ignored
  EXPECT_EQ(bar.selected(), 2);
  EXPECT_TRUE(bar.choice(2).get_active());
  EXPECT_TRUE(seen.selected.empty());
  // The silent selection still moved the current index: a click on item 2 is therefore a
  // reselection, not a new choice.
  bar.choice(2).clicked();
  EXPECT_EQ(seen.reselected, (std::vector<int>{2}));
}

TEST(NavigationBar, ItemsCarryTheirKeysAndBadges) {
  NavigationBar bar("nav");
  threeItems(bar);
  bar.show_all();
  EXPECT_EQ(bar.choice(2).get_name(), "nav-alerts");
  EXPECT_FALSE(bar.badge(2).get_visible());  // show_all does not reveal an empty badge
  bar.setBadge(2, 150);
  EXPECT_TRUE(bar.badge(2).get_visible());
  EXPECT_EQ(bar.badge(2).get_text(), "99+");
  EXPECT_EQ(bar.badge(2).get_name(), "nav-alerts-badge");
}

TEST(Badge, TextTable) {
  // The limit lies between 99, shown in full, and 100, shown as "99+". Zero and negative counts
  // give no text and hide the badge.
  const std::pair<int, std::string> cases[] = {{-3, ""}, {0, ""}, {1, "1"}, {42, "42"}, {99, "99"}, {100, "99+"}, {150, "99+"}};
  for (const auto& [count, text] : cases) {
    EXPECT_EQ(Badge::textFor(count), text) << count;
    Badge badge;
    badge.setCount(count);
    EXPECT_EQ(badge.get_text(), text) << count;
    EXPECT_EQ(badge.get_visible(), count > 0) << count;
  }
}

TEST(SegmentedChoice, PicksOneOption) {
  fw::ui::SegmentedChoice choice("period");
  choice.addOption("period-day", "Day");
  choice.addOption("period-week", "Week");
  Recorder seen;
  seen.attach(choice);
  choice.choice(1).clicked();
  EXPECT_EQ(choice.selected(), 1);
  // One entry only: option 0 turning off as option 1 turns on must not be reported as a choice.
  EXPECT_EQ(seen.selected, (std::vector<int>{1}));
  EXPECT_FALSE(choice.choice(0).get_active());
}

TEST(Tabs, ShowTheChosenPage) {
  fw::ui::Tabs tabs("file");
  Gtk::Label info("Info"), documents("Documents");
  tabs.addTab("file-info", "Info", info);
  tabs.addTab("file-documents", "Documents", documents);
  std::vector<int> changes;
  tabs.signalChanged().connect([&](int i) { changes.push_back(i); });
  // The first tab added is shown without any selection, and pages are compared by address, so it
  // must be this very label.
  EXPECT_EQ(tabs.pages().get_visible_child(), &info);
  tabs.setSelected(1);
  EXPECT_EQ(tabs.pages().get_visible_child(), &documents);
  EXPECT_TRUE(changes.empty());  // chosen from code
  EXPECT_EQ(tabs.selected(), 1);
}

TEST(Tabs, UserChoiceShowsThePageAndIsTold) {
  fw::ui::Tabs tabs("file");
  Gtk::Label info("Info"), documents("Documents");
  tabs.addTab("file-info", "Info", info);
  tabs.addTab("file-documents", "Documents", documents);
  std::vector<int> changes;
  tabs.signalChanged().connect([&](int i) { changes.push_back(i); });
  auto& header = tabs.takeHeader();
  // The header comes back as a plain widget; the cast reaches its choices so that the test can
  // click one as a user would.
  auto* row = dynamic_cast<fw::ui::ChoiceGroup*>(&header);
  ASSERT_NE(row, nullptr);
  row->choice(1).clicked();
  EXPECT_EQ(changes, (std::vector<int>{1}));
  EXPECT_EQ(tabs.pages().get_visible_child(), &documents);
}

}  // namespace
