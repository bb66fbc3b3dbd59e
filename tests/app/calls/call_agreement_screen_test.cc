// The agreement review page under Xvfb, on a clock that the test moves, against a
// loopback server: the wait and the switch to writing by hand at the limit, what the
// user typed surviving a later load, the read-only statuses, confirming and skipping
// with their refusals, the rows' keys, and leaving the page.
#include <async/spawn.h>
#include <gtest/gtest.h>

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>
#include <router/router.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/data/manual_clock.h"
#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "features/calls/call_agreement_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace agreement_screen_testing {

using namespace std::chrono_literals;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The rig appends "/confirm" and "/skip" to this path for the two actions.
constexpr const char* kPath = "/api/v1/calls/c1/agreement";
// Sent with a 404. The page reads it as "still being prepared" and goes on polling, unlike a 500,
// which shows the failed view.
constexpr const char* kNotReady = R"({"error":"agreement_not_ready","evidenceStatus":"transcribing"})";

// `extra` is spliced in right after the status, inside the agreement object, so it must be empty
// or begin with a comma.
std::string agreementJson(const std::string& status, const std::string& extra = {}) {
  return R"({"agreement":{"id":"a1","callId":"c1","status":")" + status + "\"" + extra + "}}";
}

// Passed as `extra` to agreementJson(), hence the leading comma. Only the first item has a value,
// so the tests can tell a kept value from an omitted one.
constexpr const char* kThreeItems =
    R"(,"source":"ai","summaryFr":"Livraison lundi","summaryAr":"التسليم يوم الاثنين","items":[)"
    R"({"type":"quantity","text":"12 m3","value":"12"},{"type":"mix","text":"B25"},{"type":"site","text":"Oran"}])";

// Holds everything one review page needs: the window from its base, a server whose answers are
// queued per action, a router and a hand-moved clock. A test sets the reply lists, calls open(),
// then settle(), and reads the page through the small text helpers.
class AgreementRig : public ui_test::PageWindow {
 public:
  // `behind`: a page lies below the review, so that leaving goes back to it.
  explicit AgreementRig(std::string language = "en", bool behind = true) : language_(std::move(language)) {
    h.storeTokens();
    h.extraOverrides.push_back(app::localeProvider.overrideWithValue(language_));
    // The handlers look at the reply lists when a request arrives, so a test may replace a list at
    // any time before the request it is meant for.
    h.server.on("GET", kPath, [this](const RecordedRequest&) { return nextRead(); });
    h.server.on("POST", std::string(kPath) + "/confirm", [this](const RecordedRequest&) { return nextConfirm(); });
    h.server.on("POST", std::string(kPath) + "/skip", [this](const RecordedRequest&) { return nextSkip(); });
    // With a page behind, the router starts at "/home" and the review is pushed on top, so leaving
    // can go back. Without one the review is the first page, and leaving has to choose a
    // destination itself.
    router = std::make_unique<fw::Router>(
        apptest::labelPages({"/home", "/calls/:id/agreement"}, behind ? "/home" : "/calls/c1/agreement"));
    if (behind) router->push("/calls/c1/agreement");
  }
  ~AgreementRig() {
    // The page is closed here, while the clock, the harness and the router still exist. Left to
    // the base class, it would go after them, since a derived class's members are destroyed first.
    ui_test::pumpPending();
    close();
  }

  app::CallAgreementScreen& open(std::chrono::milliseconds limit = 120s) {
    // The page polls every 5 s until `limit`. Both its timers and its reading of the time come
    // from the manual clock, so the two cannot drift apart.
    auto& screen = show(*Gtk::make_managed<app::CallAgreementScreen>(h.container(), *router, "c1", 5s, limit,
                                                                     app::AgreementWaitClock{clock.timers(),
                                                                                             clock.clock()}),
                        900, 900);
    // A plain pointer, to be used only while this page is shown.
    page_ = &screen;
    return screen;
  }
  // Lets the answers in flight arrive.
  void settle() {
    // First the running tasks must end, then the loop turns a few times, because a finished task
    // can queue work that queues more.
    waitFor([] { return fw::detachedTasksRunning() == 0; });
    for (int i = 0; i < 3; ++i) ui_test::pumpPending();
  }
  std::size_t reads() const { return h.server.countOf("GET", kPath); }
  std::size_t countOf(const char* action) const { return h.server.countOf("POST", std::string(kPath) + action); }
  // The next poll is armed only once an answer has arrived, so time must move one poll at a time:
  // a single step of 10 s would not give the two polls that two steps of 5 s give.
  void advance(std::chrono::milliseconds by) {
    clock.advance(by);
    settle();
  }
  std::string entryText(const std::string& name) {
    auto* entry = findAs<Gtk::Entry>(name);
    return entry && entry->get_mapped() ? entry->get_text().raw() : "<none>";
  }
  // Unlike the entry and label helpers, this one also reads a text area that is not mapped.
  std::string areaText(const std::string& name) {
    auto* area = findAs<Gtk::TextView>(name);
    return area ? area->get_buffer()->get_text().raw() : "<none>";
  }
  std::string labelText(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label && label->get_mapped() ? label->get_text().raw() : "<none>";
  }
  bool sensitive(const std::string& name) {
    auto* w = find(name);
    return w && w->is_sensitive();
  }
  std::string message() { return host.snackBars().showing() ? host.snackBars().text().raw() : "<none>"; }
  std::string tr(const char* key) { return app::tr(key, language_); }
  std::string location() { return router->location().path(); }

  sync_testing::ManualClock clock;
  apptest::AuthHarness h;
  std::unique_ptr<fw::Router> router;
  // What the server answers next; the last one stays.
  std::vector<LoopbackReply> readReplies{LoopbackReply::json(404, kNotReady)};
  std::vector<LoopbackReply> confirmReplies{LoopbackReply::json(200, agreementJson("sent"))};
  std::vector<LoopbackReply> skipReplies{LoopbackReply::json(200, agreementJson("skipped"))};
  app::CallAgreementScreen* page_ = nullptr;

 private:
  // Hands out the first reply and drops it unless it is the last, so the list must never be empty.
  // With {500, 404} the first request gets 500 and each later one 404.
  static LoopbackReply next(std::vector<LoopbackReply>& replies) {
    LoopbackReply reply = replies.front();
    if (replies.size() > 1) replies.erase(replies.begin());
    return reply;
  }
  LoopbackReply nextRead() { return next(readReplies); }
  LoopbackReply nextConfirm() { return next(confirmReplies); }
  LoopbackReply nextSkip() { return next(skipReplies); }

  std::string language_;
};

}  // namespace agreement_screen_testing

using namespace agreement_screen_testing;

TEST(CallAgreementScreen, WaitsThenWritesByHandAtExactlyTheLimit) {
  AgreementRig rig;
  rig.open();
  rig.settle();
  EXPECT_TRUE(rig.shows("agr-waiting"));
  EXPECT_EQ(rig.labelText("agr-preparing"), rig.tr("agrPreparing"));
  EXPECT_EQ(rig.labelText("agr-preparing-hint"), rig.tr("agrPreparingHint"));
  EXPECT_FALSE(rig.shows("agr-actions"));
  EXPECT_EQ(rig.reads(), 1u);
  // The next poll is the only delay pending: the limit has no timer of its own and is judged when
  // an answer comes.
  EXPECT_EQ(rig.clock.pendingDelays(), std::vector<std::chrono::milliseconds>{5000ms});

  // A poll 5 s after each answer: at 115 s the page still waits, one poll pending.
  for (int poll = 1; poll <= 23; ++poll) rig.advance(5s);
  // One read at opening and 23 polls make 24.
  EXPECT_EQ(rig.reads(), 24u);
  EXPECT_TRUE(rig.shows("agr-waiting"));
  EXPECT_EQ(rig.clock.pendingCount(), 1u);

  // The answer at exactly 120 s still says "not ready": the user writes it by hand.
  rig.advance(5s);
  // The 24th poll lands on 120 s, equal to the limit, so reaching the limit is enough to end the
  // wait.
  EXPECT_EQ(rig.reads(), 25u);
  EXPECT_TRUE(rig.shows("agr-manual-card"));
  EXPECT_TRUE(rig.shows("agr-item-0"));
  EXPECT_FALSE(rig.find("agr-item-1"));
  EXPECT_EQ(rig.entryText("agr-item-0-text-entry"), "");
  EXPECT_TRUE(rig.shows("agr-actions"));
  // While the user writes by hand there is no draft to skip, so only confirming is offered.
  EXPECT_FALSE(rig.sensitive("agr-skip"));
  EXPECT_TRUE(rig.sensitive("agr-confirm"));
  EXPECT_EQ(rig.clock.pendingCount(), 0u) << "polling stops there";
  // Twelve poll intervals pass without another read.
  rig.clock.advance(60s);
  rig.settle();
  EXPECT_EQ(rig.reads(), 25u);
}

TEST(CallAgreementScreen, LeavingThePageStopsThePolling) {
  AgreementRig rig;
  rig.open();
  rig.settle();
  ASSERT_EQ(rig.clock.pendingCount(), 1u);
  rig.close();
  // Closing the page cancels the delay itself; the 30 s that follow would otherwise cover six
  // polls.
  EXPECT_EQ(rig.clock.pendingCount(), 0u);
  rig.clock.advance(30s);
  rig.settle();
  EXPECT_EQ(rig.reads(), 1u);
}

// In manual mode a confirmation refused as closed reloads the page: what the user typed
// stays, and a single untouched row gives way to the server's points.
TEST(CallAgreementScreen, TypedTextSurvivesALaterLoad) {
  for (bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed" : "untouched");
    AgreementRig rig;
    // With a 10 s limit, manual mode comes after two polls, which makes three reads so far.
    rig.open(10s);
    rig.settle();
    rig.advance(5s);
    rig.advance(5s);
    ASSERT_TRUE(rig.shows("agr-manual-card"));
    if (typed) {
      rig.findAs<Gtk::TextView>("agr-summary-fr")->get_buffer()->set_text("Mon résumé");
      rig.findAs<Gtk::Entry>("agr-item-0-text-entry")->set_text("Livraison 8h");
    }
    // Both lists are replaced only now, because the earlier reads had to say "not ready" to bring
    // the page into manual mode.
    rig.confirmReplies = {LoopbackReply::json(409, R"({"error":"agreement_closed"})")};
    rig.readReplies = {LoopbackReply::json(200, agreementJson("draft", kThreeItems))};
    ASSERT_TRUE(rig.press("agr-confirm"));
    rig.settle();
    // The first settle brings in the refusal, the second the reload that it starts.
    rig.settle();
    EXPECT_EQ(rig.message(), rig.tr("agrClosed"));
    // Three reads before the confirmation and one reload after it.
    EXPECT_EQ(rig.reads(), 4u);
    EXPECT_FALSE(rig.shows("agr-manual-card"));
    EXPECT_TRUE(rig.shows("agr-from-ai"));
    EXPECT_TRUE(rig.sensitive("agr-skip")) << "manual mode is over";
    // Each summary is merged by itself: the typed French one stays, while the Arabic one, left
    // empty, is filled from the server.
    EXPECT_EQ(rig.areaText("agr-summary-fr"), typed ? "Mon résumé" : "Livraison lundi");
    EXPECT_EQ(rig.areaText("agr-summary-ar"), "التسليم يوم الاثنين");
    // The points are kept or replaced as a whole list: one typed row stays alone, and the server's
    // three are not added to it.
    if (typed) {
      EXPECT_EQ(rig.entryText("agr-item-0-text-entry"), "Livraison 8h");
      EXPECT_FALSE(rig.find("agr-item-1"));
    } else {
      EXPECT_EQ(rig.entryText("agr-item-0-text-entry"), "12 m3");
      EXPECT_EQ(rig.entryText("agr-item-0-value-entry"), "12");
      EXPECT_EQ(rig.entryText("agr-item-2-text-entry"), "Oran");
    }
    const auto& sent = rig.h.server.requests();
    auto confirm = std::find_if(sent.begin(), sent.end(), [](const RecordedRequest& r) { return r.method == "POST"; });
    ASSERT_NE(confirm, sent.end());
    // Blank summaries go out as null, and a row without text is left out, so the untouched form
    // sends an empty list. The typed row keeps the default type "other" and, with no value, has no
    // "value" field.
    EXPECT_EQ(confirm->body, typed ? R"({"summaryFr":"Mon résumé","summaryAr":null,"items":[{"type":"other","text":"Livraison 8h"}]})"
                                   : R"({"summaryFr":null,"summaryAr":null,"items":[]})");
  }
}

TEST(CallAgreementScreen, OtherStatusesAreReadOnly) {
  struct Row {
    const char* language;
    const char* status;
    const char* extra;
    char32_t icon;
    const char* summary;  // nullptr: none shown
    bool noItems;
  };
  // Arabic shows the Arabic summary, trimmed, and turns to the French one when the Arabic is
  // blank; English and French show the French one. The note about missing items appears only when
  // there is no summary either, as in the "skipped" row.
  const Row rows[] = {
      {"en", "sent", R"(,"emailTo":"chef@chantier.dz",)" R"("summaryFr":"Livraison lundi","summaryAr":"التسليم")",
       fw::ui::lucide::mailCheck, "Livraison lundi", false},
      {"ar", "confirmed", R"(,"summaryFr":"Livraison lundi","summaryAr":" التسليم ")", fw::ui::lucide::mailCheck,
       "التسليم", false},
      {"ar", "sent", R"(,"summaryFr":" Livraison ","summaryAr":"   ")", fw::ui::lucide::mailCheck, "Livraison", false},
      {"fr", "skipped", "", fw::ui::lucide::ban, nullptr, true},
      {"fr", "confirmed", R"(,"items":[{"type":"price","text":"9000 DA","value":"le m3"}])",
       fw::ui::lucide::mailCheck, nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.language) + " " + row.status + row.extra);
    AgreementRig rig(row.language);
    rig.readReplies = {LoopbackReply::json(200, agreementJson(row.status, std::string(row.extra)))};
    rig.open();
    rig.settle();
    ASSERT_TRUE(rig.shows("agr-status-card"));
    EXPECT_EQ(rig.findAs<fw::ui::Icon>("agr-status-icon")->glyph(), row.icon);
    // The title's key is built from the status, so "sent" looks up "agrStatus_sent".
    EXPECT_EQ(rig.labelText("agr-status-title"), rig.tr((std::string("agrStatus_") + row.status).c_str()));
    EXPECT_FALSE(rig.shows("agr-actions"));
    // In a read-only page the editable field is not merely hidden, it does not exist.
    EXPECT_FALSE(rig.find("agr-summary-fr"));
    EXPECT_EQ(rig.labelText("agr-summary"), row.summary ? row.summary : "<none>");
    EXPECT_EQ(rig.shows("agr-no-items"), row.noItems);
    // Only the last row carries items; the others must show no item line.
    if (std::string(row.extra).find("items") != std::string::npos) {
      auto* icon = rig.findAs<fw::ui::Icon>("agr-view-item-0-icon");
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(icon->glyph(), fw::ui::lucide::banknote);
      // The two marks around the value isolate its direction, so "le m3" cannot reorder the text
      // beside it in a right-to-left line.
      EXPECT_EQ(rig.labelText("agr-view-item-0-subtitle"), rig.tr("agrType_price") + " · \u2068le m3\u2069");
    } else {
      EXPECT_FALSE(rig.find("agr-view-item-0"));
    }
    EXPECT_EQ(rig.labelText("agr-status-subtitle"), std::string(row.extra).find("emailTo") != std::string::npos
                                                        ? "chef@chantier.dz"
                                                        : "<none>");
  }
}

TEST(CallAgreementScreen, TwoQuickConfirmsSendOneRequest) {
  AgreementRig rig;
  rig.readReplies = {LoopbackReply::json(200, agreementJson("draft", kThreeItems))};
  // The held answer keeps the first confirmation in flight while the second click and the disabled
  // buttons are checked.
  rig.confirmReplies = {LoopbackReply::heldUntilReleased(LoopbackReply::json(200, agreementJson("sent")))};
  rig.open();
  rig.settle();
  ASSERT_TRUE(rig.shows("agr-item-2"));
  // These three edits cover the clean-up before sending: "  B30 " is trimmed, a row of spaces is
  // dropped, and a summary of spaces becomes null.
  rig.findAs<Gtk::Entry>("agr-item-1-text-entry")->set_text("  B30 ");
  rig.findAs<Gtk::Entry>("agr-item-2-text-entry")->set_text("   ");
  rig.findAs<Gtk::TextView>("agr-summary-ar")->get_buffer()->set_text("  ");
  auto* confirm = rig.findAs<Gtk::Button>("agr-confirm");
  // Both clicks come before the loop turns, so the page must block the second at once, not when
  // the request has gone out.
  confirm->clicked();
  confirm->clicked();
  EXPECT_FALSE(rig.sensitive("agr-confirm"));
  EXPECT_FALSE(rig.sensitive("agr-skip"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() == 1; }));
  ui_test::pumpPending();
  EXPECT_EQ(rig.countOf("/confirm"), 1u);
  EXPECT_EQ(rig.h.server.requests().back().body,
            R"({"summaryFr":"Livraison lundi","summaryAr":null,"items":[{"type":"quantity","text":"12 m3","value":"12"},)"
            R"({"type":"mix","text":"B30"}]})");
  rig.h.server.releaseHeld();
  rig.settle();
  // Counted again after the release, since a second confirmation could have been queued behind the
  // first.
  EXPECT_EQ(rig.countOf("/confirm"), 1u);
  EXPECT_EQ(rig.message(), rig.tr("agrSent"));
  EXPECT_EQ(rig.location(), "/home") << "the page went back";
}

TEST(CallAgreementScreen, RefusedConfirmationsKeepThePage) {
  struct Row {
    LoopbackReply reply;
    const char* key;
  };
  // A 404 means "not ready" with or without an error code. The third row's code merely begins like
  // "agreement_closed" and must not be taken for it. The last row is a success whose agreement
  // lacks its status, which counts as a failure.
  const Row rows[] = {
      {LoopbackReply::json(404, R"({"error":"agreement_not_ready"})"), "agrNotReadyYet"},
      {LoopbackReply::json(404, "{}"), "agrNotReadyYet"},
      {LoopbackReply::json(500, R"({"error":"agreement_closed_soon"})"), "agrActionFailed"},
      {LoopbackReply::json(200, R"({"agreement":{"id":"a1"}})"), "agrActionFailed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    AgreementRig rig;
    rig.readReplies = {LoopbackReply::json(200, agreementJson("draft", kThreeItems))};
    rig.confirmReplies = {row.reply};
    rig.open();
    rig.settle();
    ASSERT_TRUE(rig.press("agr-confirm"));
    rig.settle();
    EXPECT_EQ(rig.message(), rig.tr(row.key));
    // Only the refusal as closed reloads the page; these leave the draft as it is, with both
    // buttons enabled for another try.
    EXPECT_EQ(rig.reads(), 1u) << "no reload";
    EXPECT_EQ(rig.location(), "/calls/c1/agreement");
    EXPECT_TRUE(rig.sensitive("agr-confirm"));
    EXPECT_TRUE(rig.sensitive("agr-skip"));
    EXPECT_EQ(rig.entryText("agr-item-0-text-entry"), "12 m3");
  }
}

TEST(CallAgreementScreen, AFailedConfirmationIsToldAfterThePageHasGone) {
  AgreementRig rig;
  rig.readReplies = {LoopbackReply::json(200, agreementJson("draft", kThreeItems))};
  rig.confirmReplies = {LoopbackReply::heldUntilReleased(LoopbackReply::json(500, "{}"))};
  rig.open();
  rig.settle();
  ASSERT_TRUE(rig.press("agr-confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() == 1; }));
  // Another page takes the review's place while its confirmation is still held by the server.
  rig.show(*Gtk::make_managed<Gtk::Label>("elsewhere"), 900, 900);
  ui_test::pumpPending();
  EXPECT_EQ(rig.h.server.waitingCount(), 1u) << "leaving does not cancel the confirmation";
  rig.h.server.releaseHeld();
  rig.settle();
  // The message appears in the window's host, which outlives the page that sent the request.
  EXPECT_EQ(rig.message(), rig.tr("agrActionFailed"));
}

TEST(CallAgreementScreen, SkipAsksFirstAndLeavesHomeWithNothingBehind) {
  AgreementRig rig("en", false);
  rig.readReplies = {LoopbackReply::json(200, agreementJson("draft", kThreeItems))};
  // The first confirmed skip fails and the second succeeds, so one test covers both the staying
  // and the leaving.
  rig.skipReplies = {LoopbackReply::json(500, "{}"), LoopbackReply::json(200, agreementJson("skipped"))};
  rig.open();
  rig.settle();

  ASSERT_TRUE(rig.press("agr-skip"));
  EXPECT_EQ(rig.labelText("agr-skip-dialog-title"), rig.tr("agrSkipTitle"));
  ASSERT_TRUE(rig.press("agr-skip-cancel"));
  rig.settle();
  // Cancelling the dialog must send nothing.
  EXPECT_EQ(rig.countOf("/skip"), 0u);

  ASSERT_TRUE(rig.press("agr-skip"));
  ASSERT_TRUE(rig.press("agr-skip-yes"));
  rig.settle();
  EXPECT_EQ(rig.countOf("/skip"), 1u);
  EXPECT_EQ(rig.message(), rig.tr("agrActionFailed"));
  EXPECT_EQ(rig.location(), "/calls/c1/agreement");
  EXPECT_TRUE(rig.sensitive("agr-skip"));

  ASSERT_TRUE(rig.press("agr-skip"));
  ASSERT_TRUE(rig.press("agr-skip-yes"));
  rig.settle();
  EXPECT_EQ(rig.countOf("/skip"), 2u);
  EXPECT_EQ(rig.message(), rig.tr("agrSkipped"));
  // No page lies below this one, so the page goes to "/home" instead of back.
  EXPECT_EQ(rig.location(), "/home");
}

TEST(CallAgreementScreen, RowsAreAddedRemovedAndRenumbered) {
  AgreementRig rig;
  rig.readReplies = {LoopbackReply::json(200, agreementJson("draft", kThreeItems))};
  rig.open();
  rig.settle();
  ASSERT_TRUE(rig.press("agr-item-0-remove"));
  // Names follow the position, not the row: with the first row gone, "B25" moves from 1 to 0 and
  // "Oran" from 2 to 1, which leaves no row 2 until one is added.
  EXPECT_EQ(rig.entryText("agr-item-0-text-entry"), "B25");
  EXPECT_EQ(rig.entryText("agr-item-1-text-entry"), "Oran");
  EXPECT_FALSE(rig.find("agr-item-2"));
  ASSERT_TRUE(rig.press("agr-add-item"));
  EXPECT_EQ(rig.entryText("agr-item-2-text-entry"), "");
  auto* combo = rig.findAs<Gtk::ComboBoxText>("agr-item-2-type-combo");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->get_active_id(), "other");
  combo->set_active_id("delivery_date");
  rig.findAs<Gtk::Entry>("agr-item-2-text-entry")->set_text("Lundi 8h");
  // edit() gives what a confirmation would be built from, without sending anything.
  const app::AgreementEdit edit = rig.page_->edit();
  ASSERT_EQ(edit.items.size(), 3u);
  EXPECT_EQ(edit.items[0].type, "mix");
  EXPECT_EQ(edit.items[2].type, "delivery_date");
  EXPECT_EQ(edit.items[2].text, "Lundi 8h");
}

TEST(CallAgreementScreen, AFailedLoadOffersARetry) {
  AgreementRig rig;
  rig.readReplies = {LoopbackReply::json(500, "{}"), LoopbackReply::json(404, kNotReady)};
  rig.open();
  rig.settle();
  ASSERT_TRUE(rig.shows("agr-failed"));
  EXPECT_FALSE(rig.shows("agr-actions"));
  // A failed load stops the polling, and the page waits for the user to retry.
  EXPECT_EQ(rig.clock.pendingCount(), 0u);
  ASSERT_TRUE(rig.press("agr-retry"));
  rig.settle();
  EXPECT_EQ(rig.reads(), 2u);
  EXPECT_TRUE(rig.shows("agr-waiting"));
  // The retry's "not ready" puts the page back into the ordinary wait, with one poll armed.
  EXPECT_EQ(rig.clock.pendingCount(), 1u);
}

TEST(CallAgreementScreen, TheArabicSummaryIsWrittenRightToLeft) {
  for (const char* language : {"en", "fr", "ar"}) {
    SCOPED_TRACE(language);
    AgreementRig rig(language);
    rig.readReplies = {LoopbackReply::json(200, agreementJson("draft", kThreeItems))};
    rig.open();
    rig.settle();
    auto* arabic = rig.findAs<Gtk::TextView>("agr-summary-ar");
    ASSERT_NE(arabic, nullptr);
    // The direction belongs to this field's language, so it holds in a left-to-right interface
    // too.
    EXPECT_EQ(arabic->get_direction(), Gtk::TEXT_DIR_RTL);
  }
}

// Limits count characters, so an Arabic letter is one.
TEST(CallAgreementScreen, FieldsKeepToTheirLimits) {
  AgreementRig rig;
  rig.readReplies = {LoopbackReply::json(200, agreementJson("draft", kThreeItems))};
  rig.open();
  rig.settle();
  std::string arabic;
  // Each of these letters takes two bytes in UTF-8: 4001 of them are 8002 bytes, so a limit of
  // 4000 bytes would keep only 2000 letters.
  for (int i = 0; i < 4001; ++i) arabic += "ب";
  auto buffer = rig.findAs<Gtk::TextView>("agr-summary-ar")->get_buffer();
  // The draft's own summary is cleared first, or its characters would use up part of the limit.
  buffer->set_text("");
  buffer->insert_at_cursor(arabic);
  EXPECT_EQ(buffer->get_char_count(), 4000);
  auto* text = rig.findAs<Gtk::Entry>("agr-item-0-text-entry");
  // One character over the limit each time: 501 is cut to 500 here, and 201 to 200 for the value.
  text->set_text(std::string(501, 'x'));
  EXPECT_EQ(text->get_text_length(), 500u);
  auto* value = rig.findAs<Gtk::Entry>("agr-item-0-value-entry");
  value->set_text(std::string(201, '9'));
  EXPECT_EQ(value->get_text_length(), 200u);
}
