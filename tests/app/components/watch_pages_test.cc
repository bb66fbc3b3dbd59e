/*
 * Checks how watchPages joins numbered pages into one list, first as a table of fixed page states
 * and then against live providers. In the table, each PageSpec is turned into an AsyncValue when
 * the callback asks for its page, and the joined rows, the flags and the highest page asked for
 * are compared with the case. The live fixture holds every page behind a completer, so the test
 * decides when a page arrives and watches the builder run again. Both parts build their expected
 * rows with rowsOf and join.
 */
#include <async/completer.h>
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <state/state.h>

#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/watch_pages.h"

namespace {

using Rows = std::vector<int>;
using Page = fw::AsyncValue<Rows>;

// Rows of page n, told apart by page: page 2 with 3 rows is 2000, 2001, 2002.
Rows rowsOf(int page, int count) {
  Rows rows(static_cast<std::size_t>(count));
  // Starting at page * 1000 keeps the pages' rows distinct as long as a page has at most 1000
  // rows, so a swapped or repeated page shows up in the comparison.
  std::iota(rows.begin(), rows.end(), page * 1000);
  return rows;
}

// Makes a new exception on each call, so two failed pages can be compared by hasError() but not by
// the identity of their exception.
std::exception_ptr failure() { return std::make_exception_ptr(std::runtime_error("page failed")); }

// The state of one page as a page source may hold it.
struct PageSpec {
  // The reload kinds differ from loading and failed only in carrying earlier rows, which the
  // joined list is expected to keep.
  enum Kind { loading, data, failed, reloading, failedReload } kind;
  int rows = 0;  // data, or the rows kept from before for reloading and failedReload

  Page at(int page) const {
    switch (kind) {
      case loading:
        return Page::loading();
      case data:
        return Page::data(rowsOf(page, rows));
      case failed:
        return Page::error(failure());
      case reloading:
        return Page::loading().withPrevious(Page::data(rowsOf(page, rows)));
      case failedReload:
        return Page::error(failure()).withPrevious(Page::data(rowsOf(page, rows)));
    }
    // Every enumerator returns above; this covers a value outside them.
    return Page::loading();
  }
};

struct Case {
  std::string name;
  std::size_t pageSize;
  int pages;
  std::vector<PageSpec> source;  // page 1 first
  Rows rows;
  bool hasMore;
  bool loadingMore;
  int lastAsked;  // the highest page number watched
};

// Appends the parts in the order given, and an empty part adds nothing, so expected rows read in
// page order.
Rows join(std::initializer_list<Rows> parts) {
  Rows all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

using K = PageSpec::Kind;

// A full last page offers more: 50 of 50 sets hasMore, 49 of 50 does not. A later page loading
// without rows sets loadingMore and clears hasMore. A failed page without rows stops the walk, so
// page 3 is not asked for when page 2 fails, while a short page does not stop it.
const std::vector<Case> cases = {
    {"page one loading", 50, 1, {{K::loading}}, {}, false, false, 1},
    {"page one failed", 50, 1, {{K::failed}}, {}, false, false, 1},
    {"fifty rows, page two loading", 50, 2, {{K::data, 50}, {K::loading}}, rowsOf(1, 50), false, true, 2},
    {"forty-nine of fifty", 50, 1, {{K::data, 49}}, rowsOf(1, 49), false, false, 1},
    {"one full page offers one more", 50, 1, {{K::data, 50}}, rowsOf(1, 50), true, false, 1},
    {"full, full, empty", 50, 3, {{K::data, 50}, {K::data, 50}, {K::data, 0}},
     join({rowsOf(1, 50), rowsOf(2, 50)}), false, false, 3},
    {"full, full, full", 25, 3, {{K::data, 25}, {K::data, 25}, {K::data, 25}},
     join({rowsOf(1, 25), rowsOf(2, 25), rowsOf(3, 25)}), true, false, 3},
    {"a failed later page ends the list before it", 50, 3, {{K::data, 50}, {K::failed}, {K::data, 50}},
     rowsOf(1, 50), true, false, 2},
    {"a failed later page after a short one", 50, 3, {{K::data, 50}, {K::data, 10}, {K::failed}},
     join({rowsOf(1, 50), rowsOf(2, 10)}), false, false, 3},
    {"a reloading page keeps its rows", 50, 3, {{K::data, 50}, {K::reloading, 50}, {K::loading}},
     join({rowsOf(1, 50), rowsOf(2, 50)}), false, true, 3},
    {"a failed reload keeps its rows", 50, 2, {{K::data, 50}, {K::failedReload, 30}},
     join({rowsOf(1, 50), rowsOf(2, 30)}), false, false, 2},
    {"a reloading first page keeps its rows", 50, 1, {{K::reloading, 50}}, rowsOf(1, 50), true, false, 1},
};

class WatchPagesTable : public ::testing::TestWithParam<Case> {};

TEST_P(WatchPagesTable, JoinsThePagesInOrder) {
  const Case& c = GetParam();
  int lastAsked = 0;
  const auto paged = app::watchPages<int>(c.pageSize, c.pages, [&](int n) {
    lastAsked = std::max(lastAsked, n);
    // Pages count from 1 and the vector from 0. Because at() throws past the end, asking for a
    // page the case does not describe fails the test.
    return c.source.at(static_cast<std::size_t>(n - 1)).at(n);
  });
  EXPECT_EQ(paged.rows, c.rows);
  EXPECT_EQ(paged.hasMore, c.hasMore);
  EXPECT_EQ(paged.loadingMore, c.loadingMore);
  // Catches a walk that goes on too far even when the rows come out right: with page 2 of 3
  // failed, this must be 2.
  EXPECT_EQ(lastAsked, c.lastAsked);
  // Page 1 is handed on exactly as the source gave it.
  const Page first = c.source.front().at(1);
  EXPECT_EQ(paged.firstPage.isLoading(), first.isLoading());
  EXPECT_EQ(paged.firstPage.hasError(), first.hasError());
  EXPECT_EQ(paged.firstPage.valueOrNull(), first.valueOrNull());
}

// Test names may hold only letters, digits and underscores, so "full, full, empty" becomes
// "full__full__empty". Names must stay unique after this replacement. The cast matters because
// isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Pages, WatchPagesTable, ::testing::ValuesIn(cases), [](const ::testing::TestParamInfo<Case>& test) {
  std::string name;
  for (char ch : test.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

// A paged list over a real family of page providers, watched by a widget's ref: the
// list grows as later pages arrive, and every arrival rebuilds the watcher.
class WatchPagesLive : public ::testing::Test {
 protected:
  // The completer is taken by value so that the coroutine frame holds its own copy while it is
  // suspended.
  static fw::Task<Rows> waitFor(fw::Completer<Rows> gate) { co_return co_await gate.wait(); }

  // Creates the gate on first use, whichever of the provider and the test comes first. References
  // into a std::map stay valid when further pages are added.
  fw::Completer<Rows>& gate(int page) { return gates_[page]; }

  inline static const fw::FutureProviderFamily<Rows, int> pageProvider{
      [](fw::Ref&, const int&) -> fw::Task<Rows> { throw std::logic_error("overridden in the test"); }};

  // Declared before the container, so it is destroyed after it; the container's override reaches
  // these gates through this.
  std::map<int, fw::Completer<Rows>> gates_;
  fw::ProviderContainer container_{{pageProvider.overrideWith([this](fw::Ref&, const int& page) {
    return waitFor(gate(page));
  })}};
};

TEST_F(WatchPagesLive, GrowsAsLaterPagesArrive) {
  int pages = 1;
  int builds = 0;
  app::PagedRows<int> seen;
  fw::WidgetRef ref(container_, [&] {
    ++builds;
    // Reads pages by reference, so a changed count takes effect at the next build. The page size
    // is 3.
    seen = app::watchPages<int>(3, pages, [&](int n) { return ref.watch(pageProvider(n)); });
  });
  ref.rebuild();
  EXPECT_TRUE(seen.firstPage.isLoading());
  EXPECT_TRUE(seen.rows.empty());

  // No rebuild is called here: the arrival itself must run the builder again.
  gate(1).complete(rowsOf(1, 3));
  ASSERT_TRUE(fw::runLoopUntil([&] { return seen.firstPage.hasValue(); }));
  EXPECT_EQ(seen.rows, rowsOf(1, 3));
  EXPECT_TRUE(seen.hasMore);

  // A plain int is not watched, so the new count needs the explicit rebuild.
  pages = 2;  // "load more"
  ref.rebuild();
  EXPECT_TRUE(seen.loadingMore);
  EXPECT_FALSE(seen.hasMore);
  EXPECT_EQ(seen.rows, rowsOf(1, 3));

  // Taken after the explicit rebuild, so a higher count later can only come from page two
  // arriving.
  const int before = builds;
  gate(2).complete(rowsOf(2, 1));
  ASSERT_TRUE(fw::runLoopUntil([&] { return !seen.loadingMore; }));
  EXPECT_GT(builds, before);
  EXPECT_EQ(seen.rows, join({rowsOf(1, 3), rowsOf(2, 1)}));
  EXPECT_FALSE(seen.hasMore);  // a short page ends the list
}

}  // namespace
