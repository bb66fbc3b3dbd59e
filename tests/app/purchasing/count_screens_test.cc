// The stock counts against the scripted supply backend: the list's order and progress,
// the walk through the uncounted lines, the search and the filter, the differences and
// the close.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <functional>
#include <string>
#include <vector>

#include "app/support/label_pages.h"
#include "app/support/supply_backend.h"
#include "components/supply/qty_stepper.h"
#include "data/supply/stock_count.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"
#include "features/purchasing/count_screens.h"
#include "framework/ui/finalised.h"
#include "framework/ui/page_window.h"

namespace {

using app::supply::StockCount;
using testsupport::LoopbackReply;

// Shows the counts screens against a scripted supply backend. The destructor closes the page
// itself because the backend and router members, with which the screens were built, are destroyed
// before the base class.
class CountRig : public ui_test::PageWindow {
 public:
  CountRig() {
    router =
        std::make_unique<fw::Router>(apptest::labelPages({"/supply/counts", "/supply/counts/:id"}, "/supply/counts"));
  }
  ~CountRig() { close(); }

  // Opens count c1 and waits for its header. A test that wants its own lines must register the
  // answer and call script() before this, as the screen asks the server for them.
  app::supply::CountScreen& openCount() {
    auto& screen = show(*Gtk::make_managed<app::supply::CountScreen>(backend.container(), *router, "c1"), 800, 900);
    EXPECT_TRUE(waitFor([&] { return find("supply-count-header") != nullptr; }));
    return screen;
  }
  Gtk::Button& button(const std::string& name) {
    auto* found = findAs<Gtk::Button>(name);
    // Throwing ends the test with the missing name in the failure; a null pointer would crash the
    // whole run.
    if (!found) throw std::runtime_error("no button " + name);
    return *found;
  }
  bool sheetShown() { return find("supply-count-sheet") != nullptr; }
  // Keeps the list scrolled to its end, which makes more rows, until `done`.
  bool scrollDownUntil(const std::function<bool()>& done) {
    auto* scroller = findAs<Gtk::ScrolledWindow>("supply-count-lines");
    return scroller && ui_test::pumpUntil(
                           [&] {
                             // The end is computed anew on each poll, because every batch of rows
                             // made raises the upper bound and moves the end further down.
                             auto adjustment = scroller->get_vadjustment();
                             adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
                             return done();
                           },
                           std::chrono::seconds(30));
  }
  // Needs an open sheet: the stepper is used without a null check.
  std::string sheetField() { return findAs<app::supply::QtyStepper>("qty-stepper")->field().get_text(); }
  // Turns each PATCH received into "line id=quantity", in the order sent: a body with 48 for
  // .../lines/l1 becomes "l1=48". A refused request is listed too, since the server records it
  // whatever it answers.
  std::vector<std::string> patched() const {
    std::vector<std::string> lines;
    for (const auto& request : backend.server.requests())
      if (request.method == "PATCH")
        lines.push_back(request.path.substr(request.path.rfind('/') + 1) + "=" +
                        app::supply::formatQty(fw::Json::parse(request.body).at("counted").get<double>()));
    return lines;
  }

  apptest::SupplyBackend backend;
  std::unique_ptr<fw::Router> router;
};

// A count of `n` lines l1..ln, expecting 50 of each, with `counted` already counted (at 50).
std::string countOf(int n, std::vector<int> counted, const char* status = "open") {
  // countOf(10, {4, 6}) gives l1 to l10 with a counted value on l4 and l6 only. The result has the
  // server's outer "count" object, unlike the bare counts that parsed() reads.
  fw::Json lines = fw::Json::array();
  for (int i = 1; i <= n; ++i) {
    fw::Json line{{"id", "l" + std::to_string(i)},
                  {"name", "Article " + std::to_string(i)},
                  {"unit", "pcs"},
                  {"expected", 50},
                  {"location", "Rayon " + std::to_string(i)}};
    // An uncounted line has no "counted" key. Writing 0 would mean something else: a line found
    // empty is a counted line.
    if (std::find(counted.begin(), counted.end(), i) != counted.end()) line["counted"] = 50;
    lines.push_back(line);
  }
  return fw::Json{{"count", {{"id", "c1"}, {"status", status}, {"lines", lines}}}}.dump();
}

StockCount parsed(const char* json) { return StockCount::fromJson(fw::Json::parse(json)); }

// The rows of the lines shown, by widget name, in the list's order, and the separators
// shown between them.
struct ShownRows {
  std::vector<std::string> rows;
  int separators = 0;
};

// Walks down from the rows box and records what a user would see. A hidden widget ends its branch,
// and so does a row, whose inner widgets are not looked at. Without a rows box the result is
// empty.
ShownRows shownRowsOf(CountRig& rig) {
  ShownRows shown;
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
    if (!widget.get_visible()) return;
    if (dynamic_cast<Gtk::Separator*>(&widget)) {
      ++shown.separators;
    } else if (widget.get_name().rfind("supply-count-line-", 0) == 0) {
      shown.rows.push_back(widget.get_name());
    } else if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
      for (Gtk::Widget* child : container->get_children()) walk(*child);
    }
  };
  if (Gtk::Widget* rows = rig.find("supply-count-rows")) walk(*rows);
  return shown;
}

}  // namespace

// Open counts come before closed ones, even when the closed one started last. Among the open ones
// the latest start comes first and a count without a date comes last.
TEST(CountsList, OrderAndProgress) {
  const auto sorted =
      app::supply::sortedCounts({parsed(R"({"id": "closed", "status": "closed", "startedAt": "2025-03-09T08:00:00Z"})"),
                                 parsed(R"({"id": "undated", "status": "open"})"),
                                 parsed(R"({"id": "older", "status": "open", "startedAt": "2025-03-01T08:00:00Z"})"),
                                 parsed(R"({"id": "newer", "status": "open", "startedAt": "2025-03-05T08:00:00Z"})")});
  std::vector<std::string> ids;
  for (const auto& count : sorted) ids.push_back(count.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"newer", "older", "undated", "closed"}));

  // The progress uses the two totals when they are given and otherwise counts the lines. In the
  // last case x has a counted value of 0 and y has none, which makes 1 of 2; with neither source
  // the text is empty.
  const struct {
    const char* json;
    std::string progress;
  } cases[] = {
      {R"({"id": "a", "lineCount": 12, "countedCount": 5})", "5 / 12 counted"},
      {R"({"id": "a"})", ""},
      {R"({"id": "a", "lines": [{"id": "x", "counted": 0}, {"id": "y"}]})", "1 / 2 counted"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::supply::countProgress("en", parsed(c.json)), c.progress) << c.json;
}

TEST(CountsList, StartsACountAndOpensIt) {
  CountRig rig;
  rig.backend.script();
  rig.show(*Gtk::make_managed<app::supply::CountsScreen>(rig.backend.container(), *rig.router), 800, 700);
  ASSERT_TRUE(rig.waitShown("supply-count-c1"));
  rig.button("supply-counts-new").clicked();
  ASSERT_TRUE(rig.waitShown("supply-count-scope-plant"));
  rig.button("supply-count-scope-plant").clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/counts/c2"; }));
  // One request when the list opened and one after the new count was created.
  EXPECT_TRUE(rig.waitFor([&] { return rig.backend.server.countOf("GET", "/api/v1/stock/counts") == 2; }));
  bool sent = false;
  for (const auto& request : rig.backend.server.requests())
    if (request.method == "POST") sent = request.body == R"({"scope":"plant"})";
  EXPECT_TRUE(sent);
}

// The walk starts at the tapped line and goes forward only: from l3 it skips the counted l4 and
// l6, never returns to l1 or l2, and stops after l10.
TEST(CountScreen, WalksTheUncountedLinesInOrder) {
  CountRig rig;
  rig.backend.server.on("GET", "/api/v1/stock/counts/c1", LoopbackReply::json(200, countOf(10, {4, 6})));
  rig.backend.script();
  rig.openCount();
  rig.button("supply-count-line-l3").clicked();
  std::vector<std::string> visited;
  // Ten steps are more than the six lines to visit, so the loop normally ends at a break, when no
  // further sheet comes.
  for (int step = 0; step < 10; ++step) {
    if (!rig.waitFor([&] { return rig.sheetShown(); })) break;
    rig.button("supply-count-save").clicked();
    // Waiting for exactly step + 1 saves ties each visit to one PATCH, so a line sent twice upsets
    // the count.
    ASSERT_TRUE(rig.waitFor([&] { return rig.patched().size() == static_cast<std::size_t>(step + 1); }));
    visited.push_back(rig.patched().back().substr(0, rig.patched().back().find('=')));
    ui_test::pumpPending();
    if (!rig.waitFor([&] { return rig.sheetShown(); })) break;
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"l3", "l5", "l7", "l8", "l9", "l10"}));
  EXPECT_EQ(rig.patched().front(), "l3=50");  // unchanged: the expected quantity
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-count-progress")->get_text(), "8 / 10 counted");
}

TEST(CountScreen, DismissalAndRefusalEndTheWalk) {
  // A dismissal on the second sheet keeps the first line's value.
  {
    CountRig rig;
    rig.backend.server.on("GET", "/api/v1/stock/counts/c1", LoopbackReply::json(200, countOf(3, {})));
    rig.backend.script();
    rig.openCount();
    rig.button("supply-count-line-l1").clicked();
    ASSERT_TRUE(rig.waitFor([&] { return rig.sheetShown(); }));
    rig.findAs<app::supply::QtyStepper>("qty-stepper")->field().set_text("48");
    rig.button("supply-count-save").clicked();
    // Both conditions are needed: the difference shows that l1 was saved, and the open sheet is
    // then the one of l2.
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-count-diff-l1") != nullptr && rig.sheetShown(); }));
    EXPECT_EQ(rig.sheetField(), "50");
    rig.host.topModal()->dismiss();
    ui_test::pumpPending();
    EXPECT_EQ(rig.patched(), (std::vector<std::string>{"l1=48"}));
    EXPECT_EQ(rig.findAs<Gtk::Label>("supply-count-diff-l1")->get_text(), "-2");
  }
  // A refused PATCH ends the walk and leaves the line uncounted.
  CountRig rig;
  rig.backend.server.on("GET", "/api/v1/stock/counts/c1", LoopbackReply::json(200, countOf(3, {})));
  rig.backend.server.on("PATCH", "/api/v1/stock/counts/c1/lines/l1",
                        LoopbackReply::json(409, R"({"error": "conflict", "message": "Closed"})"));
  rig.backend.script();
  rig.openCount();
  rig.button("supply-count-line-l1").clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.sheetShown(); }));
  rig.button("supply-count-save").clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.patched().size() == 1; }));
  ui_test::pumpPending();
  EXPECT_FALSE(rig.sheetShown());
  EXPECT_EQ(rig.find("supply-count-value-l1"), nullptr);
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-count-progress")->get_text(), "0 / 3 counted");
}

TEST(CountScreen, SearchFilterAndDifferences) {
  // A line matches by name or by location, anywhere in the text and without regard to case,
  // accented letters included: "éc" finds "Écrou" and "LLÉE" finds "Allée".
  EXPECT_TRUE(app::supply::lineMatches(
      app::supply::StockCountLine::fromJson(fw::Json::parse(R"({"name": "Écrou", "location": "Allée B"})")), "éc"));
  EXPECT_TRUE(app::supply::lineMatches(
      app::supply::StockCountLine::fromJson(fw::Json::parse(R"({"name": "Vis", "location": "Allée B"})")), "LLÉE"));
  EXPECT_FALSE(app::supply::lineMatches(
      app::supply::StockCountLine::fromJson(fw::Json::parse(R"({"name": "Vis", "location": "Allée B"})")), "boulon"));

  CountRig rig;
  fw::Json body = fw::Json::parse(countOf(3, {1, 2, 3}));
  // Indexes start at 0, so these are l2 and l3. With 50 expected, 48 gives -2 and 52 gives +2,
  // while l1 at 50 gets no difference label.
  body["count"]["lines"][1]["counted"] = 48;
  body["count"]["lines"][2]["counted"] = 52;
  // The only line without a counted value, which makes it the one left under the uncounted filter
  // later on.
  body["count"]["lines"].push_back({{"id", "l4"}, {"name", "Joint"}, {"expected", 1}, {"location", "Cage Z"}});
  rig.backend.server.on("GET", "/api/v1/stock/counts/c1", LoopbackReply::json(200, body.dump()));
  rig.backend.script();
  rig.openCount();
  EXPECT_EQ(rig.find("supply-count-diff-l1"), nullptr);
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-count-diff-l2")->get_text(), "-2");
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-count-diff-l3")->get_text(), "+2");
  rig.findAs<Gtk::Entry>("supply-count-search")->set_text(" cAGE ");
  ui_test::pumpPending();
  EXPECT_NE(rig.find("supply-count-line-l4"), nullptr);
  EXPECT_EQ(rig.find("supply-count-line-l1"), nullptr);
  rig.findAs<Gtk::Entry>("supply-count-search")->set_text("");
  rig.findAs<Gtk::ToggleButton>("supply-count-uncounted")->set_active(true);
  ui_test::pumpPending();
  EXPECT_EQ(rig.find("supply-count-line-l1"), nullptr);
  rig.button("supply-count-line-l4").clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.sheetShown(); }));
  rig.button("supply-count-save").clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-count-line-l4") == nullptr; }));
  EXPECT_TRUE(rig.shows("supply-count-no-lines"));
}

TEST(CountScreen, Close) {
  // Four lines each time: one counted leaves 3, three counted leave 1 with the singular wording,
  // and with all four counted the warning about uncounted lines is dropped.
  const struct {
    std::vector<int> counted;
    std::string message;
  } cases[] = {
      {{2}, "3 lines not counted yet. Close anyway? The differences will be posted as stock adjustments."},
      {{1, 2, 4}, "1 line not counted yet. Close anyway? The differences will be posted as stock adjustments."},
      {{1, 2, 3, 4}, "The differences will be posted as stock adjustments."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    CountRig rig;
    rig.backend.server.on("GET", "/api/v1/stock/counts/c1", LoopbackReply::json(200, countOf(4, c.counted)));
    rig.backend.script();
    // what the counts list and the stock list watch while the count is open above them
    fw::ProviderContainer& container = rig.backend.container();
    // The returned subscriptions stay in locals until the end of the round, so both lists still
    // have a listener when the count is closed.
    auto counts = container.listen(
        app::supply::stockCountsProvider, [](const auto&, const auto&) {}, true);
    auto stock = container.listen(
        app::supply::stockItemsProvider(app::supply::StockQuery{}), [](const auto&, const auto&) {}, true);
    // Both lists must have been asked for before the count opens; only then does a total of 2 at
    // the end mean one more request for each list.
    ASSERT_TRUE(rig.waitFor([&] {
      return rig.backend.server.countOf("GET", "/api/v1/stock/counts") == 1 &&
             rig.backend.server.countOf("GET", "/api/v1/stock/items") == 1;
    }));
    rig.openCount();
    ASSERT_TRUE(rig.press("supply-count-close"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-count-close-dialog-message") != nullptr; }));
    EXPECT_EQ(rig.findAs<Gtk::Label>("supply-count-close-dialog-message")->get_text(), c.message);
    rig.button("confirm").clicked();
    ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.countOf("POST", "/api/v1/stock/counts/c1/close") == 1; }));
    ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/counts"; }));
    // Closing sends an empty object: neither the differences nor the lines are in the request.
    for (const auto& request : rig.backend.server.requests())
      if (request.method == "POST") EXPECT_EQ(request.body, "{}");
    // both lists ask the server again, once
    EXPECT_TRUE(rig.waitFor([&] {
      return rig.backend.server.countOf("GET", "/api/v1/stock/counts") == 2 &&
             rig.backend.server.countOf("GET", "/api/v1/stock/items") == 2;
    }));
  }
  // A closed count: rows disabled, no button.
  CountRig rig;
  rig.backend.server.on("GET", "/api/v1/stock/counts/c1", LoopbackReply::json(200, countOf(2, {}, "closed")));
  rig.backend.script();
  rig.openCount();
  EXPECT_FALSE(rig.button("supply-count-line-l1").get_sensitive());
  EXPECT_FALSE(rig.shows("supply-count-close"));
}

// Compares widget addresses taken before the save with those found after it, so a row that was
// rebuilt with the same text would still be noticed.
TEST(CountScreen, ASavedLineRedrawsOnlyItsOwnRow) {
  CountRig rig;
  rig.backend.server.on("GET", "/api/v1/stock/counts/c1", LoopbackReply::json(200, countOf(4, {})));
  rig.backend.script();
  auto& screen = rig.openCount();
  Gtk::Widget* first = rig.find("supply-count-line-l1");
  Gtk::Widget* third = rig.find("supply-count-line-l3");
  ui_test::Finalised replaced;  // the saved row's old content
  // Watching starts before the save, while the row still has its first content; afterwards there
  // would be nothing left to follow.
  replaced.watch(*rig.button("supply-count-line-l2").get_child());
  rig.button("supply-count-line-l2").clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.sheetShown(); }));
  rig.findAs<app::supply::QtyStepper>("qty-stepper")->field().set_text("48");
  rig.button("supply-count-save").clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("supply-count-diff-l2") != nullptr; }));
  // Saving l2 moved the walk on to the next uncounted line, and its sheet must go before the list
  // is used again.
  rig.host.topModal()->dismiss();
  ui_test::pumpPending();
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-count-diff-l2")->get_text(), "-2");
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-count-value-l2")->get_text(), "48 pcs");
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-count-progress")->get_text(), "1 / 4 counted");
  EXPECT_EQ(rig.find("supply-count-line-l1"), first);  // the other rows are the same widgets
  EXPECT_EQ(rig.find("supply-count-line-l3"), third);
  EXPECT_EQ(replaced.alive(), 0) << "the row's old content is deleted, not kept";
  // the row still opens its line
  rig.button("supply-count-line-l2").clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.sheetShown(); }));
  // A line already counted opens with its counted value, not with the expected 50.
  EXPECT_EQ(rig.sheetField(), "48");
  rig.host.topModal()->dismiss();
  ui_test::pumpPending();

  // Only the uncounted lines: a saved line leaves the list with one separator, first or not.
  rig.findAs<Gtk::ToggleButton>("supply-count-uncounted")->set_active(true);
  ui_test::pumpPending();
  // Checks on every call that there is one separator fewer than there are rows. With no rows this
  // would fail (0 + 1 against 0), so the empty list at the end is checked by its notice instead.
  const auto shownRows = [&] {
    const ShownRows shown = shownRowsOf(rig);
    EXPECT_EQ(shown.separators + 1, static_cast<int>(shown.rows.size()));
    return shown.rows;
  };
  EXPECT_EQ(shownRows(),
            (std::vector<std::string>{"supply-count-line-l1", "supply-count-line-l3", "supply-count-line-l4"}));
  // recordCounted is called on the screen directly, without a sheet, to take away the first row,
  // then the last, then the only one left.
  screen.recordCounted("l1", 50);
  ui_test::pumpPending();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"supply-count-line-l3", "supply-count-line-l4"}));
  screen.recordCounted("l4", 50);
  ui_test::pumpPending();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"supply-count-line-l3"}));
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-count-progress")->get_text(), "3 / 4 counted");
  screen.recordCounted("l3", 50);
  ui_test::pumpPending();
  EXPECT_TRUE(rig.shows("supply-count-no-lines"));
}

// A search among many lines picks again among those loaded: the header stays the same
// widget, the list starts from the top with its first rows only, and the others are made,
// in order, as the list scrolls down to them.
TEST(CountScreen, ASearchShowsItsLinesAsTheListScrolls) {
  CountRig rig;
  rig.backend.server.on("GET", "/api/v1/stock/counts/c1", LoopbackReply::json(200, countOf(150, {})));
  rig.backend.script();
  auto& screen = rig.openCount();
  Gtk::Widget* header = rig.find("supply-count-header");
  // "Article 1", "Article 10".."19", "Article 100".."150": 62 lines
  rig.findAs<Gtk::Entry>("supply-count-search")->set_text("article 1");
  ui_test::pumpPending();
  EXPECT_EQ(rig.find("supply-count-header"), header) << "a keystroke does not rebuild the screen";
  const std::size_t first = shownRowsOf(rig).rows.size();
  EXPECT_GT(first, 0u);
  EXPECT_LT(first, 62u) << "not every row at once";
  // size() counts rows and separators together: 62 rows and 61 separators make 123.
  auto* rows = dynamic_cast<app::RowColumn*>(rig.find("supply-count-rows"));
  ASSERT_TRUE(rows);
  // Every row made, with a separator between every two; then nothing more comes.
  ASSERT_TRUE(rig.scrollDownUntil([&] { return rows->size() >= 123u; })) << rows->size();
  // The wait accepts 123 or more; this pump and the exact check after it catch rows that would
  // still be added.
  ui_test::pumpPending();
  EXPECT_EQ(rows->size(), 123u);
  const ShownRows shown = shownRowsOf(rig);
  EXPECT_EQ(shown.separators, 61);
  std::vector<std::string> expected{"supply-count-line-l1"};
  for (int i = 10; i <= 19; ++i) expected.push_back("supply-count-line-l" + std::to_string(i));
  for (int i = 100; i <= 150; ++i) expected.push_back("supply-count-line-l" + std::to_string(i));
  EXPECT_EQ(shown.rows, expected);
  // A line saved while only uncounted lines show and its row not made yet never shows.
  rig.findAs<Gtk::Entry>("supply-count-search")->set_text("");
  rig.findAs<Gtk::ToggleButton>("supply-count-uncounted")->set_active(true);
  ui_test::pumpPending();
  EXPECT_EQ(rig.findAs<Gtk::ScrolledWindow>("supply-count-lines")->get_vadjustment()->get_value(), 0)
      << "a new pick starts from the top";
  // The row of l150 must not exist yet, or the next call would test the removal of a made row.
  ASSERT_EQ(rig.find("supply-count-line-l150"), nullptr);
  screen.recordCounted("l150", 50);
  // Looked up again because the pointer above belongs to the earlier pick.
  rows = dynamic_cast<app::RowColumn*>(rig.find("supply-count-rows"));
  ASSERT_TRUE(rows);
  // every row made, with a separator between every two
  ASSERT_TRUE(rig.scrollDownUntil([&] { return rows->size() == 299u; }));
  // 299 is 150 rows and 149 separators, so size() still includes the entry of l150 and its
  // separator. shownRowsOf skips what is hidden and finds 149 rows and 148 separators.
  const ShownRows uncounted = shownRowsOf(rig);
  EXPECT_EQ(uncounted.rows.size(), 149u);
  EXPECT_EQ(uncounted.rows.back(), "supply-count-line-l149");
  EXPECT_EQ(uncounted.separators, 148);
}
