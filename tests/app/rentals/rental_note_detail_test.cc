// The rental note detail under Xvfb over a loopback server: its actions by right and
// status, the cancellation reason's length, a note without hours, a refusal's message,
// the reload after a success, and printing and sending with a test printing channel,
// a failing one included.
#include <async/spawn.h>
#include <engine/messenger.h>
#include <engine/plugin_channels.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "data/printing/printing_provider.h"
#include "features/rentals/rental_note_detail.h"
#include "features/rentals/rental_note_pdf.h"
#include "framework/ui/ui_test_support.h"
#include "rental_rig.h"

using namespace shared_data;

namespace {

struct PrintCall {
  std::string method;
  std::string name;  // the job's or the file's
};

// The printing channel as the plugin serves it, every call recorded; failing on request.
struct TestPrinting {
  // The handler keeps a pointer to this object, so it must stay at one address for as long as the
  // messenger can call it.
  explicit TestPrinting(engine::Messenger& messenger) {
    messenger.setMethodHandler(
        engine::channels::kPrinting,
        [this](const std::string& method, const nlohmann::json& args, engine::MethodReply reply) {
          // The call is recorded before the failure check, so refused calls count as well. Sharing
          // names its document in "fileName", the other methods in "name"; a missing key is
          // recorded as an empty string.
          calls.push_back({method, args.value(method == "sharePdf" ? "fileName" : "name", "")});
          if (fail) return reply.error("printing-failed", "no printer");
          // Sharing answers with a path, anything else with true.
          if (method == "sharePdf") return reply.success("/tmp/shared.pdf");
          reply.success(true);
        });
  }
  std::vector<PrintCall> calls;
  bool fail = false;
};

// The draft has no hours, notes or cancellation reason; tests add what they need through
// withNote(), and the missing hours serve the empty line check.
const char* const kDraft = R"({"note": {"id": "n1", "number": "BL-7", "status": "draft", "basis": "volume",
    "date": "2024-05-03T08:00:00Z", "quantity": 12.4, "unitPrice": 850, "amountHt": 10540, "tvaRate": 19,
    "tvaAmount": 2002.6, "amountTtc": 12542.6, "customer": {"name": "Sarl Batir"},
    "constructionSite": {"name": "Cite 500"}, "vehicle": {"name": "Pompe 42"}},
  "plant": {"name": "Centrale Est"}})";

// Only the "note" part is patched, the plant stays. A null removes the member, so {"id": null}
// yields a note without an id.
std::string withNote(const std::string& patch) {
  nlohmann::json answer = nlohmann::json::parse(kDraft);
  answer["note"].merge_patch(nlohmann::json::parse(patch));
  return answer.dump();
}

class RentalDetailTest : public ::testing::Test {
 protected:
  // Rights, overrides and the route are all in place before the detail is spawned, because it
  // loads the note at once. The wait ends on either outcome, the number or the load failure, so a
  // test may start with a failing answer.
  void start(std::vector<std::string> permissions, std::vector<LoopbackReply> answers) {
    rig_ = std::make_unique<DataRig>();
    rental_test::signIn(*rig_, std::move(permissions), "en");
    rig_->extraOverrides.push_back(app::printingClientProvider.overrideWithValue(printing_));
    rig_->extraOverrides.push_back(
        app::rentalNoteFontDirProvider.overrideWithValue(std::string(TOLBRENN_TEST_BUNDLE_DATA) + "/fonts"));
    // Each load takes the next answer, so a test that expects a reload passes two.
    rig_->server.on("GET", "/api/v1/rental-notes/n1", testsupport::LoopbackServer::sequence(std::move(answers)));
    host_ = std::make_unique<fw::ui::WindowHost>();
    host_->setContent(page_);
    window_.set_default_size(700, 900);
    window_.add(*host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
    fw::spawn(app::showRentalNoteDetail(page_, rig_->container(), "n1", "2024-05-03..2024-05-03"), "detail: ");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("bon-number") || find("bon-load-failed"); }));
  }
  // The order matters: sheets are closed first, then detached tasks get to finish while the page
  // and the rig still exist, and only then does the host leave the window and go away. The null
  // check allows a call when no host is left, as after a test that tore down by itself.
  void TearDown() override {
    // The loop relies on close() taking the layer off the top; otherwise it would not end.
    if (host_)
      while (auto* layer = host_->topModal()) layer->close();
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 0; }));
    window_.remove();
    host_.reset();
  }

  Gtk::Widget* find(const std::string& name) { return fw::ui::findWidget(*host_, name); }
  std::string textOf(const std::string& name) {
    auto* label = dynamic_cast<Gtk::Label*>(find(name));
    return label ? std::string(label->get_text()) : std::string("<none>");
  }
  void press(const std::string& name) {
    auto* button = dynamic_cast<Gtk::Button*>(find(name));
    ASSERT_TRUE(button) << name;
    button->clicked();
  }
  // The keys are tried in a fixed order, so the result can be compared directly with an expected
  // list, whatever the layout.
  std::vector<std::string> actions() {
    std::vector<std::string> shown;
    for (const char* key : {"bon-print-n1", "bon-share-n1", "bon-issue-n1", "bon-cancel-n1"})
      if (find(key)) shown.push_back(key);
    return shown;
  }
  // Path and body are joined by a space, so one comparison checks where a request went, what it
  // carried and how many were sent.
  std::vector<std::string> posts() {
    std::vector<std::string> sent;
    for (const auto& r : rig_->server.requests())
      if (r.method == "POST") sent.push_back(r.path + " " + r.body);
    return sent;
  }
  // Confirming closes the dialog whether or not the reason is long enough, so waiting for the
  // entry to vanish suits both cases. The last pump lets work already queued run before the caller
  // looks at the requests.
  void cancelWith(const std::string& reason) {
    press("bon-cancel-n1");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("bon-cancel-reason") != nullptr; }));
    dynamic_cast<Gtk::Entry*>(find("bon-cancel-reason"))->set_text(reason);
    press("bon-cancel-confirm");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("bon-cancel-reason") == nullptr; }));
    ui_test::pumpPending();
  }
  std::string snack() { return host_->snackBars().showing() ? std::string(host_->snackBars().text()) : ""; }

  // The messenger is declared before the two members built from it: members are constructed in
  // this order and destroyed in reverse, so it outlives both.
  engine::Messenger messenger_;
  TestPrinting printed_{messenger_};
  std::shared_ptr<const fw::PrintingClient> printing_ = std::make_shared<const fw::PrintingClient>(messenger_);
  std::unique_ptr<DataRig> rig_;
  Gtk::Window window_;
  std::unique_ptr<fw::ui::WindowHost> host_;
  // The window and this page serve every start() of a test, while the rig and the host are made
  // anew each time.
  Gtk::Box page_;
};

}  // namespace

TEST_F(RentalDetailTest, TheActionsFollowTheRightAndTheStatus) {
  // Printing and sharing are there in every case. Issuing needs the right and a draft; cancelling
  // needs the right and a note not yet cancelled.
  const struct {
    const char* patch;
    bool maySchedule;
    std::vector<std::string> actions;
  } cases[] = {
      {"{}", true, {"bon-print-n1", "bon-share-n1", "bon-issue-n1", "bon-cancel-n1"}},
      {R"({"status": "issued"})", true, {"bon-print-n1", "bon-share-n1", "bon-cancel-n1"}},
      {R"({"status": "cancelled", "cancelReason": "Panne"})", true, {"bon-print-n1", "bon-share-n1"}},
      {"{}", false, {"bon-print-n1", "bon-share-n1"}},
      {R"({"status": "issued"})", false, {"bon-print-n1", "bon-share-n1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.patch) + (c.maySchedule ? " scheduler" : " reader"));
    start(c.maySchedule ? std::vector<std::string>{"planning.schedule"} : std::vector<std::string>{},
          {LoopbackReply::json(200, withNote(c.patch))});
    EXPECT_EQ(actions(), c.actions);
    const bool cancelled = std::string(c.patch).find("cancelled") != std::string::npos;
    EXPECT_EQ(textOf("bon-line-reason"), cancelled ? "Cancellation reason: Panne" : "<none>");
    // The framework tears down only after the last case, but each start() needs the window emptied
    // of the former host. Its own later call then finds no host and skips the modal loop.
    TearDown();
  }
}

// Quantities keep a decimal point, as in 12.4, while money uses a comma and a narrow no-break
// space (U+202F) between groups: 2002.6 reads 2 002,60 and the whole 10540 has no decimals.
TEST_F(RentalDetailTest, TheLinesShowTheNoteWithItsAmounts) {
  start({}, {LoopbackReply::json(200, withNote(R"({"notes": "Pompe 42 m"})"))});
  EXPECT_EQ(textOf("bon-number"), "BL-7");
  EXPECT_EQ(textOf("bon-day"), "2024-05-03 · Sarl Batir · Cite 500");
  EXPECT_EQ(textOf("bon-engin"), "Pompe 42");
  EXPECT_EQ(textOf("bon-line-quantity"), "Volume pumped (m³) 12.4 × 850 DA");
  // A note without hours keeps its line, empty.
  EXPECT_EQ(textOf("bon-line-hours"), "Hours on site: ");
  EXPECT_EQ(textOf("bon-line-ht"), "Amount excl. tax: 10\u202F540 DA");
  EXPECT_EQ(textOf("bon-line-tva"), "VAT 19 % · 2\u202F002,60 DA");
  EXPECT_EQ(textOf("bon-line-ttc"), "Amount incl. tax: 12\u202F542,60 DA");
  EXPECT_EQ(textOf("bon-line-notes"), "Remarks: Pompe 42 m");
}

// Button names end with the note's id, so without one they stop at the dash. The right is granted
// here, which leaves the missing id as the only reason for issue and cancel to be absent.
TEST_F(RentalDetailTest, ANoteWithoutIdIsOnlyReadAndPrinted) {
  start({"planning.schedule"}, {LoopbackReply::json(200, withNote(R"({"id": null})"))});
  EXPECT_TRUE(find("bon-print-"));
  EXPECT_TRUE(find("bon-share-"));
  EXPECT_FALSE(find("bon-issue-"));
  EXPECT_FALSE(find("bon-cancel-"));
}

TEST_F(RentalDetailTest, AFailedLoadSaysSoAndTheSheetCloses) {
  start({}, {LoopbackReply::json(500, R"({"message": "down"})")});
  // The message is the app's own text; the server's "down" does not reach the user.
  EXPECT_EQ(textOf("bon-load-failed"), "Could not load. Check your connection.");
  press("bon-detail-close");
  EXPECT_TRUE(ui_test::pumpUntil([&] { return find(app::RentalNoteDetail::kKey) == nullptr; }));
}

// The second answer is what takes the issue button away, since the POST returns an empty object. A
// success shows no snack bar.
TEST_F(RentalDetailTest, IssuingReloadsTheNoteAndItsActions) {
  start({"planning.schedule"},
        {LoopbackReply::json(200, kDraft), LoopbackReply::json(200, withNote(R"({"status": "issued"})"))});
  rig_->server.on("POST", "/api/v1/rental-notes/n1/issue", LoopbackReply::json(200, "{}"));
  press("bon-issue-n1");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("bon-issue-n1") == nullptr && find("bon-cancel-n1"); }));
  EXPECT_EQ(posts(), std::vector<std::string>{"/api/v1/rental-notes/n1/issue {}"});
  EXPECT_EQ(rig_->requestsTo("GET", "/api/v1/rental-notes/n1").size(), 2u);
  EXPECT_EQ(snack(), "");
}

// The first refusal has a text message, shown as it came; the second has the number 42 there, so
// the fallback appears. The second press works because the button stays after a refusal.
TEST_F(RentalDetailTest, ARefusalShowsTheServersMessageElseTheFallback) {
  start({"planning.schedule"}, {LoopbackReply::json(200, kDraft)});
  rig_->server.on("POST", "/api/v1/rental-notes/n1/issue",
                  testsupport::LoopbackServer::sequence({LoopbackReply::json(409, R"({"message": "Already issued"})"),
                                                         LoopbackReply::json(500, R"({"message": 42})")}));
  press("bon-issue-n1");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return snack() == "Already issued"; }));
  press("bon-issue-n1");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return snack() == "The bon could not be saved"; }));
  // Nothing reloaded after a refusal.
  EXPECT_EQ(rig_->requestsTo("GET", "/api/v1/rental-notes/n1").size(), 1u);
}

// Blanks around the reason are dropped before counting and sending: "  ab  " is two characters and
// posts nothing, "  abc " is sent as "abc". Characters count, not bytes: "été" passes with three,
// while " é " has one left after trimming.
TEST_F(RentalDetailTest, AReasonOfTwoCharactersCancelsNothingAndThreeCancel) {
  start({"planning.schedule"}, {LoopbackReply::json(200, kDraft), LoopbackReply::json(200, kDraft)});
  rig_->server.on("POST", "/api/v1/rental-notes/n1/cancel", LoopbackReply::json(200, "{}"));
  cancelWith("  ab  ");
  EXPECT_TRUE(posts().empty());
  cancelWith("  abc ");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return rig_->requestsTo("GET", "/api/v1/rental-notes/n1").size() == 2; }));
  EXPECT_EQ(posts(), std::vector<std::string>{R"(/api/v1/rental-notes/n1/cancel {"reason":"abc"})"});
  EXPECT_TRUE(app::rentalCancelReasonOk("été"));
  EXPECT_FALSE(app::rentalCancelReasonOk(" é "));
}

// Both buttons are pressed without a wait between them, and the calls must still arrive in that
// order. The snack bar stays empty until the channel is told to fail.
TEST_F(RentalDetailTest, PrintingAndSendingGoThroughThePrintingChannelAndAFailureIsShown) {
  start({}, {LoopbackReply::json(200, kDraft)});
  press("bon-print-n1");
  press("bon-share-n1");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return printed_.calls.size() == 2; }));
  ui_test::pumpPending();
  EXPECT_EQ(printed_.calls[0].name, "Rental note-BL-7");
  EXPECT_EQ(printed_.calls[1].method, "sharePdf");
  EXPECT_EQ(printed_.calls[1].name, "bon-BL-7.pdf");
  EXPECT_EQ(snack(), "");
  printed_.fail = true;
  press("bon-print-n1");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return snack() == "The bon could not be printed or saved. Try again."; }));
}
