/*
 * Checks how a view follows the router's stacks with real widgets: which page is built, shown,
 * kept hidden or destroyed. The fixture puts a view in a window, and its pages count their own
 * construction and destruction by route name in a shared log. Navigation shows at once, but pages
 * that leave are released from an idle handler, so tests call settle() before they expect a page
 * to be destroyed. Without a display the tests are skipped.
 */
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <router/router_view.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>

#include "framework/router/test_routes.h"

namespace {

using namespace std::chrono_literals;

// What the pages did, by route name; outlives every page of a test.
struct PageLog {
  // Reading with [] gives 0 for a page that was never built and adds an entry, so tests for an
  // absent name use count() instead.
  std::map<std::string, int> built;
  std::map<std::string, int> destroyed;
  std::map<std::string, std::string> extras;
};

// A page that reports its life to the log and shows its name and location as text, so that a test
// can tell which match it was built from. It keeps a reference to the log, which must outlive it.
class TrackedPage : public Gtk::Box {
 public:
  TrackedPage(PageLog& log, std::string name, const fw::RouteMatch& match) : log_(log), name_(std::move(name)) {
    set_name("page-" + name_);
    label_.set_text(name_ + " " + match.uri());
    pack_start(label_);
    pack_start(button_);
    show_all_children();
    ++log_.built[name_];
    // Only a string extra is recorded; an extra of another type leaves no entry.
    if (const auto* text = match.extra<std::string>()) log_.extras[name_] = *text;
  }
  // Counts real destruction, which tells a page that was released from one that is merely hidden.
  ~TrackedPage() override { ++log_.destroyed[name_]; }

  std::string text() const { return label_.get_text(); }
  Gtk::Button& button() { return button_; }
  void setText(const std::string& text) { label_.set_text(text); }

 private:
  PageLog& log_;
  std::string name_;
  Gtk::Label label_;
  Gtk::Button button_;
};

// Gives null for a widget that is no TrackedPage, such as the label of an error page.
TrackedPage* tracked(Gtk::Widget* widget) { return dynamic_cast<TrackedPage*>(widget); }

std::string labelText(Gtk::Widget* widget) {
  // The cast also gives null for a null widget, so a view without a visible page yields the
  // fallback text and no crash.
  auto* label = dynamic_cast<Gtk::Label*>(widget);
  return label ? std::string(label->get_text()) : std::string("(not a label)");
}

class RouterViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skipped test has neither router nor view, and TearDown() still runs, which is why it
    // checks the view first.
    if (!gdk_display_get_default()) GTEST_SKIP() << "no display";
  }

  // The router and view of a test, with pages that record themselves in `log`.
  void start(std::string initial = "/splash", std::vector<fw::Route> extra = {}, fw::PageBuilder errorPage = {}) {
    // Makes the builder for one route. The inner lambda copies the name because it runs later,
    // when the page is first shown.
    auto make = [this](const std::string& name) -> fw::PageBuilder {
      return [this, name](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
        return Gtk::make_managed<TrackedPage>(log, name, match);
      };
    };
    // Stands in for the application's shell: it must place the body it is given inside the widget
    // it returns, since the body shows the pages of the branches.
    auto shell = [this](fw::Router& r, Gtk::Widget& body) -> Gtk::Widget* {
      ++shellsBuilt;
      // 99 records that there was no current branch; real branches run from 0 to 3.
      shellBranchAtBuild = r.currentBranch().value_or(99);
      auto* frame = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
      frame->set_name("shell-frame");
      frame->pack_start(body, Gtk::PACK_EXPAND_WIDGET);
      auto* tabs = Gtk::make_managed<Gtk::Label>("tabs");
      frame->pack_end(*tabs, Gtk::PACK_SHRINK);
      frame->show_all();
      shellFrame = frame;
      return frame;
    };
    fw::RouterOptions o;
    o.routes = routertest::appRoutes(make, shell, std::move(extra));
    o.initialLocation = std::move(initial);
    // The router comes first because the view is constructed on a reference to it.
    router = std::make_unique<fw::Router>(std::move(o));
    view = std::make_unique<fw::RouterView>(*router, std::move(errorPage));
    window.add(*view);
    // Pages count as mapped only once the window is shown, and several tests check that.
    window.show_all();
  }

  // Lets the idle release of pages that left run.
  void settle() {
    bool done = false;
    // Returning false removes the handler after one run, so it does not touch the local flag
    // again.
    auto once = Glib::signal_idle().connect([&] {
      done = true;
      return false;
    });
    ASSERT_TRUE(fw::runLoopUntil([&] { return done; }, 5s));
    // Goes on until no event is pending, for work that the first round set off. The result is not
    // checked, as running into this limit is no failure in itself.
    fw::runLoopUntil([] { return !g_main_context_pending(nullptr); }, 1s);
  }

  std::string visibleText() {
    auto* page = tracked(view->visiblePage());
    return page ? page->text() : labelText(view->visiblePage());
  }

  // The window lets go of the view first, then the view ends before the router it refers to.
  void TearDown() override {
    if (view) window.remove();
    view.reset();
    router.reset();
  }

  // Declared before the window, router and view. Members are destroyed in reverse order, so the
  // log is still there when the last page counts its destruction.
  PageLog log;
  int shellsBuilt = 0;
  std::size_t shellBranchAtBuild = 99;
  Gtk::Widget* shellFrame = nullptr;
  Gtk::Window window;
  std::unique_ptr<fw::Router> router;
  std::unique_ptr<fw::RouterView> view;
};

TEST_F(RouterViewTest, ShowsTheTopPageAndBuildsPagesBelowOnlyWhenTheyComeToTheTop) {
  start();
  EXPECT_EQ(visibleText(), "splash /splash");
  router->go("/alerts/5?x=a+b");
  EXPECT_EQ(visibleText(), "alert /alerts/5?x=a+b");
  // The go put both "/alerts" and "/alerts/5" on the stack, but only the top one has a widget. The
  // lower page is built when the pop uncovers it.
  EXPECT_EQ(log.built["alerts"], 0);
  EXPECT_TRUE(view->visiblePage()->get_mapped());
  router->pop();
  EXPECT_EQ(visibleText(), "alerts /alerts");
  EXPECT_EQ(log.built["alerts"], 1);
  settle();
  EXPECT_EQ(log.destroyed["splash"], 1);
  EXPECT_EQ(log.destroyed["alert"], 1);
}

TEST_F(RouterViewTest, APushedOverPageIsNotRebuiltAndAPoppedPageIsDestroyed) {
  start("/alerts");
  Gtk::Widget* alerts = view->visiblePage();
  router->push("/trips");
  router->push("/trips/playback");
  EXPECT_EQ(visibleText(), "playback /trips/playback");
  // Covered pages keep their widget and can be found by key; they are only hidden.
  EXPECT_EQ(view->pageWidget(router->stack().root()[0].key), alerts);
  EXPECT_FALSE(alerts->get_child_visible());
  router->pop();
  router->pop();
  EXPECT_EQ(view->visiblePage(), alerts);
  EXPECT_EQ(log.built["alerts"], 1);
  settle();
  EXPECT_EQ(log.destroyed["trips"], 1);
  EXPECT_EQ(log.destroyed["playback"], 1);
  EXPECT_EQ(log.destroyed["alerts"], 0);
  // A key that belongs to no page gives null.
  EXPECT_EQ(view->pageWidget(12345), nullptr);
}

TEST_F(RouterViewTest, APageMayPopItselfFromItsOwnHandler) {
  start("/alerts");
  router->push("/trips");
  auto* trips = tracked(view->visiblePage());
  ASSERT_NE(trips, nullptr);
  trips->button().signal_clicked().connect([this, trips] {
    router->pop();
    trips->setText("still here");  // the widget lives until the handler is done
  });
  // clicked() runs the handler before it returns, and the main loop has not run since. The popped
  // page must therefore still exist although the view already shows the one below.
  trips->button().clicked();
  EXPECT_EQ(log.destroyed["trips"], 0);
  EXPECT_EQ(visibleText(), "alerts /alerts");
  settle();
  EXPECT_EQ(log.destroyed["trips"], 1);
}

TEST_F(RouterViewTest, TheShellFramesTheBranchPagesAndBranchesKeepTheirWidgets) {
  start("/more/drivers/12");
  EXPECT_EQ(shellsBuilt, 1);
  // The branch is already set when the shell is built, so a shell can mark the right tab from the
  // start.
  EXPECT_EQ(shellBranchAtBuild, 3u);
  auto* driver = view->visiblePage();
  EXPECT_EQ(visibleText(), "driver /more/drivers/12");
  ASSERT_NE(shellFrame, nullptr);
  EXPECT_TRUE(driver->is_ancestor(*shellFrame));
  EXPECT_TRUE(driver->get_mapped());

  router->selectBranch(1);
  EXPECT_EQ(visibleText(), "map /map");
  EXPECT_FALSE(driver->get_mapped());
  router->selectBranch(3);
  EXPECT_EQ(view->visiblePage(), driver);
  EXPECT_EQ(log.built["driver"], 1);

  // Two pops uncover "/more", which had been on the stack without a widget and is built now for
  // the first time.
  router->pop();
  router->pop();
  Gtk::Widget* more = view->visiblePage();
  router->push("/more/drivers/12");
  router->push("/more/installations/7/fix");
  router->selectBranch(3);  // the same tab again: back to the first page, which stays
  EXPECT_EQ(view->visiblePage(), more);
  settle();
  EXPECT_EQ(log.built["more"], 1);
  // One driver page was popped and the one pushed later was dropped by selecting the branch again.
  // The map page in branch 1 is untouched by both.
  EXPECT_EQ(log.destroyed["driver"], 2);
  EXPECT_EQ(log.destroyed["fix"], 1);
  EXPECT_EQ(log.destroyed["map"], 0);
  EXPECT_EQ(shellsBuilt, 1);
}

TEST_F(RouterViewTest, RootPagesShowAboveTheShellAndLeavingTheShellReleasesItsPages) {
  start("/home");
  Gtk::Widget* home = view->visiblePage();
  router->push("/alerts");
  EXPECT_EQ(visibleText(), "alerts /alerts");
  EXPECT_FALSE(home->get_mapped());
  router->pop();
  EXPECT_EQ(view->visiblePage(), home);
  EXPECT_TRUE(home->get_mapped());
  // Builds the chat page too, so that leaving the shell has pages of two branches to release.
  router->selectBranch(2);
  router->go("/login");
  EXPECT_EQ(visibleText(), "login /login");
  settle();
  EXPECT_EQ(log.destroyed["home"], 1);
  EXPECT_EQ(log.destroyed["chat"], 1);
  router->go("/home");
  // The old frame went with the shell, so coming back builds a new one with new pages.
  EXPECT_EQ(shellsBuilt, 2);
  EXPECT_EQ(log.built["home"], 2);
}

TEST_F(RouterViewTest, ADetachedPageCoversTheShellUntilPopped) {
  start("/more/drivers");
  Gtk::Widget* drivers = view->visiblePage();
  router->pushDetached("/more/drivers/12", [this](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
    return Gtk::make_managed<TrackedPage>(log, "file", match);
  });
  EXPECT_EQ(visibleText(), "file /more/drivers/12");
  EXPECT_FALSE(drivers->get_mapped());
  // The detached page covers the whole frame with its tabs, not just the body inside it.
  EXPECT_FALSE(shellFrame->get_mapped());
  router->pop();
  EXPECT_EQ(view->visiblePage(), drivers);
  EXPECT_TRUE(drivers->get_mapped());
  settle();
  EXPECT_EQ(log.destroyed["file"], 1);
  EXPECT_EQ(log.built["drivers"], 1);
}

TEST_F(RouterViewTest, TheBuilderGetsTheExtra) {
  start();
  router->go("/mfa", std::string("challenge-1"));
  EXPECT_EQ(log.extras["mfa"], "challenge-1");
  router->push("/trips/playback", 5);
  EXPECT_EQ(log.built["playback"], 1);
  // The extra was an int, so no text was recorded. count() is needed here, as [] would add the
  // entry.
  EXPECT_EQ(log.extras.count("playback"), 0u);
}

TEST_F(RouterViewTest, FailuresShowTheErrorPage) {
  // Two ways for a builder to fail: an exception, whose text goes into the message, and a null
  // widget, which gets a message of its own. Both replace only the page and leave the router
  // working.
  std::vector<fw::Route> extra;
  extra.push_back(fw::Route::page("/throws", [](fw::Router&, const fw::RouteMatch&) -> Gtk::Widget* {
    throw std::runtime_error("no data");
  }));
  extra.push_back(fw::Route::page("/empty", [](fw::Router&, const fw::RouteMatch&) -> Gtk::Widget* { return nullptr; }));
  start("/nowhere?token=secret", std::move(extra));
  EXPECT_EQ(view->visiblePage()->get_name(), "router-error");
  EXPECT_EQ(labelText(view->visiblePage()), "Page not found: /nowhere");
  router->go("/throws");
  EXPECT_EQ(labelText(view->visiblePage()), "The page at /throws could not be built: no data");
  router->push("/empty");
  EXPECT_EQ(labelText(view->visiblePage()), "The page at /empty could not be built: the builder made no widget");
}

// A custom error page finds the reason in match.error and takes the place of the default label.
TEST_F(RouterViewTest, ACustomErrorPageReceivesTheReason) {
  std::string reason;
  start("/splash", {}, [&](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
    reason = match.error;
    return Gtk::make_managed<Gtk::Label>("custom");
  });
  router->go("/nowhere");
  EXPECT_EQ(reason, "Page not found: /nowhere");
  EXPECT_EQ(labelText(view->visiblePage()), "custom");
}

TEST_F(RouterViewTest, ABuilderThatNavigatesEndsOnTheFinalPage) {
  std::vector<fw::Route> extra;
  extra.push_back(fw::Route::page("/bounce", [](fw::Router& r, const fw::RouteMatch&) -> Gtk::Widget* {
    // Navigates while the view is still building this page. The label returned afterwards belongs
    // to a page that has left the stack and must not cover "/login".
    r.go("/login");
    return Gtk::make_managed<Gtk::Label>("bounce");
  }));
  start("/splash", std::move(extra));
  router->go("/bounce");
  EXPECT_EQ(router->location().uri(), "/login");
  EXPECT_EQ(visibleText(), "login /login");
}

TEST_F(RouterViewTest, AShellThatDropsItsBodyShowsTheErrorPage) {
  // Set up by hand because the shell that start() makes always holds its body.
  fw::RouterOptions o;
  o.routes.push_back(fw::Route::shell({{{fw::Route::page("/a", [](fw::Router&, const fw::RouteMatch&) -> Gtk::Widget* {
                                          return Gtk::make_managed<Gtk::Label>("a");
                                        })},
                                        ""}},
                                      [](fw::Router&, Gtk::Widget&) -> Gtk::Widget* {
                                        return Gtk::make_managed<Gtk::Label>("frame without body");
                                      }));
  o.initialLocation = "/a";
  router = std::make_unique<fw::Router>(std::move(o));
  view = std::make_unique<fw::RouterView>(*router);
  window.add(*view);
  // A page that cannot be built does not change the router's location.
  EXPECT_EQ(router->location().uri(), "/a");
  // The error takes the place of the shell's own page at the bottom of the root stack, since
  // without a body there is nowhere to show the branch.
  Gtk::Widget* shown = view->pageWidget(router->stack().root()[0].key);
  EXPECT_EQ(labelText(shown), "The page at /a could not be built: the shell's widget does not hold the body it was given");
}

}  // namespace

namespace {

// A navigation that changes only the query of a route updated on its query keeps the
// page (and whatever the user set on it) and hands it the new match, whether it goes or
// pushes; another path, or a route without the update, makes a new page.
TEST_F(RouterViewTest, ARouteUpdatedOnItsQueryKeepsItsPage) {
  std::vector<std::string> updates;
  auto page = [this](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
    return Gtk::make_managed<TrackedPage>(log, "inbox", match);
  };
  std::vector<fw::Route> extra;
  // Gets the widget that stays and the new match, and has to bring the content up to date itself,
  // as the builder is not run again.
  extra.push_back(fw::Route::page("/inbox", page).updatedOnQuery([&](Gtk::Widget& widget, const fw::RouteMatch& m) {
    updates.push_back(m.queryParameter("id").value_or("-"));
    if (auto* shown = tracked(&widget)) shown->setText("inbox " + m.uri());
  }));
  extra.push_back(fw::Route::page("/outbox", [this](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
    return Gtk::make_managed<TrackedPage>(log, "outbox", match);
  }));
  start("/inbox", std::move(extra));
  Gtk::Widget* first = view->visiblePage();
  router->go("/inbox?id=7");
  EXPECT_EQ(view->visiblePage(), first);
  EXPECT_EQ(visibleText(), "inbox /inbox?id=7");
  router->push("/inbox?id=8");
  EXPECT_EQ(view->visiblePage(), first);
  EXPECT_EQ(router->stack().root().size(), 1u) << "no twin stacked";
  // The location is already "/inbox?id=8", so the update is not called a second time and the list
  // stays at "7" and "8".
  router->go("/inbox?id=8");
  EXPECT_EQ(updates, (std::vector<std::string>{"7", "8"})) << "an unchanged query updates nothing";
  EXPECT_EQ(log.built["inbox"], 1);

  router->go("/outbox?id=1");
  router->go("/outbox?id=2");
  // This route has no update for its query, so each of the two locations builds its own page.
  EXPECT_EQ(log.built["outbox"], 2);
}

}  // namespace
