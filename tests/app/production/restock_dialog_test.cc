// The restock dialog and the silo history under Xvfb over a loopback server: when it may send, that it cannot
// be closed while a request runs, the photo and its failures, and the refusals of the
// server and a dropped connection as the dialog words them, with the input kept; the
// history's states, its lines with their dividers and the receipt photo.
#include <async/spawn.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "app/production/board_rig.h"
#include "app/production/demo_shots.h"
#include "app/production/lazy_dividers.h"
#include "components/trip_media_picker.h"
#include "data/production/stock_movements.h"
#include "features/production/restock_dialog.h"
#include "features/production/silo_history.h"
#include "framework/ui/ui_test_support.h"

using namespace shared_data;

namespace {

// Awaits the dialog and stores its answer through `result`, which stays empty while the dialog is
// open. A test can so tell "still open" from both true and false. `result` must outlive the task,
// which is why TearDown() waits for detached tasks to end.
fw::Task<void> keepRestocked(fw::Task<bool> showing, std::optional<bool>* result) {
  *result = co_await std::move(showing);
}

// Sets `closed` once the history is closed.
fw::Task<void> keepHistoryOpen(fw::Task<void> showing, std::optional<bool>* closed) {
  // The history yields no value, so any value in `closed` means closed. This lets start() use the
  // one member result_ for both of its modes.
  co_await std::move(showing);
  *closed = true;
}

// A PNG of the given size at `path`.
void writeRestockPng(const std::string& path, int width, int height) {
  GdkPixbuf* image = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  // A new pixbuf has undefined pixels, so they are filled before the save. The colour itself is
  // never checked.
  gdk_pixbuf_fill(image, 0x336699ff);
  ASSERT_TRUE(gdk_pixbuf_save(image, path.c_str(), "png", nullptr, nullptr));
  g_object_unref(image);
}

// Shows the restock dialog or the silo history in a real window over a rig with a loopback server.
// Each test calls start() itself, as it chooses the mode, then sets the server's replies, drives
// the widgets by name and reads result_.
class StockDialogTest : public ::testing::Test {
 protected:
  // Builds the rig, the two photo files and the window, then opens the layer and returns once it
  // can be found. The order matters: the layer needs the container with its overrides and a page
  // that is already shown.
  void start(bool history = false) {
    rig_ = std::make_unique<production_test::BoardRig>();
    // The override is added before container() is first called below. The picker put in its place
    // opens no chooser: it notes the source asked for, expects a photo rather than a video and
    // answers with nextPick_.
    rig_->extraOverrides.push_back(app::tripMediaPickerProvider.overrideWithValue(
        app::TripMediaPicker([this](fw::ImageSource source, bool video) -> fw::Task<std::optional<std::string>> {
          sources_.push_back(source);
          EXPECT_FALSE(video);
          // The lambda is no coroutine itself. It runs when called and hands the path to
          // answerPick(), so no suspended frame refers to its captures.
          return answerPick(nextPick_);
        })));
    good_ = rig_->dir.path() + "/note.png";
    writeRestockPng(good_, 40, 30);
    bad_ = rig_->dir.path() + "/broken.jpg";
    // The file exists but holds plain text, so a failure comes from decoding it and not from a
    // missing path. The temporary stream closes at the end of the statement, so the text is
    // written before anything reads it.
    std::ofstream(bad_) << "no image";
    host_ = std::make_unique<fw::ui::WindowHost>();
    host_->setContent(page_);
    window_.set_default_size(700, 900);
    window_.add(*host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
    app::BoardMaterial silo;
    // The slash in the id makes the tests see the escaping: request paths must carry it as s%2F1.
    silo.id = "s/1";
    silo.name = "CEM II";
    silo.unit = "t";
    // The level the expected texts start from: with 2.5 t added, the hint shows 12 → 14.50.
    silo.level = 12;
    if (history) {
      fw::spawn(keepHistoryOpen(app::showSiloHistory(page_, rig_->container(), silo), &result_), "history test: ");
      ASSERT_TRUE(ui_test::pumpUntil([&] { return find("silo-history") != nullptr; }));
      return;
    }
    // The task ends only when the dialog closes, so it is spawned rather than awaited, and the
    // test goes on beside it.
    fw::spawn(keepRestocked(app::showRestockDialog(page_, rig_->container(), silo), &result_), "restock test: ");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("restock-dialog") != nullptr; }));
  }
  // Takes the path by value, as a coroutine keeps its own copy of such a parameter. A later change
  // of nextPick_ cannot alter an answer already given.
  static fw::Task<std::optional<std::string>> answerPick(std::optional<std::string> path) { co_return path; }
  // Also called by hand between the cases of the refusal test, so it must leave the fixture ready
  // for another start(). It must also cope with no start() at all, when host_ is still null.
  void TearDown() override {
    if (host_)
      while (auto* layer = host_->topModal()) layer->close();
    // Closing the layers lets their tasks finish. They write to result_ and use the rig, so none
    // may be left when these are replaced or destroyed.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 0; }));
    window_.remove();
    // The host goes here, after it left the window and while page_ still exists. Left to the
    // destructor, page_ would be destroyed first, as it is declared after host_.
    host_.reset();
  }

  // Looks the dialog up at each call, so it must be open. Where it may have closed, ask find()
  // first, as sendAndSettle() does.
  app::RestockDialog& dialog() { return as<app::RestockDialog>("restock-dialog"); }
  Gtk::Widget* find(const std::string& name) { return fw::ui::findWidget(*host_, name); }
  template <class W>
  W& as(const std::string& name) {
    auto* widget = fw::ui::findWidgetAs<W>(*host_, name);
    EXPECT_TRUE(widget) << name;
    return *widget;
  }
  // `field` is the name without its "-entry" ending. The text replaces what was there, and the
  // pending events run before the caller checks anything.
  void type(const std::string& field, const std::string& text) {
    as<Gtk::Entry>(field + "-entry").set_text(text);
    ui_test::pumpPending();
  }
  // Chooses `path` and waits until the dialog has read it, as the photo's bytes come from a
  // worker after the picker answered.
  void pick(std::optional<std::string> path) {
    // Set before the click, as the picker reads it when it is asked.
    nextPick_ = std::move(path);
    const std::size_t before = sources_.size();
    // The dialog's own task keeps running while it is open, so the count to come back to is the
    // one before the click and not zero.
    const int tasksBefore = fw::detachedTasksRunning();
    as<Gtk::Button>("restock-choose").clicked();
    // Waits first for the picker to be asked. Without this the next wait could pass before the
    // pick had even begun.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return sources_.size() > before; }));
    ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::detachedTasksRunning() <= tasksBefore; }));
    ui_test::pumpPending();
  }
  // Gives a complete input that is awkward on purpose: blanks around the number and a decimal
  // comma, so "2,5" must count as 2.5.
  void fill() {
    pick(good_);
    type("restock-number", " BL-7 ");
    type("restock-qty", "2,5");
    type("restock-supplier", "Lafarge");
  }
  bool sendEnabled() { return as<Gtk::Widget>("restock-send").get_sensitive(); }
  std::string errorShown() { return dialog().errorText(); }
  void sendAndSettle() {
    as<Gtk::Button>("restock-send").clicked();
    // A success removes the dialog, a refusal leaves it open and no longer busy. find() comes
    // first, because dialog() needs an open dialog.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !find("restock-dialog") || !dialog().busy(); }));
  }

  // Declared first and so destroyed last, after the widgets that work with its container.
  std::unique_ptr<production_test::BoardRig> rig_;
  Gtk::Window window_;
  std::unique_ptr<fw::ui::WindowHost> host_;
  Gtk::Button page_{"Plant"};
  // What the picker answers next; empty stands for a user who picks nothing.
  std::optional<std::string> nextPick_;
  std::vector<fw::ImageSource> sources_;
  std::string good_;
  std::string bad_;
  // Empty while the layer is open. The dialog sets true after a successful send and false when it
  // is left without one; the history sets true on closing.
  std::optional<bool> result_;
};

}  // namespace

TEST_F(StockDialogTest, ItSendsOnlyWithAPhotoANumberAndAQuantityAboveZero) {
  start();
  EXPECT_EQ(as<Gtk::Label>("restock-title").get_text(), "Restock \u2014 CEM II");
  EXPECT_FALSE(sendEnabled());
  fill();
  EXPECT_TRUE(sendEnabled());
  EXPECT_EQ(sources_, std::vector<fw::ImageSource>{fw::ImageSource::gallery});
  EXPECT_TRUE(as<app::ReceiptPreview>("restock-photo").hasImage());
  EXPECT_EQ(dialog().quantity(), std::optional<double>(2.5));
  EXPECT_EQ(as<Gtk::Label>("restock-hint").get_text(),
            "The silo takes exactly this quantity. A note is entered only once. \u206612 \u2192 14.50 t\u2069");
  struct Case {
    std::string number;
    std::string qty;
    bool ready;
  };
  // The photo from fill() stays, so only the two texts decide. Zero, a negative and a text that is
  // no number fail as quantities, and three blanks count as no number at all.
  for (const Case& c : std::vector<Case>{{"BL-7", "0", false},
                                         {"BL-7", "-1", false},
                                         {"BL-7", "abc", false},
                                         {"   ", "3", false},
                                         {"BL-7", "2,5", true},
                                         {"BL-7", "3.5", true}}) {
    SCOPED_TRACE(c.number + " / " + c.qty);
    type("restock-number", c.number);
    type("restock-qty", c.qty);
    EXPECT_EQ(dialog().readyToSend(), c.ready);
    EXPECT_EQ(sendEnabled(), c.ready);
  }
  EXPECT_EQ(as<Gtk::Label>("restock-hint").get_text().substr(0, 3), "The");
}

TEST_F(StockDialogTest, WithoutAPhotoNothingIsSentAndABrokenPhotoKeepsTheEarlierOne) {
  start();
  type("restock-number", "BL-7");
  type("restock-qty", "3");
  EXPECT_FALSE(dialog().readyToSend());
  // Calls the method directly, past the disabled button: it must refuse by itself when the photo
  // is missing.
  dialog().sendReceipt();
  EXPECT_FALSE(dialog().busy());
  pick(good_);
  EXPECT_EQ(dialog().photo(), std::optional<std::string>(good_));
  // An unreadable file reports its failure but does not replace the photo already held, so the
  // dialog stays ready to send.
  pick(bad_);
  EXPECT_EQ(errorShown(), "Could not open the photo");
  EXPECT_EQ(dialog().photo(), std::optional<std::string>(good_));
  EXPECT_TRUE(dialog().readyToSend());
  pick(std::nullopt);
  EXPECT_EQ(dialog().photo(), std::optional<std::string>(good_)) << "nothing picked changes nothing";
  pick(good_);
  EXPECT_EQ(errorShown(), "") << "a photo clears the failure";
  EXPECT_TRUE(rig_->requestsTo("POST", "/api/v1/plant/materials/s%2F1/restock").empty());
}

TEST_F(StockDialogTest, WhileARequestRunsItCannotBeClosedAndASuccessClosesWithTrue) {
  start();
  // The answer is held back for 400 ms, so that the checks below meet the dialog while its request
  // still runs.
  rig_->server.on("POST", "/api/v1/plant/materials/s%2F1/restock",
                  LoopbackReply::json(201, "{}").after(std::chrono::milliseconds(400)));
  fill();
  as<Gtk::Button>("restock-send").clicked();
  ui_test::pumpPending();
  EXPECT_TRUE(dialog().busy());
  EXPECT_FALSE(sendEnabled());
  EXPECT_FALSE(as<Gtk::Widget>("restock-back").get_sensitive());
  EXPECT_FALSE(as<Gtk::Widget>("restock-number").get_sensitive());
  // Tries the three ways out in turn: Back, Escape and a tap near the corner, beside the dialog.
  as<Gtk::Button>("restock-back").clicked();
  ui_test::pressKey(window_, GDK_KEY_Escape);
  ui_test::click(*dialog().get_child(), 3, 3);
  ui_test::pumpPending();
  EXPECT_FALSE(dialog().closed());
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  EXPECT_TRUE(*result_);
  const auto posts = rig_->requestsTo("POST", "/api/v1/plant/materials/s%2F1/restock");
  ASSERT_EQ(posts.size(), 1u);
  // The quantity typed as "2,5" leaves with a decimal point.
  EXPECT_NE(posts[0].body.find("2.5"), std::string::npos);
}

TEST_F(StockDialogTest, ATapBesideItIsIgnoredAndBackClosesWithFalse) {
  start();
  ui_test::click(*dialog().get_child(), 3, 3);
  ui_test::pumpPending();
  ASSERT_TRUE(find("restock-dialog"));
  EXPECT_FALSE(dialog().closed());
  // The same tap closes a layer that may be dismissed: it did reach the scrim.
  dialog().setDismissible(true);
  ui_test::click(*dialog().get_child(), 3, 3);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  // Dismissing the dialog by a tap gives the same answer as Back.
  EXPECT_FALSE(*result_);
}

// The form is complete here, so the empty request list shows that leaving does not send it.
TEST_F(StockDialogTest, BackClosesWithFalse) {
  start();
  fill();
  as<Gtk::Button>("restock-back").clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  EXPECT_FALSE(*result_);
  EXPECT_TRUE(rig_->requestsTo("POST", "/api/v1/plant/materials/s%2F1/restock").empty());
}

TEST_F(StockDialogTest, EachRefusalIsWordedInTheDialogAndTheInputIsKept) {
  struct Case {
    LoopbackReply reply;
    std::string text;
  };
  const std::string used = "This delivery note is already entered.";
  // With `existing` in the answer a second line tells who entered the note; without it the
  // sentence stands alone. 09:15 UTC reads 10:15, one hour ahead. The missing photo has its own
  // text, while the other errors and a dropped connection share the general one.
  const std::vector<Case> cases{
      {LoopbackReply::json(409, R"({"error": "receipt_already_used", "existing": {"enteredBy": "Samir",
           "enteredAt": "2025-03-04T09:15:00Z", "material": "CEM II", "quantity": 30, "unit": "t"}})"),
       used + "\nSamir \u00B7 2025-03-04 10:15 \u00B7 CEM II \u00B7 30 t"},
      {LoopbackReply::json(409, R"({"error": "receipt_already_used"})"), used},
      {LoopbackReply::json(422, R"({"error": "receipt_photo_required"})"), "Add the photo of the delivery note"},
      {LoopbackReply::json(400, R"({"message": "bad"})"), "The action failed. Pull to refresh and retry."},
      {LoopbackReply::json(500, R"({"error": "x"})"), "The action failed. Pull to refresh and retry."},
      {LoopbackReply::dropped(), "The action failed. Pull to refresh and retry."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case needs a fresh dialog and server. Closing the dialog of the case before sets
    // result_, so it is emptied afterwards, or the last check of the loop would fail.
    TearDown();
    result_.reset();
    start();
    rig_->server.on("POST", "/api/v1/plant/materials/s%2F1/restock", c.reply);
    fill();
    sendAndSettle();
    ASSERT_TRUE(find("restock-dialog"));
    EXPECT_EQ(errorShown(), c.text);
    EXPECT_FALSE(dialog().busy());
    EXPECT_TRUE(sendEnabled()) << "the user may send again";
    // The entry keeps its blanks: what was typed is left as it is, even after a send.
    EXPECT_EQ(as<Gtk::Entry>("restock-number-entry").get_text(), " BL-7 ");
    EXPECT_EQ(as<Gtk::Entry>("restock-qty-entry").get_text(), "2,5");
    EXPECT_EQ(as<Gtk::Entry>("restock-supplier-entry").get_text(), "Lafarge");
    EXPECT_FALSE(result_.has_value());
  }
}

TEST(RestockPhoto, APickedPhotoIsAJpegOfAtMost2400PixelsWide) {
  production_test::BoardRig rig;
  const std::string png = rig.dir.path() + "/big.png";
  // Larger than the limit on purpose: 4000 x 3000 scaled by 0.6 gives 2400 x 1800, so the
  // proportions are kept.
  writeRestockPng(png, 4000, 3000);
  const std::string jpeg = fw::ImagePicker::reencode(png, rig.dir.path() + "/out", app::kTripMediaPhotoOptions);
  int width = 0;
  int height = 0;
  // Reads the format from the file's content, so a PNG merely renamed would not pass.
  GdkPixbufFormat* format = gdk_pixbuf_get_file_info(jpeg.c_str(), &width, &height);
  ASSERT_TRUE(format);
  gchar* name = gdk_pixbuf_format_get_name(format);
  EXPECT_STREQ(name, "jpeg");
  g_free(name);
  EXPECT_EQ(width, 2400);
  EXPECT_EQ(height, 1800);
}

TEST_F(StockDialogTest, TheHistoryListsTheMovementsAndOpensAReceiptPhoto) {
  std::string jpeg;
  {
    // This rig only lends its directory. The bytes are kept in `jpeg`, as the rig ends with the
    // block.
    production_test::BoardRig scratch;
    const std::string png = scratch.dir.path() + "/receipt.png";
    writeRestockPng(png, 64, 48);
    jpeg = app::photoBytes(png);
  }
  start(true);
  // The level before a movement is levelAfter less quantity: 42 - 30 = 12, and 39.5 + 2.5 = 42.
  // The third movement claims a photo but has no id, so no receipt button may appear for it.
  rig_->server.on("GET", "/api/v1/plant/materials/s%2F1/movements", LoopbackReply::json(200, R"({"movements": [
      {"id": "m/1", "kind": "restock", "quantity": 30, "levelAfter": 42, "createdAt": "2025-03-04T09:15:00Z",
       "createdByName": "Samir", "receiptNumber": "BL-7", "supplierName": "Lafarge", "hasReceiptPhoto": true},
      {"id": "m2", "kind": "consumption", "quantity": -2.5, "levelAfter": 39.5, "createdAt": "2025-03-04T10:00:00Z"},
      {"kind": "adjustment", "quantity": 0, "levelAfter": 39.5, "hasReceiptPhoto": true}]})"));
  rig_->server.on("GET", "/api/v1/plant/movements/m%2F1/receipt-photo", LoopbackReply::text(200, jpeg));
  EXPECT_EQ(as<Gtk::Label>("silo-history-title").get_text(), "History \u2014 CEM II");
  // Lines are numbered from 0, so this waits for the third and last one.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("silo-move-2") != nullptr; }));
  ui_test::pumpPending();
  EXPECT_EQ(production_test::shownDividers(*host_, "silo-history-list"), 2) << "three lines, two dividers";
  production_demo::saveShot(window_, "silo-history.png");
  EXPECT_EQ(as<Gtk::Label>("silo-move-0-title").get_text(), "Received  \u2066+30 t\u2069");
  EXPECT_EQ(as<Gtk::Label>("silo-move-0-subtitle").get_text(),
            "2025-03-04 10:15 \u00B7 Samir\n\u206612 \u2192 42 t\u2069\nDelivery note number: BL-7 \u00B7 Lafarge");
  // This movement has no createdByName, so a dash takes the place of the name.
  EXPECT_EQ(as<Gtk::Label>("silo-move-1-subtitle").get_text(),
            "2025-03-04 11:00 \u00B7 \u2014\n\u206642 \u2192 39.50 t\u2069");
  EXPECT_TRUE(find("silo-move-0-receipt"));
  EXPECT_FALSE(find("silo-move-1-receipt")) << "no photo";
  EXPECT_FALSE(find("silo-move-2-receipt")) << "no id to ask for it";
  as<Gtk::Button>("silo-move-0-receipt").clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("media-viewer-image") != nullptr; }));
  EXPECT_EQ(rig_->requestsTo("GET", "/api/v1/plant/movements/m%2F1/receipt-photo").size(), 1u);
  // The viewer is the top layer now; closing it leaves the history open beneath.
  host_->topModal()->close();
  ui_test::pumpPending();
  as<Gtk::Button>("silo-history-back").clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
}

TEST_F(StockDialogTest, TheHistoryShowsItsEmptyAndFailedStatesAndABrokenPhoto) {
  start(true);
  // The answers are used up in order, one for each request: an empty list, an entry whose note is
  // a number, a server error, and a good list with a photo.
  rig_->server.on("GET", "/api/v1/plant/materials/s%2F1/movements",
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::json(200, R"({"movements": []})"),
                       LoopbackReply::json(200, R"({"movements": [{"note": 7}]})"), LoopbackReply::json(500, "{}"),
                       LoopbackReply::json(200, R"({"movements": [{"id": "m", "hasReceiptPhoto": true}]})")}));
  // The request itself succeeds, so the failure shown at the end comes from bytes that are no
  // image.
  rig_->server.on("GET", "/api/v1/plant/movements/m/receipt-photo", LoopbackReply::text(200, "not an image"));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("silo-history-empty") != nullptr; }));
  EXPECT_EQ(as<Gtk::Label>("silo-history-empty").get_text(), "Nothing recorded yet.");
  const auto asked = [&] { return rig_->requestsTo("GET", "/api/v1/plant/materials/s%2F1/movements").size(); };
  for (std::size_t failed = 0; failed < 2; ++failed) {
    rig_->container().invalidate(app::stockMovementsProvider("s/1"));
    // The first load was request 1, so the passes wait for 2 and 3. The count is needed because on
    // the second pass the label of the first failure may still be there.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return asked() == 2 + failed && find("silo-history-failed") != nullptr; }));
    EXPECT_EQ(as<Gtk::Label>("silo-history-failed").get_text(), "The action failed. Pull to refresh and retry.");
  }
  rig_->container().invalidate(app::stockMovementsProvider("s/1"));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("silo-move-0-receipt") != nullptr; }));
  as<Gtk::Button>("silo-move-0-receipt").clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("receipt-photo-failed") != nullptr; }));
  EXPECT_EQ(as<Gtk::Label>("receipt-photo-failed").get_text(), "The action failed. Pull to refresh and retry.");
}
