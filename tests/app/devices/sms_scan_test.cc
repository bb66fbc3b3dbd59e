// What the installation screens share, against test handlers and under Xvfb: the SMS
// reply listener on its channel, the composer's clipboard, the scan screen driven by a
// scripted scanner and permission service, and the label reader over generated codes.
#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <async/run_sync.h>
#include <async/spawn.h>
#include <camera/fake_camera.h>
#include <ui/find_widget.h>
#include <engine/messenger.h>
#include <gdkmm/pixbuf.h>
#include <glib/gstdio.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>
#include <router/router_view.h>
#include <router/router.h>
#include <ui/window_host.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/text_clipboard.h"
#include "features/devices/camera_code_scanner.h"
#include "features/devices/label_code_reader.h"
#include "features/devices/scan_screen.h"
#include "features/devices/sms_composer.h"
#include "features/devices/sms_reply_listener.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/router_provider.h"

namespace {

using nlohmann::json;
using app::SmsReplyListener;

// What reached the application's callbacks, as readable lines.
struct Heard {
  // One line for each callback in the order of arrival, so comparing the whole list also checks
  // order and count.
  std::vector<std::string> lines;
  // The callbacks hold a pointer to this object, so it must outlive the listener; the tests
  // declare it first for that reason.
  std::unique_ptr<SmsReplyListener> listenOn(engine::Messenger& messenger) {
    return std::make_unique<SmsReplyListener>(
        messenger, [this](app::SmsReply r) { lines.push_back("reply " + r.body + " from " + r.from); },
        [this] { lines.push_back("end"); });
  }
};

// One call of the platform side; its answer: "ok", or "error <code>".
std::string platformCalls(engine::Messenger& messenger, const std::string& method, json arguments) {
  std::optional<std::string> answer;
  // Any JSON result counts as "ok", null included. It says that the handler ended without an
  // error, not that the application took the message: a dropped reply is "ok" as well, and only
  // Heard tells the two apart.
  messenger.invokeInboundMethod(SmsReplyListener::kChannel, method, std::move(arguments), [&](engine::MethodResult r) {
    answer = std::holds_alternative<json>(r) ? std::string("ok") : "error " + std::get<engine::ChannelError>(r).code();
  });
  ui_test::pumpUntil([&] { return answer.has_value(); });
  // If the pumping ends without an answer, the test compares against "no answer" instead of
  // reading an empty optional.
  return answer.value_or("no answer");
}

// Destroying a listener leaves a stop call running that no one awaits. Draining it while the
// messenger still exists keeps that call from outliving the test's objects.
void drainDetached() {
  ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
}

}  // namespace

TEST(SmsReplyListener, ListenAndStopOverThePlatformsAnswers) {
  struct Case {
    const char* name;
    std::optional<json> answer;  // none: no platform handler
    bool listening;
  };
  // Only an explicit true means listening; false, null and a platform without a handler all come
  // out as false, and none of them throws.
  for (const Case& c : {Case{"true", json(true), true}, Case{"false", json(false), false},
                        Case{"nothing", json(nullptr), false}, Case{"no handler", std::nullopt, false}}) {
    SCOPED_TRACE(c.name);
    engine::Messenger messenger;
    std::vector<std::string> platform;
    if (c.answer)
      messenger.setMethodHandler(SmsReplyListener::kChannel,
                                 [&, answer = *c.answer](const std::string& method, const json&, engine::MethodReply r) {
                                   platform.push_back(method);
                                   r.success(answer);
                                 });
    Heard heard;
    auto listener = heard.listenOn(messenger);
    EXPECT_EQ(fw::runSync(listener->listen()), c.listening);
    EXPECT_NO_THROW(fw::runSync(listener->stop()));
    listener.reset();
    drainDetached();
    // The second "stop" comes from the destructor's detached call, so the list is complete only
    // after the drain above.
    if (c.answer) EXPECT_EQ(platform, (std::vector<std::string>{"listen", "stop", "stop"})) << "disposing stops too";
    // The listener gone, a reply from the platform side finds no one to take it.
    EXPECT_EQ(platformCalls(messenger, "reply", json{{"body", "x"}, {"from", "+213"}}),
              "error " + std::string(engine::kMissingPluginCode));
  }
  // A platform error is no listening either.
  engine::Messenger messenger;
  // The refusal arrives as an error and not as a value; listen() turns it into false instead of
  // throwing.
  messenger.setMethodHandler(SmsReplyListener::kChannel, [](const std::string&, const json&, engine::MethodReply r) {
    r.error("denied", "no SMS permission");
  });
  Heard heard;
  auto listener = heard.listenOn(messenger);
  EXPECT_FALSE(fw::runSync(listener->listen()));
  listener.reset();
  drainDetached();
}

TEST(SmsReplyListener, RepliesFromThePlatform) {
  engine::Messenger messenger;
  Heard heard;
  auto listener = heard.listenOn(messenger);
  // Body and sender are both trimmed, so the line recorded is "reply IMEI:8645 OK from
  // +213661234567", without the outer blanks.
  EXPECT_EQ(platformCalls(messenger, "reply", {{"body", "  IMEI:8645 OK  "}, {"from", " +213661234567 "}}), "ok");
  EXPECT_EQ(platformCalls(messenger, "reply", {{"body", "   "}, {"from", "+213661234567"}}), "ok");
  EXPECT_EQ(platformCalls(messenger, "reply", {{"body", "SERVER OK"}}), "ok") << "no sender: dropped";
  EXPECT_EQ(platformCalls(messenger, "reply", {{"body", "SERVER OK"}, {"from", "  "}}), "ok");
  EXPECT_EQ(platformCalls(messenger, "ended", nullptr), "ok");
  EXPECT_EQ(platformCalls(messenger, "battery", {{"level", 3}}), "ok") << "another method is ignored";
  // An array in place of an object makes the handler fail, and the failure goes back to the
  // platform side as an error code instead of escaping into the test.
  EXPECT_EQ(platformCalls(messenger, "reply", json::array({"body"})), "error " + std::string(engine::kHandlerFailedCode));
  // Of the reply messages above only the first, with both a body and a sender, reaches the reply
  // callback.
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"reply IMEI:8645 OK from +213661234567", "end", "end"}));

  // A second listener takes the channel over.
  Heard second;
  auto other = second.listenOn(messenger);
  EXPECT_EQ(platformCalls(messenger, "reply", {{"body", "GPS OK"}, {"from", "+213661234567"}}), "ok");
  EXPECT_EQ(second.lines, (std::vector<std::string>{"reply GPS OK from +213661234567"}));
  EXPECT_EQ(heard.lines.size(), 3u);
  // The older listener still exists, but the channel does not fall back to it: once the newer one
  // is gone, the platform finds no handler.
  other.reset();
  EXPECT_EQ(platformCalls(messenger, "reply", {{"body", "late"}, {"from", "+1"}}),
            "error " + std::string(engine::kMissingPluginCode));
  listener.reset();
  drainDetached();
}

TEST(SmsComposer, TheDesktopCopiesTheBodyAlone) {
  std::vector<std::string> copied;
  const app::SmsComposer composer([&](const std::string& text) { copied.push_back(text); });
  // False goes with the outcome "copied": the text went to the clipboard and no messaging
  // application was launched. The number is not part of what is copied.
  EXPECT_FALSE(fw::runSync(composer.composeSms("SERVER,1,track.example,5027,0#", "+213661234567")));
  EXPECT_EQ(copied, (std::vector<std::string>{"SERVER,1,track.example,5027,0#"}));
  EXPECT_EQ(app::toString(fw::runSync(composer.composeSmsDetailed("STATUS#", "+1"))), "SmsComposeOutcome.copied");
  EXPECT_EQ(app::toString(app::SmsComposeOutcome::launched), "SmsComposeOutcome.launched");

  // Through GTK's own clipboard, as the application runs it.
  apptest::AuthHarness h;
  // Reading the composer from its provider tests the application's own wiring, and the text is
  // then read back from the real clipboard of the display.
  const app::SmsComposer desktop = h.container().read(app::smsComposerProvider);
  EXPECT_FALSE(fw::runSync(desktop.composeSms("STATUS#", "+213661234567")));
  EXPECT_EQ(std::string(Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->wait_for_text()), "STATUS#");
}

namespace {

// A scanner whose reports the test writes.
class ScriptedScanner final : public app::CodeScanner {
 public:
  // The count lives outside the scanner, because the screen owns the scanner and may destroy it
  // while the test still wants the number. The int must therefore outlive the scanner.
  explicit ScriptedScanner(int* starts) : starts_(starts) { picture_.set_name("scripted-picture"); }
  Gtk::Widget& preview() override { return picture_; }
  void onDetection(std::function<void(const app::CodeDetection&)> handler) override { handler_ = std::move(handler); }
  void start() override {
    running_ = true;
    ++*starts_;
  }
  void stop() override { running_ = false; }
  bool running() const override { return running_; }
  void switchCamera() override {}
  void toggleTorch() override {}
  bool torchOn() const override { return false; }
  void onTorchChanged(std::function<void(bool)>) override {}
  // Calls the handler at once and whether or not the scanner runs, so a test can show that the
  // screen itself ignores a code that arrives late.
  void report(const app::CodeDetection& codes) {
    if (handler_) handler_(codes);
  }

 private:
  Gtk::Label picture_{"camera"};
  std::function<void(const app::CodeDetection&)> handler_;
  bool running_ = false;
  int* starts_;
};

class ScriptedPermissions final : public app::CameraPermissions {
 public:
  explicit ScriptedPermissions(std::vector<app::CameraPermission> answers) : answers_(std::move(answers)) {}
  fw::Task<app::CameraPermission> status() const override { co_return next(); }
  fw::Task<app::CameraPermission> request() const override {
    // Only request() is counted, since status() draws from the same answers and the answer alone
    // would not tell which of the two was called.
    ++requests;
    co_return next();
  }
  void openSettings() const override { ++settings; }
  mutable int requests = 0;
  mutable int settings = 0;

 private:
  // Answers are handed out in order and the last one repeats: with denied, restricted, limited,
  // the third call and every later one give limited. The list must not be empty, or at() throws.
  // The members are mutable because the interface's methods are const.
  app::CameraPermission next() const {
    const app::CameraPermission answer = answers_.at(std::min(at_, answers_.size() - 1));
    ++at_;
    return answer;
  }
  std::vector<app::CameraPermission> answers_;
  mutable std::size_t at_ = 0;
};

class ScanRig : public ui_test::PageWindow {
 public:
  explicit ScanRig(std::vector<app::CameraPermission> answers)
      : permissions(std::make_shared<ScriptedPermissions>(std::move(answers))) {
    h.storeTokens();
    // The overrides are in place before a test first asks the harness for its container, so the
    // screen gets the scripted scanner and permissions instead of a real camera.
    h.extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
    h.extraOverrides.push_back(app::scanPlatformProvider.overrideWithValue(app::ScanPlatform{
        [this]() -> std::unique_ptr<app::CodeScanner> {
          // The screen takes ownership; the rig keeps a plain pointer to the scanner made last,
          // valid only while its screen holds it.
          auto made = std::make_unique<ScriptedScanner>(&starts);
          scanner = made.get();
          return made;
        },
        permissions}));
    router = std::make_shared<fw::Router>(apptest::labelPages({"/more/installations/new"}, "/more/installations/new"));
  }
  ~ScanRig() {
    while (auto* layer = host.topModal()) layer->close();
    // The sheets are closed first and the pending events run next, so that whatever waits on a
    // sheet can finish while the rig's members and the page still exist. Only then is the page
    // closed.
    ui_test::pumpPending();
    close();
  }
  app::ScanScreen& open() {
    // Each call of the callback adds an entry, so an empty list means that no outcome has been
    // given yet, which differs from an entry holding no code.
    screen = Gtk::make_managed<app::ScanScreen>(h.container(), *router,
                                                [this](std::optional<std::string> v) { results.push_back(v); });
    return show(*screen, 700, 900);
  }
  bool sheetShowing() { return host.topModal() != nullptr; }

  apptest::AuthHarness h;
  std::shared_ptr<ScriptedPermissions> permissions;
  std::shared_ptr<fw::Router> router;
  app::ScanScreen* screen = nullptr;
  ScriptedScanner* scanner = nullptr;
  int starts = 0;
  std::vector<std::optional<std::string>> results;
};

}  // namespace

TEST(ScanScreen, DetectionConfirmationAndRescan) {
  ScanRig rig({app::CameraPermission::granted});
  rig.open();
  ASSERT_TRUE(rig.waitShown("scan-frame"));
  EXPECT_TRUE(rig.shows("scan-hint"));
  EXPECT_TRUE(rig.scanner->running());

  // None of the three entries can be used: one has no text, one is empty and one is a web address.
  // The outcome is a message, not a confirmation sheet.
  rig.scanner->report({std::nullopt, std::string(""), std::string("https://track.example/a")});
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == app::tr("scanInvalid", "en"); }));
  EXPECT_FALSE(rig.sheetShowing());
  EXPECT_TRUE(rig.scanner->running()) << "a rejected code keeps scanning";

  // The first code without text is passed over for the second.
  rig.scanner->report({std::nullopt, std::string("8645-1200 0007 919")});
  ASSERT_TRUE(rig.waitShown("scan-confirm-value"));
  // The sheet shows the cleaned code: "8645-1200 0007 919" loses its hyphen and blanks and becomes
  // the 15 digits 864512000007919.
  EXPECT_EQ(std::string(rig.findAs<Gtk::Label>("scan-confirm-value")->get_text()), "864512000007919");
  EXPECT_TRUE(rig.screen->busy());
  EXPECT_FALSE(rig.scanner->running());
  rig.scanner->report({std::string("999999999")});  // ignored while the sheet is open
  ui_test::pumpPending();
  EXPECT_EQ(std::string(rig.findAs<Gtk::Label>("scan-confirm-value")->get_text()), "864512000007919");

  // Taken before the press, so that starts + 1 shows that rescanning starts the camera exactly
  // once.
  const int starts = rig.starts;
  ASSERT_TRUE(rig.press("scan-rescan-sheet"));
  EXPECT_TRUE(rig.waitFor([&] { return !rig.screen->busy() && rig.scanner->running(); }));
  EXPECT_EQ(rig.starts, starts + 1);
  EXPECT_TRUE(rig.results.empty());

  rig.scanner->report({std::string("AB 12 34 56")});
  ASSERT_TRUE(rig.press("scan-use"));
  EXPECT_TRUE(rig.waitFor([&] { return !rig.results.empty(); }));
  // The blanks go and the letters stay, so "AB 12 34 56" comes back as AB123456. Comparing the
  // whole list also shows that the rescan before it gave no result.
  EXPECT_EQ(rig.results, (std::vector<std::optional<std::string>>{std::string("AB123456")}));
}

TEST(ScanScreen, PermissionStates) {
  {
    // The first status read gives the permanent denial and the one after the rescan gives granted.
    // No request is made, which the count of 0 confirms.
    ScanRig rig({app::CameraPermission::permanentlyDenied, app::CameraPermission::granted});
    rig.open();
    ASSERT_TRUE(rig.waitShown("scan-settings"));
    ASSERT_TRUE(rig.press("scan-settings"));
    EXPECT_EQ(rig.permissions->settings, 1);
    ASSERT_TRUE(rig.press("scan-rescan"));
    EXPECT_TRUE(rig.waitShown("scan-frame")) << "the status is read again";
    EXPECT_EQ(rig.permissions->requests, 0);
  }
  {
    // Opening reads denied, the first rescan asks and gets restricted, and the second gets
    // limited. A plain denial offers no way to the settings.
    ScanRig rig({app::CameraPermission::denied, app::CameraPermission::restricted, app::CameraPermission::limited});
    rig.open();
    ASSERT_TRUE(rig.waitShown("scan-rescan"));
    EXPECT_FALSE(rig.shows("scan-settings"));
    ASSERT_TRUE(rig.press("scan-rescan"));
    EXPECT_TRUE(rig.waitFor([&] { return rig.permissions->requests == 1; }));
    // The request is counted before its answer reaches the screen, so the new state needs a wait
    // of its own.
    EXPECT_TRUE(rig.waitFor([&] { return rig.screen->permission() == app::CameraPermission::restricted; }));
    EXPECT_TRUE(rig.waitShown("scan-rescan"));
    ASSERT_TRUE(rig.press("scan-rescan"));
    EXPECT_TRUE(rig.waitShown("scan-frame")) << "limited scans too";
  }
}

TEST(ScanScreen, PushedForAResult) {
  ScanRig rig({app::CameraPermission::granted});
  // The scan screen is pushed onto the router here and not built by the rig, so a router view is
  // needed to show it.
  auto& page = *Gtk::make_managed<fw::RouterView>(*rig.router);
  rig.show(page, 700, 900);
  // The outer optional tells whether the scan has ended, the inner one whether it gave a code.
  // Leaving with the back button sets the outer and leaves the inner empty.
  std::optional<std::optional<std::string>> got;
  // The task and the target pointer are parameters because a coroutine keeps its parameters in its
  // own frame, while captures would stay in the lambda object. What out points to must live until
  // the scan ends.
  auto waiting = [](fw::Task<std::optional<std::string>> scan, std::optional<std::optional<std::string>>* out) -> fw::Task<void> {
    *out = co_await std::move(scan);
  };
  // Spawned and not run to its end, because the scan finishes only after the test itself has
  // reported a code and pressed a button.
  fw::spawn(waiting(app::scanTrackerCode(rig.h.container(), *rig.router), &got), "test: ");
  ASSERT_TRUE(rig.waitShown("scan-frame"));
  rig.scanner->report({std::string("864512000007919")});
  ASSERT_TRUE(rig.press("scan-use"));
  ASSERT_TRUE(rig.waitFor([&] { return got.has_value(); }));
  EXPECT_EQ(*got, std::optional<std::string>("864512000007919"));
  EXPECT_TRUE(rig.waitFor([&] { return !rig.shows("scan-screen"); })) << "the screen has closed";

  // Leaving with the back button gives nothing.
  got.reset();
  fw::spawn(waiting(app::scanTrackerCode(rig.h.container(), *rig.router), &got), "test: ");
  ASSERT_TRUE(rig.press("scan-bar-back"));
  ASSERT_TRUE(rig.waitFor([&] { return got.has_value(); }));
  EXPECT_EQ(*got, std::nullopt);
}

TEST(LabelCodeReader, ReadsGeneratedCode128AndQr) {
  // The process id in the name keeps test processes that run side by side out of each other's
  // directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("labels-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](ZXing::BarcodeFormat format, const std::string& text, int width, int height) {
    ZXing::MultiFormatWriter writer(format);
    // Barcode readers need a blank zone around the code to find its edges.
    writer.setMargin(10);
    const ZXing::BitMatrix matrix = writer.encode(text, width, height);
    auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, matrix.width(), matrix.height());
    for (int y = 0; y < matrix.height(); ++y)
      for (int x = 0; x < matrix.width(); ++x) {
        // Rows are reached through the rowstride because a pixbuf may pad them: 3 pixels take 9
        // bytes, but the next row may begin at byte 12. Each pixel is 3 bytes, as there is no
        // alpha channel.
        guint8* p = picture->get_pixels() + y * picture->get_rowstride() + x * 3;
        p[0] = p[1] = p[2] = matrix.get(x, y) ? 0 : 255;
      }
    // The first four characters name the file, giving 8645.png and IMEI.png. Another text with the
    // same beginning would overwrite the earlier picture.
    const std::string path = (dir / (text.substr(0, 4) + ".png")).string();
    picture->save(path, "png");
    return path;
  };
  // The reader returns the text as printed, hyphens included; the cleaning seen on the
  // confirmation sheet is not its work.
  EXPECT_EQ(app::readLabelCodes(write(ZXing::BarcodeFormat::Code128, "8645-1200-0007-919", 600, 160)),
            (app::CodeDetection{std::string("8645-1200-0007-919")}));
  EXPECT_EQ(app::readLabelCodes(write(ZXing::BarcodeFormat::QRCode, "IMEI 864512000007919", 300, 300)),
            (app::CodeDetection{std::string("IMEI 864512000007919")}));
  const std::string notPicture = (dir / "note.png").string();
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // the reader opens it.
  std::ofstream(notPicture) << "not a picture";
  EXPECT_TRUE(app::readLabelCodes(notPicture).empty());
  std::filesystem::remove_all(dir);
}

// The scanner reads the camera's frames only while it runs; a frame without a code says so
// and reports nothing; the camera is disposed with the scanner.
TEST(CameraCodeScanner, ReadsTheCamerasFramesWhileRunning) {
  ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::Code128);
  writer.setMargin(10);
  const ZXing::BitMatrix matrix = writer.encode("864512000099001", 600, 160);
  auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, matrix.width(), matrix.height());
  for (int y = 0; y < matrix.height(); ++y)
    for (int x = 0; x < matrix.width(); ++x) {
      guint8* p = picture->get_pixels() + y * picture->get_rowstride() + x * 3;
      p[0] = p[1] = p[2] = matrix.get(x, y) ? 0 : 255;
    }
  gchar* buffer = nullptr;
  gsize size = 0;
  picture->save_to_buffer(buffer, size, "png");
  // The length is passed because PNG data contains zero bytes, at which a plain C string would
  // end. The copy also lets GLib's buffer be freed right away.
  const std::string label(buffer, size);
  g_free(buffer);

  auto owned = std::make_unique<fw::camera::FakeCameraController>();
  // The scanner takes ownership of the camera below, so this reference is good only until
  // scanner.reset(). The disposal count is a separate local and can still be read afterwards.
  fw::camera::FakeCameraController& camera = *owned;
  int disposals = 0;
  camera.onDispose = [&] { ++disposals; };
  auto scanner = std::make_unique<app::CameraCodeScanner>(std::move(owned), "en");
  std::vector<app::CodeDetection> seen;
  scanner->onDetection([&](const app::CodeDetection& codes) { seen.push_back(codes); });
  camera.deliver(label);
  EXPECT_TRUE(seen.empty()) << "nothing is read before the scanner starts";
  scanner->start();
  // A frame without data and one that is no picture end alike: nothing is reported and the note
  // says that no code was found.
  camera.deliver(std::nullopt);
  camera.deliver(std::string("not a picture"));
  EXPECT_TRUE(seen.empty());
  auto* note = fw::ui::findWidgetAs<Gtk::Label>(scanner->preview(), "scan-camera-note");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(std::string(note->get_text()), app::tr("scanNoCode", "en"));
  camera.deliver(label);
  // No events are pumped between delivery and check, so the scanner has to decode and report
  // within deliver() itself. The earlier deliveries added nothing, hence a single entry.
  EXPECT_EQ(seen, (std::vector<app::CodeDetection>{{std::string("864512000099001")}}));
  EXPECT_FALSE(note->get_visible());
  scanner->stop();
  // The same picture that was read a moment ago now adds nothing, so it is the stop that silences
  // the scanner and not the picture.
  camera.deliver(label);
  EXPECT_EQ(seen.size(), 1u);
  scanner.reset();
  EXPECT_EQ(disposals, 1);
}
