// The office's shared widgets under Xvfb: each conflict dialog's title, buttons, focused
// button and dismissal; the one-shot online action's texts; the draft queue banner's
// count, rows and buttons, and what "Send now" says.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <http/http_exception.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/office/office_backend.h"
#include "components/office/cached_banner.h"
#include "components/office/draft_queue_banner.h"
#include "components/office/office_conflict_dialog.h"
#include "data/supply/supply_labels.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::office::ConflictChoice;
using testsupport::LoopbackReply;

// The response travels inside the exception, so the code under test can read both status and body
// from it. An exception_ptr lets a test pass the same failure to a call and to supplyErrorText.
std::exception_ptr httpFailure(int status, std::string body) {
  fw::HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  return std::make_exception_ptr(
      fw::HttpException(fw::HttpErrorKind::badResponse, "refused", fw::HttpRequest::make("POST", "/x"), response));
}

// Unlike httpFailure, this carries no response at all, just the connectionError kind.
std::exception_ptr offline() {
  return std::make_exception_ptr(
      fw::HttpException(fw::HttpErrorKind::connectionError, "down", fw::HttpRequest::make("POST", "/x")));
}

// Walks the widget tree depth first, so texts come out in child order. A Gtk::Button is a
// container too, which is how button captions are collected.
void collectTexts(Gtk::Widget& widget, std::vector<std::string>& into) {
  // get_visible() reads the label's own flag and ignores its parents, so a label inside a folded
  // or hidden parent is still collected.
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && label->get_visible() && !label->get_text().empty())
    into.push_back(label->get_text());
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (Gtk::Widget* child : container->get_children()) collectTexts(*child, into);
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Dialogs and banners are driven in a real window. Spawned tasks progress while the main loop is
// pumped, so tests wait with pumpUntil for a visible result instead of checking straight after a
// call.
class OfficeComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.setContent(page_);
    window_.set_default_size(700, 600);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  // Shows the widget itself but not its children, so which inner parts are visible stays the
  // widget's own decision.
  void put(Gtk::Widget& widget) {
    page_.pack_start(widget, Gtk::PACK_SHRINK);
    widget.show();
    ui_test::pumpPending();
  }

  // The search starts at host_ rather than page_, because the conflict dialog is looked up here as
  // well as the page's content.
  Gtk::Widget* find(const std::string& name) { return fw::ui::findWidget(host_, name); }

  // Throws when the button is missing, so the test fails with the button's name instead of
  // dereferencing null.
  Gtk::Button& button(const std::string& name) {
    auto* found = fw::ui::findWidgetAs<Gtk::Button>(host_, name);
    if (!found) throw std::runtime_error("no button " + name);
    return *found;
  }

  // A missing widget and a widget without texts both give an empty list, so compare with a
  // non-empty list to prove that the widget exists.
  std::vector<std::string> textsOf(const std::string& name) {
    std::vector<std::string> texts;
    if (Gtk::Widget* w = find(name)) collectTexts(*w, texts);
    return texts;
  }

  // Members are destroyed in reverse order: page_ and the managed banners packed in it go before
  // backend_, whose container those banners were given.
  apptest::OfficeBackend backend_;
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 8};
};

// Turns the end of a task into something a test can poll: the optional stays empty until the
// choice is known. The pointer must stay valid until then.
fw::Task<void> recordChoice(fw::Task<ConflictChoice> asking, std::optional<ConflictChoice>* into) {
  *into = co_await std::move(asking);
}

TEST_F(OfficeComponentsTest, ConflictDialogs) {
  struct Case {
    const char* body;
    std::string title;
    std::vector<std::string> buttons;  // the first one focused
    ConflictChoice lastButton;         // the choice of the last button
    std::vector<std::string> shown;    // texts of the content
  };
  // Matches show their label, or the id when there is none: s2 has no label, so "s2" is expected.
  // The field taxId reads "Same tax id", while email appears as it is. The last body is valid JSON
  // but a string, not an object, and must end in the general text.
  const std::vector<Case> table{
      {R"({"error": "duplicate", "matches": [{"id": "s1", "field": "name", "label": "Cosider"}]})",
       "Already registered",
       {"none"},
       ConflictChoice::none,
       {"Cosider", "Same name"}},
      {R"({"error": "possible_duplicate", "matches": [{"id": "s2", "field": "email"}, {"id": "s3", "field": "taxId", "label": "ENGOA"}]})",
       "Possible duplicate",
       {"none", "keepBoth"},
       ConflictChoice::keepBoth,
       {"s2", "email", "ENGOA", "Same tax id"}},
      {R"({"error": "version_conflict", "current": {"version": 3}})",
       "Changed by someone else",
       {"reload", "applyAgain"},
       ConflictChoice::applyAgain,
       {}},
      {R"({"error": "invoice_number_taken"})",
       "Not done",
       {"none"},
       ConflictChoice::none,
       {"This supplier invoice number is already recorded."}},
      {R"({"error": "invalid_status"})", "Not done", {"none"}, ConflictChoice::none, {}},
      {R"({"error": "locked", "message": "Locked by the accountant"})",
       "Not done",
       {"none"},
       ConflictChoice::none,
       {"Locked by the accountant"}},
      {R"("not an object")",
       "Not done",
       {"none"},
       ConflictChoice::none,
       {"Someone changed this in the meantime. Refresh and try again."}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.body);
    // Each row runs twice. Escape must give none even where the last button means something else,
    // such as keepBoth for possible_duplicate.
    for (const bool escape : {true, false}) {
      std::optional<ConflictChoice> choice;
      fw::spawn(
          recordChoice(app::office::resolveSaveError(page_, backend_.container(), httpFailure(409, c.body)), &choice),
          "conflict: ");
      ASSERT_TRUE(ui_test::pumpUntil([&] { return find("office-conflict") != nullptr; }));
      ui_test::pumpPending();
      const auto texts = textsOf("office-conflict");
      EXPECT_TRUE(contains(texts, c.title));
      for (const std::string& shown : c.shown) EXPECT_TRUE(contains(texts, shown)) << shown;
      for (const std::string& name : c.buttons) EXPECT_TRUE(find(name)) << name;
      // A one-button dialog must not offer keepBoth. Two-button rows look up the name "missing"
      // instead, since possible_duplicate does have a keepBoth button.
      EXPECT_EQ(find(c.buttons.size() == 1 ? "keepBoth" : "missing"), nullptr);
      // Focus may settle after the dialog appears, so it is waited for.
      ASSERT_TRUE(ui_test::pumpUntil([&] { return window_.get_focus() == &button(c.buttons.front()); }))
          << "Enter takes " << c.buttons.front();
      if (escape)
        ui_test::pressKey(window_, GDK_KEY_Escape);
      else
        button(c.buttons.back()).clicked();
      ASSERT_TRUE(ui_test::pumpUntil([&] { return choice.has_value(); }));
      EXPECT_EQ(*choice, escape ? ConflictChoice::none : c.lastButton);
      // The dialog must be gone before the next round, which waits for the same widget name and
      // would otherwise take this one for its own.
      ASSERT_TRUE(ui_test::pumpUntil([&] { return find("office-conflict") == nullptr; }));
    }
  }
}

fw::Task<void> recordDone(fw::Task<bool> running, std::optional<bool>* into) { *into = co_await std::move(running); }

// The co_return after the throw makes this a coroutine. Without it the function would throw at the
// call itself, before a Task exists, and not while the action is running.
fw::Task<void> failWith(std::exception_ptr error) {
  std::rethrow_exception(error);
  co_return;
}

TEST_F(OfficeComponentsTest, OnlineActionAndPlainFailures) {
  struct Case {
    std::exception_ptr error;  // none for success
    std::string snack;
    bool error_;
  };
  // The same exception is both the input and the source of the expected text, so the row checks
  // that supplyErrorText is used and does not pin its wording.
  const auto forbidden = httpFailure(403, R"({"error": "forbidden"})");
  const std::vector<Case> table{
      {nullptr, "Saved", false},
      {offline(), "No internet. Try again when you are back online.", true},
      {forbidden, app::supply::supplyErrorText("en", forbidden), true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.snack);
    // Clears the previous row's snack, so that its text cannot satisfy this row.
    host_.snackBars().dismiss();
    std::optional<bool> done;
    auto error = c.error;
    // The action is a plain lambda that returns a task. failWith takes the error as a parameter,
    // which lives in its coroutine frame, and the inner lambda captures nothing, so neither task
    // depends on a closure that may already be gone.
    fw::spawn(recordDone(app::office::runOnlineAction(
                             page_, backend_.container(),
                             [error]() -> fw::Task<void> {
                               if (error) return failWith(error);
                               return []() -> fw::Task<void> { co_return; }();
                             },
                             "offSavedOk"),
                         &done),
              "online: ");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return done.has_value(); }));
    EXPECT_EQ(*done, !c.error);
    EXPECT_EQ(host_.snackBars().text(), c.snack);
    EXPECT_EQ(host_.snackBars().showingError(), c.error_);
  }

  // A 500 to a save: a red snack and no dialog.
  host_.snackBars().dismiss();
  std::optional<ConflictChoice> choice;
  const auto broken = httpFailure(500, R"({"message": "boom"})");
  fw::spawn(recordChoice(app::office::resolveSaveError(page_, backend_.container(), broken), &choice), "save: ");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return choice.has_value(); }));
  EXPECT_EQ(*choice, ConflictChoice::none);
  EXPECT_EQ(find("office-conflict"), nullptr);
  EXPECT_TRUE(host_.snackBars().showingError());
  EXPECT_EQ(host_.snackBars().text(), app::supply::supplyErrorText("en", broken));
}

// Builds one queue entry as JSON. The extra text lands just before the closing brace, so it must
// begin with a comma. Values are inserted unescaped and must not contain quotes or backslashes. An
// extra may repeat a key: "dup" gives matches twice, and the test expects the later list to count.
std::string draft(const std::string& key, const std::string& kind, const std::string& extra = "") {
  return R"({"key": ")" + key + R"(", "kind": ")" + kind + R"(", "path": "/suppliers", "label": "Label )" + key +
         R"(", "body": {"name": ")" + key + R"("}, "createdAt": "2026-01-01T09:00:00Z", "matches": [])" + extra + "}";
}

TEST_F(OfficeComponentsTest, DraftQueueBannerRows) {
  // Six drafts are stored before the banner is built: two waiting suppliers, one order, and three
  // suppliers with an errorCode.
  backend_.setMeta(
      "office.drafts",
      "[" + draft("w1", "supplier") + "," + draft("w2", "supplier") + "," + draft("o1", "order") + "," +
          draft(
              "dup", "supplier",
              R"(, "errorCode": "possibleDuplicate", "matches": [{"id": "s9", "field": "taxId", "label": "Cosider"}, {"id": "s8", "field": "name", "label": "ENGOA"}])") +
          "," + draft("taken", "supplier", R"(, "errorCode": "duplicate")") + "," +
          draft("bad", "supplier", R"(, "errorCode": "http_422")") + "]");
  auto& banner = *Gtk::make_managed<app::office::DraftQueueBanner>(backend_.container(), "supplier");
  put(banner);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return banner.get_visible() && find("offDraftsWaiting"); }));
  // Six drafts less the order o1 and the three with an errorCode leave w1 and w2, hence 2.
  EXPECT_EQ(textsOf("offDraftsWaiting"), (std::vector<std::string>{"2 waiting to be sent"}));
  EXPECT_TRUE(find("offSendNow"));
  EXPECT_EQ(textsOf("draft-subtitle-dup"), (std::vector<std::string>{"Possible duplicate — Cosider, ENGOA"}));
  EXPECT_EQ(textsOf("draft-subtitle-taken"), (std::vector<std::string>{"Already registered"}));
  // http_422 has no wording of its own here and falls to the general text.
  EXPECT_EQ(textsOf("draft-subtitle-bad"),
            (std::vector<std::string>{"Could not be sent. Discard it and enter it again."}));
  EXPECT_EQ(textsOf("draft-title-dup"), (std::vector<std::string>{"Label dup"}));
  // Keeping both is offered for possibleDuplicate alone among the three refused drafts; discarding
  // is offered for all three.
  EXPECT_TRUE(find("offKeepBoth-dup"));
  EXPECT_FALSE(find("offKeepBoth-taken"));
  EXPECT_FALSE(find("offKeepBoth-bad"));
  for (const char* key : {"dup", "taken", "bad"}) EXPECT_TRUE(find(std::string("offDiscard-") + key)) << key;
  EXPECT_FALSE(find("draft-o1")) << "another kind";

  button("offDiscard-bad").clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("draft-bad") == nullptr; }));
  EXPECT_TRUE(find("draft-dup"));
}

// The waiting count opens the queued drafts, each marked as such, so that one can be
// checked and withdrawn before it goes.
TEST_F(OfficeComponentsTest, TheWaitingCountShowsTheQueuedDraftsToWithdraw) {
  backend_.setMeta("office.drafts", "[" + draft("w1", "supplier") + "," + draft("w2", "supplier") + "]");
  auto& banner = *Gtk::make_managed<app::office::DraftQueueBanner>(backend_.container(), "supplier");
  put(banner);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return banner.get_visible() && find("offShowWaiting"); }));
  // is_visible() also checks the parents, unlike get_visible(), so a row inside a folded list
  // counts as not shown although it exists.
  const auto shown = [&](const std::string& name) {
    Gtk::Widget* widget = find(name);
    return widget && widget->is_visible();
  };
  EXPECT_FALSE(shown("draft-w1")) << "folded until the count is clicked";
  button("offShowWaiting").clicked();
  ui_test::pumpPending();
  EXPECT_TRUE(shown("draft-w1"));
  EXPECT_TRUE(shown("draft-w2"));
  EXPECT_EQ(textsOf("draft-title-w1"), (std::vector<std::string>{"Label w1"}));
  EXPECT_EQ(textsOf("draft-subtitle-w1"), (std::vector<std::string>{"Queued — not sent yet"}));
  EXPECT_FALSE(find("offKeepBoth-w1"));

  button("offDiscard-w1").clicked();
  ASSERT_TRUE(ui_test::pumpUntil(
      [&] { return textsOf("offDraftsWaiting") == std::vector<std::string>{"1 waiting to be sent"}; }));
  EXPECT_FALSE(find("draft-w1"));
  EXPECT_TRUE(shown("draft-w2")) << "the list stays open while the queue changes";
  // Reads the stored queue itself, to prove that the draft was withdrawn from the store and not
  // just from the list.
  const auto left = fw::Json::parse(backend_.meta("office.drafts").value());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["key"], "w2");
  button("offShowWaiting").clicked();
  ui_test::pumpPending();
  EXPECT_FALSE(shown("draft-w2"));
}

// With a way to correct them, the waiting drafts offer it; refused ones do not.
TEST_F(OfficeComponentsTest, AWaitingDraftOffersItsCorrection) {
  backend_.setMeta("office.drafts",
                   "[" + draft("w1", "order") + "," + draft("bad", "order", R"(, "errorCode": "http_422")") + "]");
  std::vector<std::string> opened;
  auto& banner = *Gtk::make_managed<app::office::DraftQueueBanner>(
      backend_.container(), "order", [&](const app::office::OfficeDraft& d) { opened.push_back(d.key); });
  put(banner);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return banner.get_visible() && find("offShowWaiting"); }));
  button("offShowWaiting").clicked();
  ui_test::pumpPending();
  EXPECT_FALSE(find("offCorrect-bad")) << "a refused draft is discarded, not corrected";
  button("offCorrect-w1").clicked();
  // No pumping after the click: the callback is expected to run within clicked(), with the draft
  // of that row.
  EXPECT_EQ(opened, (std::vector<std::string>{"w1"}));
  EXPECT_EQ(textsOf("offCorrect-w1"), (std::vector<std::string>{"Correct"}));
}

TEST_F(OfficeComponentsTest, BannerShowsNothingWithoutDraftsOfItsKind) {
  backend_.setMeta("office.drafts", "[" + draft("o1", "order") + "]");
  auto& banner = *Gtk::make_managed<app::office::DraftQueueBanner>(backend_.container(), "supplier");
  put(banner);
  // An absence cannot be waited for, so the condition is always false and the loop simply runs for
  // 200 ms, giving the banner time to load its drafts.
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
  // put() called show() on the banner, so being hidden now is the banner's own doing.
  EXPECT_FALSE(banner.get_visible());
}

// A failure that leaves the draft waiting must be explained in a snack, while a refusal of the
// draft itself, the 422, must raise none.
TEST_F(OfficeComponentsTest, SendNowSaysWhyNothingWasSent) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::optional<std::string> snack;  // none: no snack
  };
  const std::vector<Case> table{
      {"lost connection", LoopbackReply::dropped(), "No connection to the server."},
      {"503", LoopbackReply::json(503, R"({"error": "unavailable", "message": "Maintenance until 14:00"})"),
       app::supply::supplyErrorText(
           "en", httpFailure(503, R"({"error": "unavailable", "message": "Maintenance until 14:00"})"))},
      {"only refused", LoopbackReply::json(422, R"({"error": "invalid"})"), std::nullopt},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    // Each row gets its own server and store, so replies, request counts and drafts do not carry
    // over. The banner below uses this container, not the fixture's.
    apptest::OfficeBackend backend;
    backend.server.on("POST", backend.api("/suppliers"), c.reply);
    backend.setMeta("office.drafts", "[" + draft("w1", "supplier") + "]");
    host_.snackBars().dismiss();
    auto* banner = Gtk::make_managed<app::office::DraftQueueBanner>(backend.container(), "supplier");
    put(*banner);
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("offSendNow") != nullptr; }));
    button("offSendNow").clicked();
    // The order matters: once the request has arrived, sending has surely begun, so a count of
    // zero running tasks then means finished, not unstarted. Without that, the row expecting no
    // snack could pass too early.
    ASSERT_TRUE(backend.server.waitForRequests(1));
    ASSERT_TRUE(ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; }));
    ui_test::pumpPending();
    if (c.snack) {
      EXPECT_TRUE(host_.snackBars().showing());
      EXPECT_TRUE(host_.snackBars().showingError());
      EXPECT_EQ(host_.snackBars().text(), *c.snack);
      // The expected 503 text is computed, so this also makes sure it differs from the lost
      // connection text. The other rows are compared with an empty string.
      EXPECT_NE(host_.snackBars().text(), c.name == std::string("503") ? "No connection to the server." : "");
    } else {
      EXPECT_FALSE(host_.snackBars().showing());
    }
    // page_ outlives this round's backend, so the banner is taken out before the backend is
    // destroyed. It also keeps the next offSendNow lookup from finding the old button.
    page_.remove(*banner);
    ui_test::pumpPending();
  }
}

}  // namespace

namespace {

TEST_F(OfficeComponentsTest, CachedBannerOnlyWithATime) {
  // Packed and shown as a screen does it: with its parent's show_all.
  auto& none = *Gtk::make_managed<app::office::CachedBanner>("en", "Africa/Algiers", std::nullopt);
  page_.pack_start(none, Gtk::PACK_SHRINK);
  // show_all would reveal a child that had merely been hidden, so the banner has to withstand it
  // when it has no time.
  page_.show_all();
  ui_test::pumpPending();
  EXPECT_FALSE(none.get_visible()) << "no time, no strip";
  EXPECT_FALSE(none.get_mapped()) << "and no space";

  auto& dated = *Gtk::make_managed<app::office::CachedBanner>("fr", "Africa/Algiers",
                                                              Glib::DateTime::create_utc(2025, 3, 5, 13, 30, 0));
  page_.pack_start(dated, Gtk::PACK_SHRINK);
  page_.show_all();
  ui_test::pumpPending();
  EXPECT_TRUE(dated.get_mapped());
  EXPECT_TRUE(dated.get_visible());
  // 13:30 UTC is 14:30 in Algiers, which is one hour ahead, and the French form puts the day
  // first: 05/03/2025.
  EXPECT_EQ(dated.text(), "Hors ligne — copie enregistrée du 05/03/2025 14:30");
  // Clearing the time must hide the strip at once, as nothing is pumped before the check.
  dated.setCachedAt(std::nullopt);
  EXPECT_FALSE(dated.get_visible());
}

}  // namespace
