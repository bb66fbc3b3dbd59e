// The supplier directory screen against the scripted backend, on a clock of the test's own:
// the search's wait, the two search modes, paging, the empty texts, the rows, a stale
// answer arriving after a newer one, and a close while a search waits.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "app/data/manual_clock.h"
#include "app/office/office_backend.h"
#include "app/support/label_pages.h"
#include "features/suppliers/directory_ui.h"
#include "features/suppliers/supplier_directory_screen.h"
#include "framework/ui/page_window.h"
#include "ui/find_widget.h"

namespace {

using app::suppliers::DirStatusPill;
using app::suppliers::SupplierDirectoryScreen;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using namespace std::chrono_literals;

// `count` rows named after the search, starting at the request's offset.
fw::Json pageOf(const RecordedRequest& request, int count) {
  // The search text is taken from "q", then "itemQuery", then "all" when neither was sent. Ids
  // therefore read "abc-0", "filtre-0" or "all-50", and a row on screen tells which request
  // produced it.
  const std::string q = request.queryValue("q").value_or(request.queryValue("itemQuery").value_or("all"));
  // A request without an offset counts from 0. With offset=50 and 49 rows the ids run from
  // "all-50" to "all-98", so two pages share no id.
  const int offset = std::stoi(request.queryValue("offset").value_or("0"));
  fw::Json rows = fw::Json::array();
  for (int i = 0; i < count; ++i)
    rows.push_back({{"id", q + "-" + std::to_string(offset + i)},
                    {"name", q + " " + std::to_string(offset + i)},
                    {"ytdSpend", 1000}});
  return rows;
}

// One directory screen in a window, with the backend, clock and router it is built from. Those
// three are members here and the window belongs to the base class, so they are destroyed before
// it. The destructor therefore has to close the window first, while they still exist.
class DirectoryRig : public ui_test::PageWindow {
 public:
  DirectoryRig() : backend(false) {
    router = std::make_unique<fw::Router>(
        apptest::labelPages({"/supply/directory", "/supply/directory/:id"}, "/supply/directory"));
  }
  ~DirectoryRig() { close(); }

  SupplierDirectoryScreen& open(int width = 1000) {
    // The widget is managed by GTK, so `screen` only borrows it. Neither the pointer nor the
    // returned reference is to be used once the window is closed.
    screen =
        &show(*Gtk::make_managed<SupplierDirectoryScreen>(backend.container(), *router, clock.timers()), width, 800);
    return *screen;
  }
  // A fresh, filtered copy on each call, so index 1 means the second supplier request, whatever
  // other paths the backend was asked for in between.
  std::vector<RecordedRequest> directoryRequests() const {
    std::vector<RecordedRequest> list;
    for (const RecordedRequest& r : backend.server.requests())
      if (r.path == "/api/v1/suppliers") list.push_back(r);
    return list;
  }
  // `requests` is the total since the rig was made, not the number of new ones. The match is
  // exact, so one request too many fails the wait just as one too few does. It also wants no
  // answer outstanding and the loading mark gone, so it cannot succeed while a reply is held back.
  bool settled(std::size_t requests) {
    return waitFor([&] {
      return directoryRequests().size() == requests && backend.server.waitingCount() == 0 && !find("live-loading");
    });
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }

  apptest::OfficeBackend backend;
  sync_testing::ManualClock clock;
  std::unique_ptr<fw::Router> router;
  SupplierDirectoryScreen* screen = nullptr;
};

TEST(SupplierDirectoryScreen, SearchWaitsForTheLastKeyAndModesChooseTheParameter) {
  DirectoryRig rig;
  rig.backend.server.on("GET", rig.backend.api("/suppliers"), [](const RecordedRequest& r) {
    return LoopbackReply::json(200, fw::Json{{"suppliers", pageOf(r, 2)}}.dump());
  });
  auto& screen = rig.open();
  ASSERT_TRUE(rig.settled(1));
  EXPECT_EQ(rig.directoryRequests()[0].rawQuery, "orgId=org-1&limit=50");
  EXPECT_EQ(screen.search().entry().get_placeholder_text(), "Search name or code");

  for (const char* typed : {"a", "ab", "abc"}) {
    // Keys fall at 0, 100 and 200 ms and the loop leaves the clock at 300 ms. Each key must
    // restart the wait: counted from the first key, the search would be due at 350 ms.
    screen.search().setText(typed);
    rig.clock.advance(100ms);
  }
  // 300 + 249 = 549 ms, which is 349 ms after the last key at 200 ms. One more millisecond
  // completes the 350 ms wait.
  rig.clock.advance(249ms);
  // Work that is already due gets its chance to run here. Without it, the unchanged request count
  // below could just mean that the main loop had not turned yet.
  ui_test::pumpPending();
  EXPECT_EQ(rig.directoryRequests().size(), 1u) << "349 ms after the last key";
  rig.clock.advance(1ms);
  ASSERT_TRUE(rig.settled(2));
  EXPECT_EQ(rig.directoryRequests()[1].queryValue("q"), "abc");
  EXPECT_EQ(rig.directoryRequests()[1].queryValue("itemQuery"), std::nullopt);
  EXPECT_TRUE(rig.shows("supplier-abc-0"));

  // The toggle alone sends nothing; the next search goes out as "itemQuery".
  ASSERT_TRUE(rig.press("supplier-directory-mode-items"));
  EXPECT_EQ(screen.search().entry().get_placeholder_text(), "Who sells… e.g. Hydraulic Filters");
  // One second is well past the 350 ms wait, so a search started by the toggle would have gone out
  // by now.
  rig.clock.advance(1s);
  ui_test::pumpPending();
  EXPECT_EQ(rig.directoryRequests().size(), 2u);
  // The spaces around the word are part of the check: the parameter must arrive trimmed.
  screen.search().setText("  filtre ");
  rig.clock.advance(350ms);
  ASSERT_TRUE(rig.settled(3));
  EXPECT_EQ(rig.directoryRequests()[2].queryValue("itemQuery"), "filtre");
  EXPECT_EQ(rig.directoryRequests()[2].queryValue("q"), std::nullopt);

  // Clearing applies at once.
  ASSERT_TRUE(rig.press("supplier-directory-clear"));
  // The clock is not advanced between the press and this wait, so the fourth request cannot have
  // come from the search's delay.
  ASSERT_TRUE(rig.settled(4));
  EXPECT_EQ(rig.directoryRequests()[3].rawQuery, "orgId=org-1&limit=50");
  // Clearing must not leave a timer behind either, as it would send a second, identical request
  // later.
  EXPECT_EQ(rig.clock.pendingCount(), 0u);
}

TEST(SupplierDirectoryScreen, PagesOfFifty) {
  DirectoryRig rig;
  rig.backend.server.on("GET", rig.backend.api("/suppliers"), [](const RecordedRequest& r) {
    // The first page is asked for without an offset, so its presence marks the second page. A full
    // page of 50 means there may be more, and a short one of 49 ends the list.
    return LoopbackReply::json(200, fw::Json{{"suppliers", pageOf(r, r.queryValue("offset") ? 49 : 50)}}.dump());
  });
  auto& screen = rig.open();
  ASSERT_TRUE(rig.settled(1));
  EXPECT_TRUE(screen.hasMore());
  ASSERT_TRUE(rig.press("supplier-directory-more"));
  ASSERT_TRUE(rig.settled(2));
  EXPECT_EQ(rig.directoryRequests()[1].queryValue("offset"), "50");
  EXPECT_EQ(rig.directoryRequests()[1].queryValue("limit"), "50");
  // The second page is appended to the first: 50 + 49 = 99 rows, the last of them "all-98".
  EXPECT_EQ(screen.rows().size(), 99u);
  EXPECT_TRUE(rig.waitFor([&] { return rig.find("supplier-all-98") != nullptr; }));
  EXPECT_EQ(rig.find("supplier-directory-more"), nullptr);
  // A tap opens the supplier's full view.
  ASSERT_TRUE(rig.press("supplier-all-98"));
  EXPECT_EQ(rig.router->location().path(), "/supply/directory/all-98");
}

TEST(SupplierDirectoryScreen, EmptyTexts) {
  DirectoryRig rig;
  // The same empty answer serves both requests, so only the filter can account for the change of
  // text.
  rig.backend.server.on("GET", rig.backend.api("/suppliers"), LoopbackReply::json(200, R"({"suppliers": []})"));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.settled(1));
  EXPECT_EQ(rig.text("supply-empty-message"), "No suppliers yet");
  screen.setPreferred(true);
  ASSERT_TRUE(rig.settled(2));
  EXPECT_EQ(rig.directoryRequests()[1].queryValue("preferred"), "true");
  EXPECT_EQ(rig.text("supply-empty-message"), "No supplier matches these filters");
}

TEST(SupplierDirectoryScreen, RowsAndFigures) {
  DirectoryRig rig;
  // Supplier "e" has nearly every field, "n" has an id and an empty name, and "b" and "p" differ
  // by status. The figures leave out the spend, and the second category has no suppliers.
  rig.backend.server.on("GET", rig.backend.api("/suppliers"), LoopbackReply::json(200, R"({"suppliers": [
          {"id": "e", "name": "élan", "code": "F-1", "phone": "021", "catalogCount": 3, "rating": 4.25,
           "ytdSpend": 1500, "preferredItemCount": 2},
          {"id": "n", "name": ""},
          {"id": "b", "name": "Bloc", "status": "BLOCKED"},
          {"id": "p", "name": "Pros", "status": "PROSPECT"}],
        "meta": {"kpis": {"totalSuppliers": 4, "activeSuppliers": 3},
                 "categories": [{"id": "c1", "name": "Filters", "supplierCount": 12},
                                {"id": "c2", "name": "Tyres", "supplierCount": 0}]}})"));
  rig.open();
  ASSERT_TRUE(rig.settled(1));
  // "é" takes two bytes in UTF-8, so the initial has to be cut and upper-cased as a character, not
  // as a byte.
  EXPECT_EQ(rig.text("supplier-e-avatar"), "É");
  EXPECT_EQ(rig.text("supplier-n-avatar"), "?");
  EXPECT_EQ(rig.text("supplier-e-line1"), "F-1 · 021");
  // 4.25 is exact in binary, and printf-style rounding to even would show 4.2; the half must go up
  // to 4.3. The thousands are parted by a narrow no-break space.
  EXPECT_EQ(rig.text("supplier-e-line2"), "3 items catalogued · ★ 4.3 · 1\u202F500 DA");
  EXPECT_EQ(rig.text("supplier-n-line2"), "—");
  // With neither code nor phone the first line is not created at all, while the second line stays
  // and shows a dash.
  EXPECT_EQ(rig.find("supplier-n-line1"), nullptr);
  EXPECT_NE(rig.find("supplier-e-star"), nullptr);
  EXPECT_EQ(rig.find("supplier-n-star"), nullptr);
  // The figure is missing from the answer and is not made up from the rows, although "e" alone has
  // a spend of 1500.
  EXPECT_EQ(rig.text("dir-kpi-spend-value"), "—");
  EXPECT_EQ(rig.text("dir-kpi-total-value"), "4");

  // The pill is looked up inside one row, since its name is the same in each row. The row itself
  // must exist, as its pointer is dereferenced.
  const auto pillOf = [&](const std::string& id) {
    return fw::ui::findWidgetAs<DirStatusPill>(*rig.find("supplier-" + id), "dir-status-pill");
  };
  EXPECT_EQ(pillOf("e"), nullptr) << "an active supplier shows no pill";
  ASSERT_NE(pillOf("b"), nullptr);
  EXPECT_EQ(pillOf("b")->get_text(), "Blocked");
  EXPECT_EQ(pillOf("b")->color(), 0xDC3545u);
  ASSERT_NE(pillOf("p"), nullptr);
  EXPECT_EQ(pillOf("p")->get_text(), "Prospect");
  EXPECT_EQ(pillOf("p")->color(), 0xF79527u);

  auto* categories = rig.findAs<Gtk::ComboBoxText>("supplier-directory-category-combo");
  ASSERT_NE(categories, nullptr);
  // Entry 0 is "All categories", so 1 is "c1" and 2 is "c2".
  categories->set_active(1);
  ASSERT_TRUE(rig.settled(2));
  EXPECT_EQ(rig.directoryRequests()[1].queryValue("categoryId"), "c1");
  // The same combo pointer is read after the reload, so the combo must be refilled in place with
  // its selection kept. A count is shown only when it is above zero: "Filters (12)", but plain
  // "Tyres".
  EXPECT_EQ(categories->get_active_text(), "Filters (12)");
  categories->set_active(2);
  ASSERT_TRUE(rig.settled(3));
  EXPECT_EQ(categories->get_active_text(), "Tyres");
}

TEST(SupplierDirectoryScreen, AMissingCategoryStillApplies) {
  DirectoryRig rig;
  rig.backend.server.on("GET", rig.backend.api("/suppliers"),
                        LoopbackReply::json(200, R"({"suppliers": [{"id": "s1", "name": "A"}],
                            "meta": {"categories": [{"id": "c1", "name": "Filters"}]}})"));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.settled(1));
  // The answer lists only "c1", so the combo has no entry for this id. The filter is still sent,
  // and must survive the later change of status.
  screen.setCategory("gone");
  ASSERT_TRUE(rig.settled(2));
  EXPECT_EQ(rig.directoryRequests()[1].queryValue("categoryId"), "gone");
  EXPECT_EQ(rig.findAs<Gtk::ComboBoxText>("supplier-directory-category-combo")->get_active_text(), "All categories");
  screen.setStatus("BLOCKED");
  ASSERT_TRUE(rig.settled(3));
  EXPECT_EQ(rig.directoryRequests()[2].queryValue("categoryId"), "gone");
  EXPECT_EQ(rig.directoryRequests()[2].queryValue("status"), "BLOCKED");
}

// The answer to an older search arrives after the newer one's: it is dropped.
TEST(SupplierDirectoryScreen, AStaleAnswerIsDropped) {
  DirectoryRig rig;
  rig.backend.server.on("GET", rig.backend.api("/suppliers"), [](const RecordedRequest& r) {
    LoopbackReply reply = LoopbackReply::json(200, fw::Json{{"suppliers", pageOf(r, 1)}}.dump());
    // Only the search for "old" is held, so its answer can be let go after the one for "new" is on
    // screen.
    return r.queryValue("q") == "old" ? LoopbackReply::heldUntilReleased(reply) : reply;
  });
  auto& screen = rig.open();
  ASSERT_TRUE(rig.settled(1));
  screen.search().setText("old");
  rig.clock.advance(350ms);
  // settled() cannot be used here, because it waits for no answer to be outstanding.
  ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.waitingCount() == 1; }));
  screen.search().setText("new");
  rig.clock.advance(350ms);
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("supplier-new-0") != nullptr; }));
  // The count of 1 proves that the old answer was still outstanding and is sent only now, after
  // the newer row appeared.
  EXPECT_EQ(rig.backend.server.releaseHeld(), 1u);
  ASSERT_TRUE(rig.settled(3));
  // Gives the late answer a last chance to reach the screen before the rows are read.
  ui_test::pumpPending();
  ASSERT_EQ(screen.rows().size(), 1u);
  EXPECT_EQ(screen.rows()[0].id, "new-0");
  EXPECT_EQ(rig.find("supplier-old-0"), nullptr);
}

TEST(SupplierDirectoryScreen, ClosingDuringASearchSendsNothing) {
  DirectoryRig rig;
  rig.backend.server.on("GET", rig.backend.api("/suppliers"), LoopbackReply::json(200, R"({"suppliers": []})"));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.settled(1));
  screen.search().setText("abc");
  // The one pending timer is the search's wait. Closing must cancel it, or it would fire during
  // the second that follows.
  EXPECT_EQ(rig.clock.pendingCount(), 1u);
  rig.close();
  EXPECT_EQ(rig.clock.pendingCount(), 0u);
  rig.clock.advance(1s);
  ui_test::pumpPending();
  EXPECT_EQ(rig.directoryRequests().size(), 1u);
}

}  // namespace
