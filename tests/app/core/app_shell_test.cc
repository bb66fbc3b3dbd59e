/*
 * Drives the application's shell in a real GTK window, checking which tabs a set of permissions
 * opens, how the tab bar, its labels, icons and unread badge are drawn, and where the router goes
 * as permissions change. The fixture's open() builds a container with fixed access, reads the
 * router from it and shows its view; a test then changes the router, the access, the unread count
 * or the desktop settings, lets the main loop settle and looks widgets up by name. Tests that loop
 * over cases call TearDown() themselves between two open() calls. The padding arithmetic and the
 * back button are checked without the fixture, the latter by placing pages straight into a window.
 */
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <router/router.h>
#include <router/router_view.h>
#include <ui/badge.h>
#include <ui/bundled_fonts.h>
#include <ui/find_widget.h>
#include <ui/lucide.h>
#include <ui/navigation_bar.h>
#include <ui/screen_style_sheet.h>
#include <ui/window_host.h>

#include <memory>
#include <string>
#include <vector>

#include "base/i18n/tr.h"
#include "components/locale_direction.h"
#include "components/theme/kavri_theme.h"
#include "features/admin/admin_screen_frame.h"
#include "features/client/client_company_screen.h"
#include "features/crm/clients_screen.h"
#include "features/lab/lab_home_screen.h"
#include "features/more/more_screen.h"
#include "features/sites/sites_screen.h"
#include "features/sync/sync_screen.h"
#include "fixed_access.h"
#include "navigation/router/launch_state.h"
#include "navigation/router/router_provider.h"
#include "shell/shell/app_shell.h"
#include "shell/shell/chat_tab_unread_badge.h"
#include "shell/shell/layout_helpers.h"

namespace {

using routetest::signedIn;

// Delivers a made-up keyboard focus change straight to GTK, so that the result does not depend on
// a window manager. The window must be realized first, because its GDK window does not exist
// before that.
void sendFocus(Gtk::Window& window, bool in) {
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  // The event owns a reference to its window and gdk_event_free() drops it, so one is taken here;
  // without it the window would lose a reference that belongs to someone else.
  event->focus_change.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->focus_change.send_event = TRUE;
  event->focus_change.in = in;
  // GTK 3 expects a focus event to carry a device and warns about a made-up one that has none.
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// The router of a fixed-access container shown in a window.
class ShellWindow : public ::testing::Test {
 protected:
  // A skip in SetUp() keeps the test body from running, so the bodies can use GTK without asking
  // for a display again.
  void SetUp() override {
    if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  }
  // Takes everything down from the inside out: the view before the host and window that contain
  // it, then the router it refers to, then the container the router came from. It also runs in the
  // middle of tests that open several windows, and then again at their end, where resetting an
  // empty pointer does nothing. The default direction belongs to the whole process, so it is put
  // back for the next test.
  void TearDown() override {
    view.reset();
    host.reset();
    window.reset();
    router.reset();
    container.reset();
    Gtk::Widget::set_default_direction(Gtk::TEXT_DIR_LTR);
  }

  // Builds the whole chain for one access and language: container, router, view, host, window. It
  // does not clear an earlier chain in the right order, so a test that opens a second one calls
  // TearDown() first.
  void open(app::RouteAccess access, std::string language = "en") {
    container = routetest::fixedContainer(std::move(access), unreadBuilds, std::move(language));
    router = container->read(app::routerProvider);
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(800, 600);
    view = std::make_unique<fw::RouterView>(*router);
    host = std::make_unique<fw::ui::WindowHost>();
    host->setContent(*view);
    window->add(*host);
    host->show();
    window->show();
    routetest::settle();
  }

  // Looked up afresh on each call, and null when the view shows no shell, as on a page above it.
  app::AppShell* shell() { return fw::ui::findWidgetAs<app::AppShell>(*view, "app-shell"); }

  // Names of the tabs from first to last. A missing shell and a missing bar both give an empty
  // list, so tests that care about the difference check shell() as well.
  std::vector<std::string> tabKeys() {
    std::vector<std::string> keys;
    auto* bar = shell() ? shell()->tabBar() : nullptr;
    if (!bar) return keys;
    for (int i = 0; i < bar->count(); ++i) keys.push_back(bar->choice(i).get_name());
    return keys;
  }

  // Clicks a tab by its widget name. The assertion leaves this helper only, not the test that
  // called it, and a shell must be on screen.
  void tap(const std::string& tab) {
    auto* button = fw::ui::findWidgetAs<Gtk::RadioButton>(*shell(), tab);
    ASSERT_NE(button, nullptr) << tab;
    button->clicked();
    routetest::settle();
  }

  // Writes the count at its source in the container, so that the badge changes through the same
  // providers that feed it in the shell.
  void setUnread(int count) {
    container->read(routetest::unreadProvider.notifier())->set(count);
    routetest::settle();
  }

  // Counts how often the unread count is built. It is shared with the container and is not reset
  // by TearDown(), so it adds up over several open() calls in one test.
  std::shared_ptr<routetest::Counter> unreadBuilds = std::make_shared<routetest::Counter>();
  // Members are destroyed in the reverse of this order, which gives the same view-to-container
  // sequence as TearDown(). Keep a new member below what it depends on.
  std::unique_ptr<fw::ProviderContainer> container;
  std::shared_ptr<fw::Router> router;
  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<fw::ui::WindowHost> host;
  std::unique_ptr<fw::RouterView> view;
};

}  // namespace

// The arguments are width, top, bottom and the widest column, and the results are left, top,
// right, bottom. The side is half of what the column leaves over, but at least 16: (1366 - 720) /
// 2 = 323 with the default column of 720, and (1000 - 900) / 2 = 50 with one of 900. At 751 the
// half is 15.5, so the minimum of 16 applies.
TEST(LayoutHelpers, CenteredContentPaddingKeepsAColumnInTheMiddle) {
  EXPECT_EQ(app::centeredContentPaddingFor(1366, 8), (app::ContentPadding{323, 8, 323, 0}));
  EXPECT_EQ(app::centeredContentPaddingFor(700, 16, 96), (app::ContentPadding{16, 16, 16, 96}));
  EXPECT_EQ(app::centeredContentPaddingFor(1000, 4, 16, 900), (app::ContentPadding{50, 4, 50, 16}));
  EXPECT_EQ(app::centeredContentPaddingFor(751, 4), (app::ContentPadding{16, 4, 16, 0}));
}

// Each case opens a new shell, because the tabs follow from the access given to the container.
TEST_F(ShellWindow, ShowsOnlyTheTabsThatThePermissionsOpen) {
  struct Case {
    const char* name;
    app::RouteAccess access;
    const char* location;
    std::vector<std::string> tabs;
  };
  // One key can open several tabs: "gps.live.read" gives the map and home, while the chat key
  // gives no home. The "More" tab is there in every case. While memberships load, nothing is known
  // to be forbidden, so all four tabs show.
  const std::vector<Case> cases = {
      {"every key", signedIn(routetest::everyKey()), "/home", {"tab-home", "tab-map", "tab-chat", "tab-more"}},
      {"a home key only", signedIn({"vehicles.read"}), "/home", {"tab-home", "tab-more"}},
      {"map, which also opens home", signedIn({"gps.live.read"}), "/map", {"tab-home", "tab-map", "tab-more"}},
      {"chat only", signedIn({"communications.messages.use"}), "/more", {"tab-chat", "tab-more"}},
      {"memberships loading", signedIn({}, false), "/more", {"tab-home", "tab-map", "tab-chat", "tab-more"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.access);
    router->go(c.location);
    routetest::settle();
    // A redirect away from the shell would leave no shell to ask for tabs; stopping here keeps the
    // next lines from using a null pointer.
    ASSERT_NE(shell(), nullptr);
    EXPECT_EQ(tabKeys(), c.tabs);
    // A new bar is laid out on a later frame: wait for it, bounded.
    auto* bar = shell()->tabBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(fw::runLoopUntil([&] { return bar->get_allocated_height() >= app::AppShell::kTabBarHeight; },
                                 std::chrono::seconds(5)))
        << bar->get_allocated_height();
    // The banner's widget is part of the shell whatever the permissions.
    EXPECT_NE(fw::ui::findWidget(*shell(), "sync-banner"), nullptr);
    // Closes this window before the next case opens its own. If an assertion ends the test
    // earlier, the fixture's own TearDown() does this work.
    TearDown();
  }
}

// The access changes under a running shell here, instead of being fixed before it opens: four tabs
// shrink to one, and the bar goes with them.
TEST_F(ShellWindow, OneOpenTabShowsNoBarAndArrivingMembershipsHideTabs) {
  open(signedIn({}, false));
  router->go("/more");
  routetest::settle();
  EXPECT_EQ(tabKeys().size(), 4u) << "all four while the memberships load";
  // Kept to compare addresses at the end: new access must make the same router decide again, not
  // produce a second router that has lost its stacks.
  auto* before = router.get();

  routetest::setAccess(*container, signedIn({}));  // loaded, nothing held: only "/more" opens
  routetest::settle();
  EXPECT_EQ(router->location().path(), "/more");
  ASSERT_NE(shell(), nullptr);
  // Branches count from 0 in the order home, map, chat, more, so 3 is "More".
  EXPECT_EQ(shell()->visibleBranches(), std::vector<std::size_t>{3});
  EXPECT_EQ(shell()->tabBar(), nullptr) << "no bar for a single tab";
  // The banner's slot stays without the bar; the strip in it shows only while there is
  // something to report.
  auto* banner = fw::ui::findWidget(*shell(), "sync-banner");
  ASSERT_NE(banner, nullptr);
  ASSERT_NE(banner->get_parent(), nullptr);
  EXPECT_TRUE(banner->get_parent()->get_visible());
  EXPECT_EQ(container->read(app::routerProvider).get(), before) << "one router for the run";
}

// The window's messages float above the tab bar, covering none of its tabs, and go back
// to the bottom edge when the bar goes.
TEST_F(ShellWindow, MessagesStayAboveTheTabBar) {
  // Starts with memberships still loading, which gives four tabs and therefore a bar to stay clear
  // of.
  open(signedIn({}, false));
  router->go("/more");
  routetest::settle();
  ASSERT_NE(shell()->tabBar(), nullptr);
  // The messages belong to the window's host, outside the shell, so the shell has to pass the
  // height of its bar on to them as a bottom margin.
  EXPECT_EQ(host->snackBars().get_margin_bottom(), app::AppShell::kTabBarHeight);
  routetest::setAccess(*container, signedIn({}));  // a single tab: no bar
  routetest::settle();
  ASSERT_EQ(shell()->tabBar(), nullptr);
  EXPECT_EQ(host->snackBars().get_margin_bottom(), 0);
}

// The badge stays in the widget tree at zero and is only hidden, so it can be found for every
// count.
TEST_F(ShellWindow, ChatBadgeShowsTheUnreadTotal) {
  open(signedIn(routetest::everyKey()));
  auto* badge = fw::ui::findWidgetAs<fw::ui::Badge>(*shell(), app::ChatTabUnreadBadge::kKey);
  ASSERT_NE(badge, nullptr);
  struct Case {
    int count;
    bool shown;
    const char* text;
  };
  // The two sides of each limit: 0 hides the badge, 99 is the last count written out, and 100 is
  // the first that becomes "99+".
  for (const Case& c :
       {Case{0, false, ""}, Case{7, true, "7"}, Case{99, true, "99"}, Case{100, true, "99+"}, Case{250, true, "99+"}}) {
    SCOPED_TRACE(c.count);
    setUnread(c.count);
    // Looked up again after each change, so that the test does not rely on the shell keeping the
    // same widget.
    badge = fw::ui::findWidgetAs<fw::ui::Badge>(*shell(), app::ChatTabUnreadBadge::kKey);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->get_visible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(std::string(badge->get_text()), c.text);
    }
    // The accessible name carries the exact number even where the text is cut short: 250 shows
    // "99+" but is announced as "250 unread". It is set for the hidden badge too.
    EXPECT_EQ(std::string(badge->get_accessible()->get_name()), std::to_string(c.count) + " unread");
  }
  EXPECT_EQ(badge->get_direction(), Gtk::TEXT_DIR_LTR);
}

// The badge sits 6 pixels outward of the icon's trailing edge and 6 pixels above its top:
// right of the icon in English, left of it in Arabic, where its digits still read left to
// right.
TEST_F(ShellWindow, ChatBadgeSitsOutwardAndAboveTheIconsCorner) {
  struct Case {
    Gtk::TextDirection direction;
    const char* language;
    bool onTheLeft;
  };
  // Direction and language are set side by side, since the one comes from GTK's default and the
  // other from the container.
  for (const Case& c : {Case{Gtk::TEXT_DIR_LTR, "en", false}, Case{Gtk::TEXT_DIR_RTL, "ar", true}}) {
    SCOPED_TRACE(c.language);
    Gtk::Widget::set_default_direction(c.direction);
    open(signedIn(routetest::everyKey()), c.language);
    // A count of 100 gives "99+", the widest text the badge shows.
    setUnread(100);
    auto* badge = fw::ui::findWidgetAs<fw::ui::Badge>(*shell(), app::ChatTabUnreadBadge::kKey);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(std::string(badge->get_text()), "99+");
    EXPECT_EQ(std::string(badge->get_accessible()->get_name()), "100 " + app::tr("w9cUnread", c.language));
    auto* icon = fw::ui::findWidget(*shell(), "tab-chat-icon");
    ASSERT_NE(icon, nullptr);
    // Wider than the badge whatever the icon font, so that its side can be told.
    icon->set_size_request(80, -1);
    // Waits for both sizes, because a widget that has not been laid out yet reports a width of 1
    // and the comparison below would mean nothing.
    ASSERT_TRUE(fw::runLoopUntil([&] { return icon->get_allocated_width() >= 80 && badge->get_allocated_width() > 1; },
                                 std::chrono::seconds(5)));
    routetest::settle();  // the overlay places its badge after its own allocation
    const int width = badge->get_allocated_width();
    // With a badge as wide as the icon, its left and right positions could not be told apart.
    ASSERT_LT(width, icon->get_allocated_width());
    // Each overlay child sits in a window of its own, where its allocation starts at 0:
    // its place on the icon is found by translating its origin.
    int x = -1;
    int y = -1;
    // Fails when the two widgets share no toplevel or are not realized; x and y would then hold no
    // position.
    ASSERT_TRUE(badge->translate_coordinates(*icon, 0, 0, x, y));
    // With an icon 80 wide, a badge 30 wide and an offset of 6, x is 56 in English, so the badge
    // ends at 86, six past the icon. In Arabic x is -6.
    const int offset = app::ChatTabUnreadBadge::kOffset;
    if (c.onTheLeft)
      EXPECT_EQ(x, -offset) << "left of the icon's left edge";
    else
      EXPECT_EQ(x + width, icon->get_allocated_width() + offset) << "right of the icon's right edge";
    EXPECT_EQ(y, -offset) << "above the icon's top";
    EXPECT_EQ(badge->get_direction(), Gtk::TEXT_DIR_LTR) << "its digits still read left to right";
    TearDown();
  }
}

// Each tab's icon is outlined while the tab is not selected and filled while it is; the
// "More" tab trades its menu lines for a grid when selected.
TEST_F(ShellWindow, TheSelectedTabShowsTheFilledFormOfItsIcon) {
  open(signedIn(routetest::everyKey()));
  // Reads glyph and fill of every tab in order. Without a bar the list is empty, which matches
  // none of the cases.
  const auto shown = [&] {
    std::vector<std::pair<char32_t, bool>> icons;
    auto* bar = shell()->tabBar();
    for (int i = 0; bar && i < bar->count(); ++i) icons.emplace_back(bar->icon(i).glyph(), bar->icon(i).filled());
    return icons;
  };
  namespace lucide = fw::ui::lucide;
  struct Case {
    const char* tab;
    std::vector<std::pair<char32_t, bool>> icons;
  };
  // Each case lists all four icons, so a tap is also checked for turning the tab selected before
  // it back to its outline. No tab comes twice in a row, as a second tap has a meaning of its own.
  const Case cases[] = {
      {"tab-more",
       {{lucide::house, false}, {lucide::map, false}, {lucide::messagesSquare, false}, {lucide::layoutGrid, true}}},
      {"tab-map",
       {{lucide::house, false}, {lucide::map, true}, {lucide::messagesSquare, false}, {lucide::menu, false}}},
      {"tab-chat",
       {{lucide::house, false}, {lucide::map, false}, {lucide::messagesSquare, true}, {lucide::menu, false}}},
      {"tab-home",
       {{lucide::house, true}, {lucide::map, false}, {lucide::messagesSquare, false}, {lucide::menu, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    tap(c.tab);
    EXPECT_EQ(shown(), c.icons);
  }
}

// However large the desktop's text scale, the tab labels grow no more than 1.3 times.
TEST_F(ShellWindow, TabLabelsKeepTheTextScaleAtOrBelowOnePointThree) {
  fw::ui::ScreenStyleSheet theme;
  app::KavriTheme::dark().installOn(theme);  // sizes the labels in pixels, as in the application
  auto settings = Gtk::Settings::get_default();
  // The setting is shared by the whole process, so its value is kept and put back at the end.
  const int before = settings->property_gtk_xft_dpi().get_value();
  open(signedIn(routetest::everyKey()));
  auto* bar = shell()->tabBar();
  ASSERT_NE(bar, nullptr);
  // Measures the text itself and not the label widget, whose height may be fixed by the bar around
  // it.
  const auto labelHeight = [&] {
    int width = 0;
    int height = 0;
    bar->label(0).get_layout()->get_pixel_size(width, height);
    return static_cast<double>(height);
  };
  // GTK keeps this setting in 1024ths of a dot per inch, so 96 * 1024 stands for a text scale of
  // exactly 1 and gives the height the others are divided by.
  settings->property_gtk_xft_dpi().set_value(96 * 1024);
  routetest::settle();
  const double base = labelHeight();
  struct Case {
    double desktop;
    double labels;
  };
  // A scale of 1.2 passes through unchanged, while 1.5 (a setting of 147456) and 2.0 both stop at
  // 1.3.
  for (const Case& c : {Case{1.2, 1.2}, Case{1.5, 1.3}, Case{2.0, 1.3}}) {
    SCOPED_TRACE(c.desktop);
    settings->property_gtk_xft_dpi().set_value(static_cast<int>(96 * 1024 * c.desktop));
    routetest::settle();
    EXPECT_NEAR(bar->textScale(), c.labels, 1e-3);
    // The wide tolerance is for heights in whole pixels: a label of 16 pixels scaled by 1.3 would
    // be 20.8, but can only measure 20 or 21.
    EXPECT_NEAR(labelHeight() / base, c.labels, 0.12);
  }
  // Only EXPECT checks stand between the first change and this line, so a failed one still gets
  // here.
  settings->property_gtk_xft_dpi().set_value(before);
}

// Without the permission the count must not even be asked for. exists() looks without creating,
// where read() would create the provider and spoil the check.
TEST_F(ShellWindow, NoChatPermissionMeansNoChatTabAndNoCount) {
  open(signedIn({"vehicles.read", "gps.live.read"}));
  EXPECT_EQ(tabKeys(), (std::vector<std::string>{"tab-home", "tab-map", "tab-more"}));
  EXPECT_EQ(fw::ui::findWidget(*shell(), app::ChatTabUnreadBadge::kKey), nullptr);
  EXPECT_FALSE(container->exists(app::conversationsProvider(std::string("o1"))));
  EXPECT_EQ(unreadBuilds->builds, 0);
}

// Switching to another tab and back keeps a branch's stack; tapping the tab that is already
// selected empties it down to its first page.
TEST_F(ShellWindow, ReTappingATabReturnsItsBranchToItsFirstPage) {
  open(signedIn(routetest::everyKey()));
  router->go("/more/drivers/d-5");
  routetest::settle();
  // The location inside "More" stands for three pages, of which the first is the tab's own page.
  ASSERT_EQ(router->stack().branch(3).size(), 3u);
  EXPECT_TRUE(shell()->tabBar()->choice(3).get_active());

  tap("tab-map");
  EXPECT_EQ(router->location().path(), "/map");
  EXPECT_EQ(router->currentBranch(), 1u);

  tap("tab-more");
  EXPECT_EQ(router->location().path(), "/more/drivers/d-5") << "the branch comes back as it was left";
  EXPECT_EQ(router->stack().branch(3).size(), 3u);

  // A click on a radio button that is already active toggles nothing, so the shell can learn of
  // this tap only from the click.
  tap("tab-more");
  EXPECT_EQ(router->location().path(), "/more");
  EXPECT_EQ(router->stack().branch(3).size(), 1u);
  EXPECT_NE(dynamic_cast<app::MoreScreen*>(view->visiblePage()), nullptr);
}

// Goes through four changes of access in one run and checks after them that the router moves the
// user only when the current page is no longer allowed.
TEST_F(ShellWindow, AccessChangesKeepAnAllowedLocationAndItsStacks) {
  open(signedIn({"gps.devices.read", "vehicles.read", "gps.live.read"}));
  // Leaves a page with a query in the map's branch before moving to "More", so that a branch out
  // of sight can be checked too.
  router->go("/map?vehicle=v-1");
  router->go("/more/devices");
  routetest::settle();
  // The page's address and the key of its stack entry are both kept: the same path alone would not
  // show that the page was rebuilt.
  Gtk::Widget* page = view->visiblePage();
  const auto key = router->stack().top().key;

  // A reload of "me": the list loads again, then arrives with one key less.
  routetest::setAccess(*container, signedIn({"gps.devices.read", "vehicles.read", "gps.live.read"}, false));
  routetest::settle();
  // The key that goes is "vehicles.read". The device page stays open, so this change must disturb
  // nothing.
  routetest::setAccess(*container, signedIn({"gps.devices.read", "gps.live.read"}));
  routetest::settle();
  EXPECT_EQ(router->location().path(), "/more/devices");
  EXPECT_EQ(router->stack().top().key, key);
  EXPECT_EQ(view->visiblePage(), page) << "the page was not built again";
  EXPECT_EQ(router->stack().branch(1).back().match.uri(), "/map?vehicle=v-1") << "the other branch kept its stack";

  // The permission behind the page goes: the redirect sends the user home.
  routetest::setAccess(*container, signedIn({"vehicles.read"}));
  routetest::settle();
  EXPECT_EQ(router->location().path(), "/home");

  // Signed out: the same router goes to the sign-in page.
  routetest::setAccess(*container, app::RouteAccess{app::AuthStatus::unauthenticated, false, false, true, {}});
  routetest::settle();
  EXPECT_EQ(router->location().path(), "/login");
  EXPECT_EQ(container->read(app::routerProvider), router);
}

// Only the change from background to foreground reloads the count, once each time.
TEST_F(ShellWindow, ComingBackToTheForegroundReloadsAnOpenedUnreadCount) {
  open(signedIn(routetest::everyKey()));
  ASSERT_GE(unreadBuilds->builds, 1) << "the shell watches the count";
  // The window first goes to the background, so that the next focus is a real return. The starting
  // number is read after this, since opening the shell has built the count already.
  sendFocus(*window, false);
  routetest::settle();
  const int before = unreadBuilds->builds;
  sendFocus(*window, true);
  routetest::settle();
  EXPECT_EQ(unreadBuilds->builds, before + 1);
  sendFocus(*window, false);
  routetest::settle();
  EXPECT_EQ(unreadBuilds->builds, before + 1) << "going to the background loads nothing";
  sendFocus(*window, true);
  routetest::settle();
  EXPECT_EQ(unreadBuilds->builds, before + 2);
}

// A return to the foreground refreshes a count that is in use, but must not be what creates it for
// a user without chat.
TEST_F(ShellWindow, ComingBackToTheForegroundCreatesNoUnreadCount) {
  open(signedIn({"vehicles.read"}));
  sendFocus(*window, true);
  routetest::settle();
  EXPECT_FALSE(container->exists(app::conversationsProvider(std::string("o1"))));
  EXPECT_EQ(unreadBuilds->builds, 0);
}

// A hidden window counts as off screen even though it and its shell still exist.
TEST_F(ShellWindow, AppIsOnScreenWhileAWindowShows) {
  open(signedIn({"vehicles.read"}));
  EXPECT_TRUE(app::appIsOnScreen());
  window->hide();
  routetest::settle();
  EXPECT_FALSE(app::appIsOnScreen());
}

// Every kind of routed page takes the same back step: with a page below it, back to that
// page; as the first page of a branch or a page above the shell gone to straight, home,
// unless its location is home or a root route while home is one; the first page of a
// branch for a user at home outside the root routes ("/client") leads there.
TEST(BackStep, EveryKindOfRoutedPageOffersItWhereTheRulesSay) {
  // This test uses no fixture, so it has to ask for a display itself.
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  struct Page {
    const char* kind;
    const char* back;  // the name of its back button
    // Makes the page as a managed widget, so the window it is added to owns it.
    std::function<Gtk::Widget*(fw::ProviderContainer&, fw::Router&)> make;
  };
  const Page pages[] = {
      {"synchronisation", "sync-screen-bar-back",
       [](fw::ProviderContainer& c, fw::Router& r) { return Gtk::make_managed<app::SyncScreen>(c, r); }},
      {"administration", "admin-frame-bar-back",
       [](fw::ProviderContainer& c, fw::Router& r) {
         return Gtk::make_managed<app::AdminScreenFrame>(c, &r, "admin-frame", "usersTitle");
       }},
      {"laboratory", "qc-lab-bar-back",
       [](fw::ProviderContainer& c, fw::Router& r) { return Gtk::make_managed<app::LabHomeScreen>(c, r); }},
      {"sites", "sites-bar-back",
       [](fw::ProviderContainer& c, fw::Router& r) { return Gtk::make_managed<app::SitesScreen>(c, r); }},
      {"customer relations' clients", "crm-clients-bar-back",
       [](fw::ProviderContainer& c, fw::Router& r) { return Gtk::make_managed<app::ClientsScreen>(c, r); }},
      {"customer's company", "client-company-bar-back",
       [](fw::ProviderContainer& c, fw::Router& r) { return Gtk::make_managed<app::ClientCompanyScreen>(c, r); }},
  };
  struct Case {
    const char* name;
    std::vector<std::string> held;
    std::vector<std::string> stack;  // gone to with the first, replaced by each next
    bool offered;
    const char* afterBack;
  };
  // Going to "/more/sync" puts "/more" below it, so back leads there. Replacing "/more" by
  // "/more/sync" leaves nothing below, so back leads home. With the client key alone home is
  // "/client", which is why even "/more" then offers a way back. A null target marks the cases
  // that offer no step.
  const std::vector<Case> cases = {
      {"a page below", routetest::everyKey(), {"/more/sync"}, true, "/more"},
      {"first page of a branch, not a root route", routetest::everyKey(), {"/more", "/more/sync"}, true, "/home"},
      {"first page at a root route", routetest::everyKey(), {"/more"}, false, nullptr},
      {"first page at home", routetest::everyKey(), {"/home"}, false, nullptr},
      {"first page at a root route, home outside them", {"client.portal.use"}, {"/more"}, true, "/client"},
      {"page above the shell, nothing below", routetest::everyKey(), {"/missions"}, true, "/home"},
      {"page above the shell, home outside the root routes",
       {"client.portal.use"},
       {"/client/company"},
       true,
       "/client"},
  };
  // Runs every page with every case, 6 times 7 rounds, each with its own container and router so
  // that no stack is carried over.
  for (const Page& page : pages) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(page.kind) + ": " + c.name);
      auto container = routetest::fixedContainer(signedIn(c.held));
      auto router = container->read(app::routerProvider);
      router->go(c.stack.front());
      for (std::size_t i = 1; i < c.stack.size(); ++i) router->replace(c.stack[i]);
      // Makes sure that no redirect moved the user; otherwise the button would be judged at
      // another location than the case names.
      ASSERT_EQ(router->location().path(), c.stack.back());
      Gtk::Window window;
      // The page is placed in the window directly, without a router view. It therefore need not
      // belong to the current location, and each kind can be tried at all of them.
      window.add(*page.make(*container, *router));
      auto* back = fw::ui::findWidgetAs<Gtk::Button>(window, page.back);
      ASSERT_NE(back, nullptr);
      // The button is there in both cases; only its visibility says whether the step is offered.
      EXPECT_EQ(back->get_visible(), c.offered);
      if (c.afterBack) {
        back->clicked();
        EXPECT_EQ(router->location().path(), c.afterBack);
      }
      // Removes the page while the container and router it was given still exist.
      window.remove();
      routetest::settle();
    }
  }
}

// In the application's theme and fonts the bar is 74 pixels high in every language, at
// the desktop's usual text scale and at a larger one than the labels follow.
TEST_F(ShellWindow, TabBarIs74PixelsHighInEveryLanguageAndTextScale) {
  // The height depends on the font's line height, so the bundled fonts are loaded before any bar
  // is measured.
  fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
  fw::ui::ScreenStyleSheet theme;
  app::KavriTheme::dark().installOn(theme);
  auto settings = Gtk::Settings::get_default();
  const int before = settings->property_gtk_xft_dpi().get_value();
  // At 2.0 the desktop asks for more than the 1.3 that the labels follow, so this is the tallest
  // text the bar has to hold.
  for (const double scale : {1.0, 2.0}) {
    settings->property_gtk_xft_dpi().set_value(static_cast<int>(96 * 1024 * scale));
    for (const char* language : {"en", "fr", "ar"}) {
      SCOPED_TRACE(std::string(language) + " at " + std::to_string(scale));
      // TearDown() resets the direction after every round, so each language sets it again before
      // its window is built.
      Gtk::Widget::set_default_direction(app::LocaleDirection::of(language));
      open(signedIn(routetest::everyKey()), language);
      auto* bar = shell()->tabBar();
      ASSERT_NE(bar, nullptr);
      // GTK gives a widget a height of 1 until it has been laid out.
      EXPECT_TRUE(fw::runLoopUntil([&] { return bar->get_allocated_height() > 1; }, std::chrono::seconds(5)));
      routetest::settle();
      int minimum = 0;
      int natural = 0;
      bar->get_preferred_height(minimum, natural);
      // Both heights are checked: a bar that asks for less could still be stretched to the right
      // height by its parent, and one that asks for more could be squeezed.
      EXPECT_EQ(natural, app::AppShell::kTabBarHeight) << "what the bar asks for";
      EXPECT_EQ(bar->get_allocated_height(), app::AppShell::kTabBarHeight);
      TearDown();
    }
  }
  settings->property_gtk_xft_dpi().set_value(before);
}
