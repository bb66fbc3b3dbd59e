// The scanner screen under Xvfb with the camera's fakes: frames, captures and their
// pages, the strip's order, busy, the permission states, finishing and its failure.
#include <async/spawn.h>
#include <camera/fake_camera.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <image/image_codec.h>
#include <router/router.h>
#include <router/router_view.h>
#include <state/provider_container.h>
#include <ui/window_host.h>

#include <stdexcept>

#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/camera_providers.h"
#include "data/scanner/scan_pdf.h"
#include "features/scanner/document_scanner_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using fw::camera::PermissionStatus;

// A frame of one grey level, so that each capture's page can be told apart.
std::string frameOf(std::uint8_t level) {
  // The picture is flat, so only the level separates two captures. The tests compare the pages'
  // JPEG bytes after moving and deleting, which works only while each capture in a test uses its
  // own level.
  fw::image::Raster raster(120, 90);
  std::fill(raster.pixels.begin(), raster.pixels.end(), level);
  return fw::image::encodeJpeg(raster, 90);
}

// The co_return is never reached, but it makes this function a coroutine. The exception therefore
// travels through the task and surfaces where the task is awaited, as a failing PDF build would,
// instead of leaving the builder call itself.
fw::Task<std::string> brokenPdf(std::vector<std::string>) {
  throw std::runtime_error("no room for the PDF");
  co_return std::string();
}

// Builds the provider container with fakes for the camera, the permissions and the PDF builder,
// then hosts the screen in the base's window. Tests drive it by widget name and read the counters.
// The container has to be complete before open(), since the screen takes it by reference, and it
// has to outlive the screen.
class ScannerRig : public ui_test::PageWindow {
 public:
  explicit ScannerRig(std::deque<PermissionStatus> statuses = {PermissionStatus::granted}) {
    permissions->statuses = std::move(statuses);
    std::vector<fw::Override> overrides;
    // The label checks and says() compare against English texts, so the locale is pinned rather
    // than taken from the machine.
    overrides.push_back(app::localeProvider.overrideWithValue("en"));
    // Ownership goes to whoever calls the factory, and the rig keeps only a raw pointer for
    // delivering frames and reading counters. The dispose hook counts in the rig, so the count can
    // still be read once the controller is gone.
    overrides.push_back(app::cameraFactoryProvider.overrideWithValue(app::CameraFactory([this](const std::string&) {
      auto made = std::make_unique<fw::camera::FakeCameraController>();
      camera = made.get();
      made->onDispose = [this] { ++disposals; };
      return std::unique_ptr<fw::camera::CameraController>(std::move(made));
    })));
    // The rig and the container share one fake, so a test can set the answers before open() and
    // read the request counts afterwards.
    overrides.push_back(
        app::cameraPermissionsProvider.overrideWithValue(std::shared_ptr<fw::camera::CameraPermissions>(permissions)));
    overrides.push_back(
        app::scanPdfBuilderProvider.overrideWithValue(app::ScanPdfBuilder([this](std::vector<std::string> jpegs) {
          // Counted before the outcome is chosen, so a failed build counts too. pdfFails is read
          // on each call, which lets a test fail one finish and let the next one through on the
          // same screen.
          ++pdfBuilds;
          return pdfFails ? brokenPdf(std::move(jpegs)) : app::buildScanPdf(std::move(jpegs));
        })));
    container = std::make_unique<fw::ProviderContainer>(std::move(overrides));
  }
  ~ScannerRig() {
    // Detached work may still be using the container, so it is drained before anything is torn
    // down. close() follows because the window belongs to the base class, which is destroyed after
    // the rig's own members: the screen must be gone before the container it refers to.
    waitFor([] { return fw::detachedTasksRunning() == 0; });
    close();
  }

  // The returned reference is good until close(), as the widget is managed by the window that
  // shows it. The wait covers the asynchronous permission read, so a test starts from a settled
  // state.
  app::DocumentScannerScreen& open() {
    auto& screen = *Gtk::make_managed<app::DocumentScannerScreen>(
        *container, [this](std::optional<app::DocumentScanResult> result) {
          // closedWith is empty both before closing and after closing without a result, so tests
          // read closings as well to tell the two apart.
          ++closings;
          closedWith = std::move(result);
        });
    show(screen, 900, 800);
    waitFor([&] { return screen.permission().has_value(); });
    return screen;
  }
  bool says(const std::string& key) {
    // The text is compared inside the wait, so another message showing first does not end it
    // early.
    return waitFor([&] { return host.snackBars().showing() && host.snackBars().text() == app::tr(key, "en"); });
  }
  std::string labelOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    // A missing label gives "(none)", so a comparison fails with readable text instead of
    // dereferencing null.
    return label ? label->get_text().raw() : std::string("(none)");
  }
  bool sensitive(const std::string& name) {
    auto* widget = find(name);
    // A widget that does not exist counts as not sensitive.
    return widget && widget->is_sensitive();
  }
  // Delivers a frame and captures it, waiting for its page.
  bool captured(app::DocumentScannerScreen& screen, std::uint8_t level) {
    // Success means exactly one page more than before and busy cleared. Waiting for busy matters
    // because a capture or finish made while the screen is busy is refused, so the caller's next
    // step would do nothing.
    const std::size_t before = screen.pages().size();
    camera->deliver(frameOf(level));
    if (!press("scan-capture")) return false;
    return waitFor([&] { return screen.pages().size() == before + 1 && !screen.busy(); });
  }

  std::shared_ptr<fw::camera::FakeCameraPermissions> permissions =
      std::make_shared<fw::camera::FakeCameraPermissions>();
  // Borrowed from the controller the factory made: null until the factory runs, and not to be used
  // once that controller has been disposed.
  fw::camera::FakeCameraController* camera = nullptr;
  std::unique_ptr<fw::ProviderContainer> container;
  int closings = 0;
  int disposals = 0;
  std::optional<app::DocumentScanResult> closedWith;
  bool pdfFails = false;
  int pdfBuilds = 0;
};

}  // namespace

TEST(DocumentScannerScreen, CaptureNeedsAFrameFirst) {
  ScannerRig rig;
  app::DocumentScannerScreen& screen = rig.open();
  EXPECT_FALSE(rig.shows("scan-strip")) << "no pages, no strip";
  EXPECT_FALSE(rig.shows("scan-finish")) << "no pages, no finish";
  ASSERT_TRUE(rig.press("scan-capture"));
  EXPECT_TRUE(rig.says("scanNoFrame"));
  // The second check waits for the same text, so the first message has to go or it would satisfy
  // that check by itself.
  rig.host.snackBars().dismiss();
  rig.camera->deliver(std::nullopt);
  rig.camera->deliver(std::string());
  ASSERT_TRUE(rig.press("scan-capture"));
  EXPECT_TRUE(rig.says("scanNoFrame")) << "events without a picture are no frame";
  EXPECT_FALSE(screen.busy());
  EXPECT_TRUE(screen.pages().empty());
}

TEST(DocumentScannerScreen, PagesAreLabelledByPositionAndMoveAndGo) {
  ScannerRig rig;
  app::DocumentScannerScreen& screen = rig.open();
  ASSERT_TRUE(rig.captured(screen, 30));
  EXPECT_FALSE(rig.sensitive("scan-move-left-0"));
  EXPECT_FALSE(rig.sensitive("scan-move-right-0")) << "one page: both ends";
  EXPECT_EQ(rig.findAs<fw::ui::ActionButton>("scan-finish")->labelText().raw(), "Done (1 page)");
  ASSERT_TRUE(rig.captured(screen, 130));
  ASSERT_TRUE(rig.captured(screen, 230));
  EXPECT_EQ(rig.labelOf("scan-page-label-0"), "Front");
  EXPECT_EQ(rig.labelOf("scan-page-label-1"), "Back");
  EXPECT_EQ(rig.labelOf("scan-page-label-2"), "Page 3");
  EXPECT_FALSE(rig.sensitive("scan-move-left-0"));
  EXPECT_TRUE(rig.sensitive("scan-move-right-0"));
  EXPECT_TRUE(rig.sensitive("scan-move-left-2"));
  EXPECT_FALSE(rig.sensitive("scan-move-right-2"));
  ASSERT_TRUE(rig.shows("scan-finish"));
  EXPECT_EQ(rig.findAs<fw::ui::ActionButton>("scan-finish")->labelText().raw(), "Done (3 pages)");

  const std::string third = screen.pages()[2].jpeg;
  const std::string second = screen.pages()[1].jpeg;
  // If both captures gave the same bytes, the order checks below could not notice a move that did
  // nothing.
  ASSERT_NE(third, second);
  ASSERT_TRUE(rig.press("scan-move-left-2"));
  ASSERT_EQ(screen.pages().size(), 3u);
  EXPECT_EQ(screen.pages()[1].jpeg, third) << "the third page is now the back";
  EXPECT_EQ(screen.pages()[2].jpeg, second);
  // The label belongs to the position and not to the page: this one was "Page 3" before the move.
  EXPECT_EQ(rig.labelOf("scan-page-label-1"), "Back");

  // The order is now first, third, second. Deleting the first leaves third, second, so the third
  // capture becomes the front and no widget with index 2 remains.
  ASSERT_TRUE(rig.press("scan-delete-0"));
  ASSERT_EQ(screen.pages().size(), 2u);
  EXPECT_EQ(screen.pages()[0].jpeg, third);
  EXPECT_EQ(rig.labelOf("scan-page-label-0"), "Front");
  EXPECT_EQ(rig.find("scan-page-2"), nullptr);
}

TEST(DocumentScannerScreen, BusyRefusesASecondCaptureAndHidesFinish) {
  ScannerRig rig;
  app::DocumentScannerScreen& screen = rig.open();
  ASSERT_TRUE(rig.captured(screen, 90));
  rig.camera->deliver(frameOf(200));
  // Called directly, so the busy state can be checked before the main loop runs again and brings
  // the result.
  screen.capture();
  EXPECT_TRUE(screen.busy());
  EXPECT_FALSE(rig.shows("scan-finish"));
  EXPECT_FALSE(rig.shows("scan-capture"));
  EXPECT_TRUE(rig.shows("scan-capture-progress"));
  // The capture and finish buttons are hidden by now, so direct calls are the way to reach the
  // screen's own refusals.
  screen.capture();
  screen.finish();
  ASSERT_TRUE(rig.waitFor([&] { return !screen.busy(); }));
  EXPECT_EQ(screen.pages().size(), 2u) << "one capture taken, the second refused";
  EXPECT_EQ(rig.pdfBuilds, 0) << "finish refused while busy";
}

TEST(DocumentScannerScreen, AFrameThatIsNoPictureLeavesThePagesAlone) {
  ScannerRig rig;
  app::DocumentScannerScreen& screen = rig.open();
  // Not empty, so it counts as a frame and gets past the scanNoFrame check. It fails later, in the
  // processing, which has a message of its own.
  rig.camera->deliver(std::string("not a picture"));
  ASSERT_TRUE(rig.press("scan-capture"));
  EXPECT_TRUE(rig.says("scanProcessError"));
  EXPECT_FALSE(screen.busy());
  EXPECT_TRUE(screen.pages().empty());
  EXPECT_TRUE(rig.sensitive("scan-capture"));
}

TEST(DocumentScannerScreen, PermissionStatesAndWhatRetryDoes) {
  struct Case {
    const char* name;
    PermissionStatus status;
    bool camera;
    bool settings;
    int requestsOnRetry;
    int readsOnRetry;
  };
  const Case cases[] = {
      {"granted", PermissionStatus::granted, true, false, 0, 0},
      {"limited", PermissionStatus::limited, true, false, 0, 0},
      {"denied asks again", PermissionStatus::denied, false, false, 1, 0},
      {"restricted asks again", PermissionStatus::restricted, false, false, 1, 0},
      {"permanently denied reads again", PermissionStatus::permanentlyDenied, false, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScannerRig rig({c.status});
    // The answer to asking again stays denied, so the screen remains in its denied state while the
    // counts are compared.
    rig.permissions->requests = {PermissionStatus::denied};
    rig.open();
    EXPECT_EQ(rig.shows("scan-camera"), c.camera);
    EXPECT_EQ(rig.shows("scan-denied"), !c.camera);
    EXPECT_EQ(rig.shows("scan-denied-settings"), c.settings);
    EXPECT_FALSE(rig.findAs<Gtk::Spinner>("scan-loading")->property_active())
        << "the hidden spinner would turn the frame clock for nothing";
    if (c.camera) {
      // A widget has a Gdk window only once it is realized, hence the assertion before the
      // pass-through flag is read.
      const Glib::RefPtr<Gdk::Window> guide = rig.findAs<Gtk::DrawingArea>("scan-guide")->get_window();
      ASSERT_TRUE(guide);
      EXPECT_TRUE(guide->get_pass_through()) << "the framing guide passes the clicks to the preview under it";
      // With the camera showing there is no retry to press, so the last two columns of these rows
      // are not used.
      continue;
    }
    ASSERT_TRUE(rig.press("scan-denied-rescan"));
    // Opening reads the status once and a retry adds one request or one read, so the sum reaches 2
    // either way: 1 + 1 for denied, 0 + 2 for permanently denied. The next two checks tell which
    // it was.
    ASSERT_TRUE(rig.waitFor([&] { return rig.permissions->requestsMade + rig.permissions->statusReads == 2; }));
    EXPECT_EQ(rig.permissions->requestsMade, c.requestsOnRetry);
    EXPECT_EQ(rig.permissions->statusReads, 1 + c.readsOnRetry);
    if (c.settings) {
      ASSERT_TRUE(rig.press("scan-denied-settings"));
      EXPECT_EQ(rig.permissions->settingsOpened, 1);
    }
  }
  ScannerRig allowed({PermissionStatus::denied});
  allowed.permissions->requests = {PermissionStatus::granted};
  allowed.open();
  ASSERT_TRUE(allowed.press("scan-denied-rescan"));
  EXPECT_TRUE(allowed.waitShown("scan-camera")) << "granted on asking: the preview comes";
}

TEST(DocumentScannerScreen, FinishGivesThePagesAndTheirPdf) {
  ScannerRig rig;
  app::DocumentScannerScreen& screen = rig.open();
  ASSERT_TRUE(rig.captured(screen, 60));
  ASSERT_TRUE(rig.captured(screen, 180));
  // Swaps the two pages, so that the order on the screen differs from the order of capture and the
  // result is shown to follow the screen.
  ASSERT_TRUE(rig.press("scan-move-right-0"));
  const std::vector<app::DocumentScanPage> order = screen.pages();
  ASSERT_TRUE(rig.press("scan-finish"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.closings == 1; }));
  ASSERT_TRUE(rig.closedWith);
  ASSERT_EQ(rig.closedWith->pages.size(), 2u);
  EXPECT_EQ(rig.closedWith->pages[0].jpeg, order[0].jpeg);
  EXPECT_EQ(rig.closedWith->pages[1].jpeg, order[1].jpeg);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check.
  EXPECT_EQ(rig.closedWith->pdf.rfind("%PDF-", 0), 0u);
  EXPECT_LT(rig.closedWith->pdf.find(order[0].jpeg), rig.closedWith->pdf.find(order[1].jpeg)) << "pages in order";
}

TEST(DocumentScannerScreen, APdfThatCannotBeBuiltKeepsThePagesAndTheScreen) {
  ScannerRig rig;
  app::DocumentScannerScreen& screen = rig.open();
  ASSERT_TRUE(rig.captured(screen, 60));
  rig.pdfFails = true;
  ASSERT_TRUE(rig.press("scan-finish"));
  EXPECT_TRUE(rig.says("scanProcessError"));
  EXPECT_FALSE(screen.busy());
  EXPECT_EQ(screen.pages().size(), 1u);
  EXPECT_EQ(rig.closings, 0);
  EXPECT_TRUE(rig.shows("scan-finish")) << "finish may be tried again";
  // The same screen and the same page are used again, which shows that the failure left everything
  // needed for a second try.
  rig.pdfFails = false;
  ASSERT_TRUE(rig.press("scan-finish"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.closings == 1; }));
  ASSERT_TRUE(rig.closedWith);
  EXPECT_EQ(rig.closedWith->pages.size(), 1u);
}

TEST(DocumentScannerScreen, BackGivesNothingAndTheCameraGoesWithTheScreen) {
  ScannerRig rig;
  app::DocumentScannerScreen& screen = rig.open();
  ASSERT_TRUE(rig.captured(screen, 60));
  ASSERT_TRUE(rig.press("scan-torch"));
  ASSERT_TRUE(rig.press("scan-flip"));
  EXPECT_EQ(rig.camera->torchToggles, 1);
  EXPECT_EQ(rig.camera->switches, 1);
  ASSERT_TRUE(rig.press("scan-bar-back"));
  EXPECT_EQ(rig.closings, 1);
  EXPECT_FALSE(rig.closedWith);
  EXPECT_EQ(rig.disposals, 0) << "the opener takes the screen away, not the back button";
  // The destructor calls close() again, so closing twice has to be harmless.
  rig.close();
  EXPECT_EQ(rig.disposals, 1);
}

TEST(DocumentScannerScreen, AResultForAClosedScreenIsDropped) {
  ScannerRig rig;
  app::DocumentScannerScreen& screen = rig.open();
  rig.camera->deliver(frameOf(100));
  screen.capture();
  ASSERT_TRUE(screen.busy());
  rig.close();  // the screen goes while its frame is on the worker
  // Lets the capture run to its end with the screen already gone. Its result must neither touch
  // the screen nor call the closing callback.
  EXPECT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  EXPECT_EQ(rig.closings, 0);
  EXPECT_EQ(rig.disposals, 1);
}

namespace {

// The outer optional says that the scanner has returned, the inner one what it returned. Leaving
// by back sets the outer and leaves the inner empty. The pointers must stay good until the task
// ends, which the test ensures by waiting for the result.
fw::Task<void> scanInto(fw::ProviderContainer* container, fw::Router* router,
                        std::optional<std::optional<app::DocumentScanResult>>* out) {
  fw::Task<std::optional<app::DocumentScanResult>> scanning = app::openDocumentScanner(*container, *router);
  out->emplace(co_await std::move(scanning));
}

}  // namespace

TEST(OpenDocumentScanner, PushesTheScannerAndGivesWhatItClosesWith) {
  for (const bool finish : {true, false}) {
    SCOPED_TRACE(finish ? "finished" : "left by the back action");
    ScannerRig rig;
    fw::Router router(apptest::labelPages({"/home"}, "/home"));
    auto& view = *Gtk::make_managed<fw::RouterView>(router);
    rig.show(view, 900, 800);
    std::optional<std::optional<app::DocumentScanResult>> result;
    fw::spawn(scanInto(rig.container.get(), &router, &result), "test: ");
    ASSERT_TRUE(rig.waitShown("scan-screen"));
    auto* screen = rig.findAs<app::DocumentScannerScreen>("scan-screen");
    ASSERT_TRUE(rig.waitFor([&] { return screen->permission().has_value(); }));
    if (finish) {
      ASSERT_TRUE(rig.captured(*screen, 70));
      ASSERT_TRUE(rig.press("scan-finish"));
    } else {
      ASSERT_TRUE(rig.press("scan-bar-back"));
    }
    ASSERT_TRUE(rig.waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->has_value(), finish);
    if (finish) EXPECT_EQ((*result)->pages.size(), 1u);
    EXPECT_TRUE(rig.waitFor([&] { return rig.find("scan-screen") == nullptr; })) << "the scanner page is gone";
    // The router is declared after the rig and so destroyed before it. The view refers to the
    // router, so it has to go now and not in the rig's destructor.
    rig.close();
  }
}
