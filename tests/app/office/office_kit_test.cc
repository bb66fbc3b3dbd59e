// The office screens' desktop kit under Xvfb, on a host page with a list, a pane and one
// create action: where the action shows and where a record opens at each window width,
// the list pane's width, facts, action bars, the search line's hint, the keys and the day
// field.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <optional>
#include <string>
#include <vector>

#include "app/support/label_pages.h"
#include "components/more_details.h"
#include "components/office/date_field.h"
#include "components/office/fact.h"
#include "components/office/office_action_bar.h"
#include "components/office/office_create_action.h"
#include "components/office/office_field_row.h"
#include "components/office/office_filter.h"
#include "components/office/section_title.h"
#include "components/office/office_master_detail.h"
#include "components/office/office_note.h"
#include "components/office/office_row_card.h"
#include "components/office/office_more_info.h"
#include "components/office/office_shortcuts.h"
#include "components/office/office_toolbar.h"
#include "framework/ui/ui_test_support.h"

namespace {

using namespace app::office;

// Holds one window per test, not yet shown after SetUp: a test packs its widgets into page_ first
// and then calls showAt. The members are destroyed in reverse order, so the page goes before the
// host and the host before the window.
class OfficeKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.set_default_size(1000, 700);
    window_.add(host_);
    host_.setContent(page_);
  }

  // Shows the window on the first call and only resizes it on later ones. A failed ASSERT in here
  // leaves this helper but not the calling test, which runs on with the failure recorded.
  void showAt(int width) {
    if (!window_.get_visible()) {
      // GTK heeds the default size only when a window is first shown, hence the separate resize
      // below for later calls.
      window_.set_default_size(width, 700);
      ASSERT_TRUE(ui_test::showAndWait(window_));
    }
    window_.resize(width, 700);
    // A resize is only a request to the window system, so the new width arrives some turns of the
    // main loop later.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return window_.get_allocated_width() == width; })) << width;
    // The width watchers answer on an idle turn, then the page lays out again.
    for (int i = 0; i < 3; ++i) ui_test::pumpPending();
  }

  // Gives null when no widget has the name; several tests use that to tell a widget that was never
  // built, or was taken out, from a hidden one.
  Gtk::Widget* find(const std::string& name) { return fw::ui::findWidget(host_, name); }

  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
};

// Takes null, so a missing widget and a hidden one both count as not shown. Being mapped is asked
// for as well, because a widget can be flagged visible inside a container that does not currently
// display it.
bool shownOnScreen(Gtk::Widget* widget) { return widget && widget->is_visible() && widget->get_mapped(); }

// The action is built twice, in the list and in the app bar, and both buttons raise the same
// counter. At each width in the table exactly one of them may show.
TEST_F(OfficeKitTest, OneCreateActionAndWhereRecordsOpenAtEachWidth) {
  int created = 0;
  auto& appBar = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  appBar.pack_end(*Gtk::make_managed<OfficeAppBarAction>(fw::ui::lucide::plus, "New order", [&] { ++created; }),
                  Gtk::PACK_SHRINK);
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  list.pack_start(*Gtk::make_managed<OfficeMainButton>(fw::ui::lucide::plus, "New order", [&] { ++created; }),
                  Gtk::PACK_SHRINK);
  list.pack_start(*Gtk::make_managed<Gtk::Label>("BC-1"), Gtk::PACK_SHRINK);
  auto& frame = *Gtk::make_managed<OfficeMasterDetail>("en", list);
  page_.pack_start(appBar, Gtk::PACK_SHRINK);
  page_.pack_start(frame, Gtk::PACK_EXPAND_WIDGET);
  page_.show_all();

  struct Case {
    int width;
    bool inList;    // else in the app bar
    bool sidePane;  // else a pushed page
    int listWidth;  // on a wide window
  };
  // The widths sit on both sides of the limits 600 and 900. 405 is 45 percent of 900; the same
  // share of 1000 would be 450, yet 440 is expected there and at 1400, so the list stops growing.
  // The closing 599 comes straight after 1400 and checks that the wide layout is undone again.
  const std::vector<Case> table{
      {599, true, false, 0}, {600, false, false, 0}, {899, false, false, 0}, {900, false, true, 405},
      {1000, false, true, 440}, {1400, false, true, 440}, {599, true, false, 0},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.width);
    showAt(c.width);
    // The page lays out again once its parts have heard of the new width.
    ui_test::pumpUntil([&] {
      // The result of this wait is not checked: if the layout never arrives, the expectations
      // below fail and say which part is wrong.
      return frame.showsDetailSide() == c.sidePane &&
             find("office-list-pane")->get_allocated_width() == (c.sidePane ? c.listWidth : c.width);
    });
    EXPECT_EQ(shownOnScreen(find("office-main-button")), c.inList);
    EXPECT_EQ(shownOnScreen(find("office-appbar-action")), !c.inList);
    EXPECT_EQ(frame.showsDetailSide(), c.sidePane);
    EXPECT_EQ(shownOnScreen(find("office-detail-pane")), c.sidePane);
    // Compact ends just below 600 and wide starts at 900, so from 600 to 899 both are false: the
    // action has moved to the app bar, but records still open on a page of their own.
    EXPECT_EQ(isOfficeCompact(frame), c.width < 600);
    EXPECT_EQ(isOfficeWide(frame), c.width >= 900);
    if (c.sidePane) {
      EXPECT_EQ(find("office-list-pane")->get_allocated_width(), c.listWidth);
      EXPECT_EQ(find("office-divider")->get_allocated_width(), 1);
      EXPECT_TRUE(shownOnScreen(find("office-nothing-selected"))) << "no record open";
    } else {
      EXPECT_EQ(find("office-list-pane")->get_allocated_width(), c.width) << "the list alone";
    }
  }
  // A record open beside the list at a wide width.
  showAt(1000);
  auto& pane = *Gtk::make_managed<Gtk::Label>("BC-1 detail");
  pane.set_name("order-pane");
  // The frame shows the given widget in place of its empty-state text. That text must be gone from
  // the tree, not just hidden, which is why find has to give null for it below.
  frame.setDetail(&pane);
  ui_test::pumpPending();
  EXPECT_TRUE(shownOnScreen(find("order-pane")));
  EXPECT_FALSE(find("office-nothing-selected"));
  // At 1000 wide the app bar's button is the one on screen; a count of 1 shows that one click runs
  // the action once.
  dynamic_cast<Gtk::Button*>(find("office-appbar-action-button"))->clicked();
  EXPECT_EQ(created, 1);
  // Pictures are written only when the variable names a folder, so a plain run leaves no files
  // behind.
  if (const char* shots = std::getenv("TOLBRENN_SHOTS")) {
    // The condition is never true, so the loop runs for the full 300 milliseconds.
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(300));  // let the page settle for the picture
    ui_test::savePng(window_, std::string(shots) + "/office-frame.png");
  }
}

// No router view is attached here, so the test plays its part: it takes the top entry, calls its
// builder and packs the page itself.
TEST_F(OfficeKitTest, APushedDetailPageHasItsTitleAndGoesBack) {
  fw::Router router(apptest::labelPages({"/"}, "/"));
  // The callback hands over a managed widget, which then belongs to the container it is put in.
  pushOfficeDetail(router, "BC-2025-0080 Pneus Atlas SARL", [] {
    auto* pane = Gtk::make_managed<Gtk::Label>("detail");
    pane->set_name("order-pane");
    return pane;
  });
  // Must hold before the next line calls the builder of that entry; the starting "/" page is not a
  // detached one.
  ASSERT_EQ(router.stack().top().kind, fw::RoutePage::Kind::detached);
  Gtk::Widget* page = router.stack().top().builder(router, router.stack().top().match);
  ASSERT_TRUE(page);
  page_.pack_start(*page, Gtk::PACK_EXPAND_WIDGET);
  showAt(500);
  auto* title = fw::ui::findWidgetAs<Gtk::Label>(*page, "office-detail-bar-title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->get_text(), "BC-2025-0080 Pneus Atlas SARL");
  // Long titles are cut at the end, so the order number at the front stays readable.
  EXPECT_EQ(title->get_ellipsize(), Pango::ELLIPSIZE_END);
  EXPECT_TRUE(fw::ui::findWidget(*page, "order-pane"));
  dynamic_cast<Gtk::Button*>(fw::ui::findWidget(*page, "office-detail-bar-back"))->clicked();
  // Going back changes the router's stack only. The page's widget stays in page_, where the test
  // packed it.
  EXPECT_NE(router.stack().top().kind, fw::RoutePage::Kind::detached);
}

// The fact is packed straight into the page, so the window's width is also the width it has to
// work with; 479 and 480 are the two sides of the limit.
TEST_F(OfficeKitTest, FactsPutTheirLabelBesideFrom480) {
  auto& fact = *Gtk::make_managed<Fact>("Supplier", "Pneus Atlas SARL", true);
  page_.pack_start(fact, Gtk::PACK_SHRINK);
  page_.show_all();
  showAt(479);
  auto* label = find("fact-label");
  auto* value = find("fact-value");
  // A label above its value may be as narrow as its text or as wide as the page, so a width on
  // either side of 170 to 300 ends the wait. The fixed 170 column of the other layout does not.
  ui_test::pumpUntil([&] { return label->get_allocated_width() < 170 || label->get_allocated_width() > 300; });
  EXPECT_FALSE(fact.labelBeside());
  // An Allocation is a copy taken at this moment, so both are read again after the next change of
  // width.
  Gtk::Allocation l = label->get_allocation();
  Gtk::Allocation v = value->get_allocation();
  EXPECT_GE(v.get_y(), l.get_y() + l.get_height()) << "label above the value";
  showAt(480);
  ui_test::pumpUntil([&] { return label->get_allocated_width() == 170; });
  EXPECT_TRUE(fact.labelBeside());
  l = label->get_allocation();
  v = value->get_allocation();
  EXPECT_EQ(l.get_width(), 170);
  EXPECT_EQ(l.get_y(), v.get_y()) << "label beside the value";
}

// On a compact window a single other action stays in the bar beside the main one; from two on they
// fold under a header.
TEST_F(OfficeKitTest, ActionBarsFoldTwoOrMoreOtherActionsOnCompactWindows) {
  int pressed = 0;
  const OfficeAction main{fw::ui::lucide::check, "Approve", [&] { ++pressed; }};
  const OfficeAction print{fw::ui::lucide::printer, "Print", [&] { ++pressed; }};
  const OfficeAction cancel{fw::ui::lucide::x, "Cancel", [&] { ++pressed; }, true};
  auto& one = *Gtk::make_managed<OfficeActionBar>("en", main, std::vector<OfficeAction>{print});
  page_.pack_start(one, Gtk::PACK_SHRINK);
  page_.show_all();
  showAt(500);
  EXPECT_TRUE(shownOnScreen(fw::ui::findWidget(one, "office-main-action")));
  EXPECT_TRUE(shownOnScreen(fw::ui::findWidget(one, "office-action-0")));
  EXPECT_FALSE(fw::ui::findWidget(one, "office-more-actions"));
  // Removing a managed widget gives up the container's hold on it, so the reference must not be
  // used from here on.
  page_.remove(one);

  auto& two = *Gtk::make_managed<OfficeActionBar>("en", main, std::vector<OfficeAction>{print, cancel});
  page_.pack_start(two, Gtk::PACK_SHRINK);
  page_.show_all();
  // The window is already 500 wide, so the new bar has to fold from the current width, without a
  // resize to prompt it.
  ui_test::pumpPending();
  auto* more = fw::ui::findWidgetAs<app::MoreDetails>(two, "office-more-actions");
  ASSERT_TRUE(more);
  EXPECT_FALSE(more->open()) << "collapsed";
  EXPECT_TRUE(shownOnScreen(fw::ui::findWidget(two, "office-main-action")));
  // Passes whether the folded action is built but unmapped or not built at all.
  EXPECT_FALSE(shownOnScreen(fw::ui::findWidget(two, "office-action-1")));
  EXPECT_EQ(more->header().get_visible(), true);

  showAt(700);
  // Widening takes the folded part out of the tree, so the pointer got above must not be used any
  // more and the actions are looked up afresh.
  EXPECT_FALSE(fw::ui::findWidget(two, "office-more-actions")) << "one row outside compact windows";
  EXPECT_TRUE(shownOnScreen(fw::ui::findWidget(two, "office-action-0")));
  EXPECT_TRUE(shownOnScreen(fw::ui::findWidget(two, "office-action-1")));
  dynamic_cast<Gtk::Button*>(fw::ui::findWidget(two, "office-action-1"))->clicked();
  // All three actions share the counter, and the folded checks clicked nothing, so the 1 comes
  // from this single click.
  EXPECT_EQ(pressed, 1);
}

// The hint lists keyboard shortcuts and follows the 600 limit: gone at 599, back at 600. The text
// is compared whole, so a changed key or separator has to be changed here too.
TEST_F(OfficeKitTest, TheShortcutsHintOnlyOutsideCompactWindows) {
  auto& toolbar = *Gtk::make_managed<OfficeToolbar>("en", "offPickOne", nullptr);
  page_.pack_start(toolbar, Gtk::PACK_SHRINK);
  page_.show_all();
  showAt(599);
  EXPECT_FALSE(shownOnScreen(find("office-shortcuts-hint")));
  showAt(600);
  EXPECT_TRUE(shownOnScreen(find("office-shortcuts-hint")));
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(find("office-shortcuts-hint"))->get_text(),
            "Ctrl+F search · Ctrl+N new · F5 refresh · Alt+↑/↓ previous/next · Esc close");
}

struct Counts {
  int news = 0, refreshes = 0, closes = 0, previous = 0, next = 0;
};

// press answers true when it took the key and false when the key is left for others. Both answers
// are checked, since a wrongly taken key would be lost to the widget that needs it.
TEST_F(OfficeKitTest, ShortcutsTakeExactlyTheirModifiers) {
  // Runs everything in both text directions, as previous and next must stay on Up and Down when
  // the layout is mirrored. The counters are new in each pass.
  for (const bool arabic : {false, true}) {
    SCOPED_TRACE(arabic ? "rtl" : "ltr");
    ui_test::DirectionGuard direction(arabic ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
    Counts counts;
    auto& search = *Gtk::make_managed<Gtk::Entry>();
    auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    content.pack_start(search, Gtk::PACK_SHRINK);
    // The leading empty entry is the action for a new record. Leaving it empty is how a screen
    // says it has none, and Ctrl+N must then be refused.
    OfficeShortcuts::Actions withoutNew{{}, [&] { ++counts.refreshes; }, [&] { ++counts.closes; },
                                        [&] { ++counts.previous; }, [&] { ++counts.next; }};
    auto& scope = *Gtk::make_managed<OfficeShortcuts>(content, &search, withoutNew);
    page_.pack_start(scope, Gtk::PACK_EXPAND_WIDGET);
    page_.show_all();
    showAt(800);
    // Keys sent through the window go to the focused widget, so the scope needs the focus without
    // a click for its shortcuts to work at once.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return scope.has_focus(); })) << "takes the focus when shown";

    const auto ctrl = Gdk::CONTROL_MASK;
    EXPECT_FALSE(scope.press(GDK_KEY_n, ctrl)) << "Ctrl+N without on-new does nothing";
    EXPECT_FALSE(scope.press(GDK_KEY_F, ctrl | Gdk::SHIFT_MASK)) << "Ctrl+Shift+F";
    EXPECT_FALSE(search.has_focus());
    EXPECT_TRUE(scope.press(GDK_KEY_f, ctrl));
    EXPECT_TRUE(search.has_focus());
    EXPECT_TRUE(scope.press(GDK_KEY_r, ctrl));
    EXPECT_FALSE(scope.press(GDK_KEY_r, ctrl | Gdk::MOD1_MASK));
    // F5 through the window, as the keyboard sends it, from the focused search field up.
    ui_test::pressKey(window_, GDK_KEY_F5);
    // One refresh from Ctrl+R and one from F5. The refused Ctrl+Alt+R added none, and the focused
    // entry did not swallow F5.
    EXPECT_EQ(counts.refreshes, 2) << "F5 and Ctrl+R both refresh";
    EXPECT_TRUE(scope.press(GDK_KEY_Down, Gdk::MOD1_MASK));
    EXPECT_TRUE(scope.press(GDK_KEY_Down, Gdk::MOD1_MASK)) << "a held key repeats";
    EXPECT_TRUE(scope.press(GDK_KEY_Up, Gdk::MOD1_MASK));
    EXPECT_FALSE(scope.press(GDK_KEY_Up, Gdk::MOD1_MASK | ctrl));
    EXPECT_FALSE(scope.press(GDK_KEY_Down, Gdk::ModifierType(0))) << "a plain arrow is the list's own";
    EXPECT_EQ(counts.next, 2);
    // The refused Ctrl+Alt+Up is not counted, which leaves the single Alt+Up.
    EXPECT_EQ(counts.previous, 1) << "the arrows stay vertical";
    ui_test::pressKey(window_, GDK_KEY_Escape);
    EXPECT_EQ(counts.closes, 1);

    bool created = false;
    OfficeShortcuts::Actions withNew;
    withNew.onNew = [&] { created = true; };
    withNew.onRefresh = [] {};
    auto& other = *Gtk::make_managed<Gtk::Label>("x");
    // This one is never put in a window: press decides from the key and the modifiers alone, so
    // refusals for missing parts can be checked without focus.
    OfficeShortcuts second(other, nullptr, withNew);
    // Caps Lock turns n into N and sets its own flag; both must be overlooked, whereas a real
    // Shift, as in Ctrl+Shift+F above, makes the press a different one.
    EXPECT_TRUE(second.press(GDK_KEY_N, ctrl | Gdk::LOCK_MASK)) << "Caps Lock is no modifier";
    EXPECT_TRUE(created);
    EXPECT_FALSE(second.press(GDK_KEY_f, ctrl)) << "no search field";
    EXPECT_FALSE(second.press(GDK_KEY_Escape, Gdk::ModifierType(0))) << "no on-close";
    // The scope's callbacks refer to this pass's counters, so it must leave the page before they
    // go out of scope. It also clears the page for the next pass.
    page_.remove(scope);
  }
}

// The first argument prefixes the names of the field's parts, hence due-value, due-calendar-sign
// and due-clear. The sign and the clear button take turns: one shows without a value, the other
// with one.
TEST_F(OfficeKitTest, DayFieldShowsADashAndTheCalendarSignWithoutAValue) {
  std::vector<std::optional<Glib::Date>> changes;
  auto& field = *Gtk::make_managed<DateField>(
      "due", "en", "Due date", std::nullopt, [&](std::optional<Glib::Date> day) { changes.push_back(day); }, true);
  page_.pack_start(field, Gtk::PACK_SHRINK);
  page_.show_all();
  showAt(800);
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(find("due-value"))->get_text(), "—");
  EXPECT_TRUE(shownOnScreen(find("due-calendar-sign")));
  EXPECT_FALSE(shownOnScreen(find("due-clear")));

  field.picker().open();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return field.picker().dayGrid().get_mapped(); }));
  Glib::Date today;
  today.set_time_current();
  EXPECT_EQ(field.picker().dayGrid().selected(), today) << "today when there is no value";
  // Both ends fall on 1 January: for 2025 the range would run from 1 January 2020 to 1 January
  // 2030. So 2 January of the last year is already outside and is clamped back by a day.
  const auto [first, last] = DateField::rangeFor(today.get_year());
  EXPECT_EQ(first, Glib::Date(1, Glib::Date::JANUARY, today.get_year() - 5));
  EXPECT_EQ(last, Glib::Date(1, Glib::Date::JANUARY, today.get_year() + 5));
  EXPECT_EQ(fw::ui::DatePicker::clampDay(Glib::Date(2, Glib::Date::JANUARY, today.get_year() + 5), first, last),
            last);
  // Selecting a day in the grid reports nothing by itself. The single change counted after the
  // confirm button shows that only confirming does.
  field.picker().dayGrid().setSelected(Glib::Date(5, Glib::Date::MARCH, today.get_year()));
  field.picker().confirmButton().clicked();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(*changes[0], Glib::Date(5, Glib::Date::MARCH, today.get_year()));
  // Written as day, month, year, so 5 March reads 05/03. The day and month differ to catch a swap.
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(find("due-value"))->get_text(),
            "05/03/" + std::to_string(today.get_year()));
  ui_test::pumpPending();
  EXPECT_TRUE(shownOnScreen(find("due-clear")));
  EXPECT_FALSE(shownOnScreen(find("due-calendar-sign")));
  EXPECT_EQ(find("due-clear")->get_tooltip_text(), "Clear");
  dynamic_cast<Gtk::Button*>(find("due-clear"))->clicked();
  ASSERT_EQ(changes.size(), 2u);
  // Clearing is reported as a change too, carrying an empty optional instead of a date.
  EXPECT_FALSE(changes[1]);
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(find("due-value"))->get_text(), "—");
}

}  // namespace

namespace {

using namespace app::office;

// Several form parts share one page here, because each hears of the width by itself and all must
// end up agreeing on the same limit.
TEST_F(OfficeKitTest, FormPartsFollowTheWidth) {
  std::vector<std::string> chosen;
  auto& status = *Gtk::make_managed<OfficeFilter<std::string>>(
      "status-filter", std::string("all"),
      std::vector<OfficeFilter<std::string>::Option>{{"all", "All statuses"}, {"draft", "Draft"}, {"sent", "Sent"}},
      [&](const std::string& value) { chosen.push_back(value); });
  auto& toolbar = *Gtk::make_managed<OfficeToolbar>("en", "offPickOne", nullptr, std::vector<Gtk::Widget*>{&status});
  auto& left = *Gtk::make_managed<Gtk::Entry>();
  auto& right = *Gtk::make_managed<Gtk::Entry>();
  auto& fields = *Gtk::make_managed<OfficeFieldRow>(std::vector<Gtk::Widget*>{&left, &right});
  auto& trailing = *Gtk::make_managed<Gtk::Button>("Attach");
  auto& title = *Gtk::make_managed<SectionTitle>("Lines", &trailing);
  auto& info = *Gtk::make_managed<Fact>("Created by", "Karim");
  auto& more = *Gtk::make_managed<OfficeMoreInfo>("en", std::vector<Gtk::Widget*>{&info});
  for (Gtk::Widget* w : std::vector<Gtk::Widget*>{&toolbar, &fields, &title, &more}) page_.pack_start(*w, Gtk::PACK_SHRINK);
  page_.show_all();

  // Goes over the limit and back again, so that both changes of layout are exercised on the same
  // widgets.
  for (const int width : {599, 600, 599}) {
    SCOPED_TRACE(width);
    const bool compact = width < 600;
    showAt(width);
    // The parts hear of the width on an idle turn, then the page lays out again.
    const auto laidOut = [&] {
      // Waits for the geometry itself, since a part may already report its new layout before its
      // children have been placed. At 599 a filter's width is (599 - 33) / 2 = 283.
      const Gtk::Allocation a = left.get_allocation();
      const Gtk::Allocation b = right.get_allocation();
      return compact ? b.get_y() > a.get_y() && status.get_allocated_width() == (width - 33) / 2
                     : b.get_y() == a.get_y() && a.get_width() == b.get_width();
    };
    ui_test::pumpUntil(laidOut);
    EXPECT_EQ(fields.stacked(), compact);
    const Gtk::Allocation l = left.get_allocation();
    const Gtk::Allocation r = right.get_allocation();
    if (compact) {
      // Stacked fields may be further apart than 10 but not closer; side by side, the gap is
      // exactly 10.
      EXPECT_GE(r.get_y(), l.get_y() + l.get_height() + 10) << "stacked, 10 apart";
      EXPECT_EQ(status.get_allocated_width(), (width - 33) / 2) << "two filters share a line";
    } else {
      EXPECT_EQ(l.get_y(), r.get_y());
      EXPECT_EQ(l.get_width(), r.get_width()) << "equal widths";
      EXPECT_EQ(r.get_x() - (l.get_x() + l.get_width()), 10);
    }
    EXPECT_EQ(title.trailingBelow(), compact);
    EXPECT_EQ(fw::ui::findWidget(more, "more-details") != nullptr, compact) << "folded on compact windows";
    // The search also reaches widgets inside the folded part, so this holds while the fact is not
    // on screen.
    EXPECT_TRUE(fw::ui::findWidget(more, "fact")) << "the same facts either way";
  }
  status.combo().set_active(2);
  // Index 2 is the third option. The list holds this one value only, so neither building the
  // filter nor the three resizes reported a choice.
  EXPECT_EQ(chosen, (std::vector<std::string>{"sent"}));
}

}  // namespace

namespace {

using namespace app::office;

// The amount and the button are kept as references, so their places can be compared once the card
// has laid them out.
TEST_F(OfficeKitTest, ACardWithItsFactsAndActionAndANote) {
  auto& amount = *Gtk::make_managed<Gtk::Label>("125 000,00 DA");
  auto& action = *Gtk::make_managed<Gtk::Button>("Open");
  auto& card = *Gtk::make_managed<OfficeRowCard>(
      "BC-2025-0080", std::vector<OfficeRowCard::Fact>{{"Supplier", Gtk::make_managed<Gtk::Label>("Pneus Atlas")},
                                                       {"Total", &amount}},
      fw::ui::lucide::package, &action);
  auto& note = *Gtk::make_managed<OfficeNote>("Prices are without VAT.");
  page_.pack_start(card, Gtk::PACK_SHRINK);
  page_.pack_start(note, Gtk::PACK_SHRINK);
  page_.show_all();
  showAt(700);
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(find("office-row-card-title"))->get_text(), "BC-2025-0080");
  const Gtk::Allocation value = amount.get_allocation();
  const Gtk::Allocation button = action.get_allocation();
  // Compares right edges: the value is pushed to the end of its row, level with the stretched
  // button below it.
  EXPECT_EQ(value.get_x() + value.get_width(), button.get_x() + button.get_width()) << "values end where the card does";
  // The word alone would need far less than 600 of the window's 700, so this width can only come
  // from stretching.
  EXPECT_GT(button.get_width(), 600) << "the action stretched to the card";
  EXPECT_GT(button.get_y(), value.get_y());
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(find("office-note-text"))->get_text(), "Prices are without VAT.");
}

}  // namespace
