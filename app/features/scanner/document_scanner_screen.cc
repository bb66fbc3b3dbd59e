/*
 * Takes the scan from camera frame to PDF. Camera events keep the newest frame in latestFrame_,
 * capture() sends a copy to a worker, and the JPEG that comes back joins pages_, which finish()
 * turns into one PDF. The permission, the pages and the busy flag are the shared state, and
 * refresh() derives the visible widgets from them, so a change to one must be followed by a
 * refresh. The coroutines are static and test their lifetime token after the wait before they
 * touch the screen. The opener at the end wraps the screen in a route and turns its closing
 * callback into an awaited result.
 */
#include "features/scanner/document_scanner_screen.h"

#include <async/completer.h>
#include <async/one_shot_worker.h>
#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <text/filled_text.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <cmath>

#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/camera_providers.h"
#include "components/fixed_style.h"
#include "components/ops_app_bar.h"
#include "components/rounded_path.h"
#include "data/scanner/document_scan_processing.h"
#include "data/scanner/scan_pdf.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "document scanner: ";
// The guide is only drawn: capture() passes the frame on whole, not cut to this rectangle.
constexpr double kGuideWidth = 280;
constexpr double kGuideHeight = 180;
constexpr double kGuideRadius = 14;
constexpr double kGuideLine = 3;

using fw::camera::PermissionStatus;

// What runs on the worker: bytes in, the page's JPEG out, empty when the frame is no
// picture.
std::string scannedPage(std::string frame) {
  std::optional<std::string> page = processDocumentFrame(frame);
  return page ? std::move(*page) : std::string();
}

// A status not read yet is an empty optional, which equals neither value, so it gives false just
// as a refusal does. refresh() therefore tests for the empty case first.
bool showsCamera(const std::optional<PermissionStatus>& status) {
  return status == PermissionStatus::granted || status == PermissionStatus::limited;
}

}  // namespace

// Members are initialised in the header's order, not this list's: language_ must stay declared
// before the bar, the buttons, the strip and the denied view, whose texts use it.
DocumentScannerScreen::DocumentScannerScreen(fw::ProviderContainer& container, Closing closing)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      closing_(std::move(closing)),
      language_(container.read(localeProvider)),
      permissions_(container.read(cameraPermissionsProvider)),
      bar_(opsAppBar("scan-bar", tr("scanDocTitle", language_))),
      finish_(pluralText("scanDonePdf", 0, language_), fw::ui::ActionButton::Kind::text, fw::ui::lucide::fileText),
      torch_(fw::ui::lucide::zapOff, tr("scanTorch", language_)),
      capture_(tr("aiCaptureButton", language_), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::camera),
      flip_(fw::ui::lucide::switchCamera, tr("scanFlip", language_)),
      strip_(
          {[this](std::size_t index, int step) { move(index, step); }, [this](std::size_t index) { remove(index); }}),
      denied_(
          "scan-denied", language_, [this] { permissions_->openSettings(); }, [this] { retry(); }) {
  set_name("scan-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  bar_.showBack(true);
  bar_.signalBack().connect([this] { close(std::nullopt); });
  finish_.set_name("scan-finish");
  applyFixedStyle(finish_, "* { color: #F79527; font-weight: bold; }");
  finish_.signal_clicked().connect([this] { finish(); });
  // Keeps a show_all from revealing the button while there are no pages; refresh() alone shows it.
  finish_.set_no_show_all(true);
  bar_.addAction(finish_);

  // The camera preview with the framing guide and the controls over it.
  loading_.set_name("scan-loading");
  loading_.set_halign(Gtk::ALIGN_CENTER);
  loading_.set_valign(Gtk::ALIGN_CENTER);
  loading_.set_size_request(40, 40);
  guide_.set_name("scan-guide");
  // With false the handler runs ahead of the widget's default draw handler, and drawGuide returns
  // false so that drawing goes on.
  guide_.signal_draw().connect(sigc::mem_fun(*this, &DocumentScannerScreen::drawGuide), false);
  hint_.set_name("scan-hint");
  hint_.set_text(tr("scanDocHint", language_));
  hint_.set_justify(Gtk::JUSTIFY_CENTER);
  hint_.set_line_wrap(true);
  applyFixedStyle(hint_, "* { color: #FFFFFF; background-color: transparent; }");
  torch_.set_name("scan-torch");
  torch_.signal_clicked().connect([this] {
    if (!camera_) return;
    camera_->toggleTorch();
    // The glyph follows what the camera reports after the toggle, so it stays right if the toggle
    // changed nothing.
    torch_.setGlyph(camera_->torchOn() ? fw::ui::lucide::zap : fw::ui::lucide::zapOff);
  });
  capture_.set_name("scan-capture");
  applyFixedStyle(capture_, "* { background-color: #F79527; background-image: none; color: #FFFFFF; }");
  capture_.signal_clicked().connect([this] { capture(); });
  captureProgress_.set_name("scan-capture-progress");
  captureProgress_.set_size_request(24, 24);
  // Button and spinner share the slot and refresh() shows one of them by busy_; a show_all must
  // not bring up both.
  captureProgress_.set_no_show_all(true);
  captureSlot_.pack_start(capture_, Gtk::PACK_SHRINK);
  captureSlot_.pack_start(captureProgress_, Gtk::PACK_SHRINK);
  captureSlot_.set_halign(Gtk::ALIGN_CENTER);
  flip_.set_name("scan-flip");
  flip_.signal_clicked().connect([this] {
    if (camera_) camera_->switchCamera();
  });
  for (Gtk::Widget* button : std::initializer_list<Gtk::Widget*>{&torch_, &captureSlot_, &flip_}) {
    button->set_halign(Gtk::ALIGN_CENTER);
    buttons_.pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
  }
  buttons_.set_homogeneous(true);
  applyFixedStyle(torch_, "* { color: #FFFFFF; }");
  applyFixedStyle(flip_, "* { color: #FFFFFF; }");
  controls_.set_valign(Gtk::ALIGN_END);
  controls_.set_margin_bottom(16);
  controls_.set_margin_start(16);
  controls_.set_margin_end(16);
  controls_.pack_start(hint_, Gtk::PACK_SHRINK);
  controls_.pack_start(buttons_, Gtk::PACK_SHRINK);

  camera_ = container.read(cameraFactoryProvider)(language_);
  // An event without a picture leaves the previous frame in place. The handler holds the bare
  // screen pointer, so the subscription must not outlive the screen.
  frames_ = camera_->captures().subscribe([this](const fw::camera::CaptureEvent& event) {
    if (event.image && !event.image->empty()) latestFrame_ = *event.image;
  });
  Gtk::Widget& live = camera_->preview();
  live.set_hexpand(true);
  live.set_vexpand(true);
  preview_.add(live);
  preview_.add_overlay(guide_);
  preview_.set_overlay_pass_through(guide_, true);
  // The guide draws in a window of its own, which would still take the clicks meant for
  // the preview under it (the desktop camera's "Choose photos"): that window passes them on.
  guide_.signal_realize().connect([this] {
    if (const Glib::RefPtr<Gdk::Window> window = guide_.get_window()) window->set_pass_through(true);
  });
  // Added after the guide, so the controls lie above it.
  preview_.add_overlay(controls_);
  cameraView_.set_name("scan-camera");
  cameraView_.pack_start(preview_, Gtk::PACK_EXPAND_WIDGET);
  cameraView_.pack_start(strip_, Gtk::PACK_SHRINK);

  // refresh() picks these children by name, so the names here and there must agree.
  body_.add(loading_, "loading");
  body_.add(cameraView_, "camera");
  body_.add(denied_, "denied");
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  // A Gtk::Stack turns only to a child that is itself visible, so the children are shown before
  // refresh() chooses one.
  show_all_children();
  refresh();
  // Opening the page only reads the status, without a request. The task ends in refresh(), so it
  // starts once the widgets are in place.
  fw::spawn(readPermission(this, lifetime_.token(), false), kLogPrefix);
}

DocumentScannerScreen::~DocumentScannerScreen() {
  // Frames stop first, so that no event reaches a screen being torn down; then the preview leaves
  // the overlay before its camera is disposed of.
  frames_ = {};
  if (camera_) {
    // The cast is needed because Gtk::Bin has a remove() without arguments that hides the
    // container's.
    static_cast<Gtk::Container&>(preview_).remove(camera_->preview());
    camera_->dispose();
  }
}

void DocumentScannerScreen::refresh() {
  // A spinner turns for as long as it is active, shown or not: only while it is on show.
  if (permission_)
    loading_.stop();
  else
    loading_.start();
  if (!permission_) {
    body_.set_visible_child("loading");
  } else if (showsCamera(permission_)) {
    body_.set_visible_child("camera");
  } else {
    denied_.showSettings(permission_ == PermissionStatus::permanentlyDenied);
    body_.set_visible_child("denied");
  }
  finish_.setLabel(pluralText("scanDonePdf", static_cast<std::int64_t>(pages_.size()), language_));
  // The same condition as the guard in finish().
  finish_.set_visible(!pages_.empty() && !busy_);
  capture_.set_sensitive(!busy_);
  capture_.set_visible(!busy_);
  captureProgress_.set_visible(busy_);
  if (busy_) {
    captureProgress_.start();
  } else {
    captureProgress_.stop();
  }
}

void DocumentScannerScreen::refreshPages() {
  // The strip's callbacks name pages by index, so it is filled anew after each change; old indexes
  // would point at other pages.
  strip_.display(pages_, language_);
  refresh();
}

void DocumentScannerScreen::setBusy(bool busy) {
  busy_ = busy;
  refresh();
}

void DocumentScannerScreen::showMessage(const std::string& key) {
  // Without a window host around the screen the message is dropped.
  if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().showMessage(tr(key, language_));
}

void DocumentScannerScreen::retry() {
  // Permanently denied: only the settings can change it, so the status is read again;
  // otherwise the permission is asked for.
  const bool ask = permission_ != PermissionStatus::permanentlyDenied;
  fw::spawn(readPermission(this, lifetime_.token(), ask), kLogPrefix);
}

fw::Task<void> DocumentScannerScreen::readPermission(DocumentScannerScreen* self, fw::LifetimeToken alive, bool ask) {
  // This copy keeps the permissions object alive through the wait, even if the screen goes
  // meanwhile.
  std::shared_ptr<fw::camera::CameraPermissions> permissions = self->permissions_;
  fw::Task<PermissionStatus> reading = ask ? permissions->request() : permissions->status();
  const PermissionStatus status = co_await std::move(reading);
  if (!alive) co_return;
  self->permission_ = status;
  self->refresh();
}

void DocumentScannerScreen::capture() {
  if (!latestFrame_) {
    showMessage("scanNoFrame");
    return;
  }
  if (busy_) return;
  setBusy(true);
  // The task gets its own copy, since a new event may replace latestFrame_ while the worker runs.
  fw::spawn(process(this, lifetime_.token(), *latestFrame_), kLogPrefix);
}

fw::Task<void> DocumentScannerScreen::process(DocumentScannerScreen* self, fw::LifetimeToken alive, std::string frame) {
  std::string page;
  // A throw and a frame that is no picture both leave page empty and share the error branch below;
  // only the log tells them apart. Logging comes before the token test, so it happens even when
  // the screen has gone.
  try {
    fw::Task<std::string> working = fw::runOneShot(&scannedPage, std::move(frame));
    page = co_await std::move(working);
    if (page.empty()) fw::debugLog(kLogPrefix, "a frame is no picture");
  } catch (...) {
    fw::logFailure(kLogPrefix, "a frame could not be processed", std::current_exception());
    page.clear();
  }
  if (!alive) co_return;
  if (page.empty()) {
    self->setBusy(false);
    self->showMessage("scanProcessError");
    co_return;
  }
  self->pages_.push_back(DocumentScanPage{std::move(page)});
  // Set directly, because refreshPages() already ends in the refresh that setBusy() would do.
  self->busy_ = false;
  self->refreshPages();
}

void DocumentScannerScreen::move(std::size_t index, int step) {
  // Signed, so that a step of -1 from index 0 gives -1 and is refused instead of wrapping round.
  // With three pages, index 2 and step 1 give 3, which is refused too.
  const long target = static_cast<long>(index) + step;
  if (index >= pages_.size() || target < 0 || target >= static_cast<long>(pages_.size())) return;
  DocumentScanPage page = std::move(pages_[index]);
  pages_.erase(pages_.begin() + static_cast<long>(index));
  // The target is the place in the final order and needs no correction after the erase: for A, B,
  // C, move(0, 1) leaves B, C and inserts A at 1, giving B, A, C.
  pages_.insert(pages_.begin() + target, std::move(page));
  refreshPages();
}

void DocumentScannerScreen::remove(std::size_t index) {
  if (index >= pages_.size()) return;
  pages_.erase(pages_.begin() + static_cast<long>(index));
  refreshPages();
}

void DocumentScannerScreen::finish() {
  if (pages_.empty() || busy_) return;
  setBusy(true);
  fw::spawn(buildResult(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> DocumentScannerScreen::buildResult(DocumentScannerScreen* self, fw::LifetimeToken alive) {
  // move() and remove() do not test busy_, so pages_ may change during the build; the copy makes
  // the result's pages the ones in the PDF.
  std::vector<DocumentScanPage> pages = self->pages_;
  std::vector<std::string> jpegs;
  jpegs.reserve(pages.size());
  for (const DocumentScanPage& page : pages) jpegs.push_back(page.jpeg);
  std::optional<std::string> pdf;
  try {
    // Read inside the try, so a failing provider ends like a failing build: pdf stays unset.
    const ScanPdfBuilder build = self->container_.read(scanPdfBuilderProvider);
    fw::Task<std::string> building = build(std::move(jpegs));
    pdf = co_await std::move(building);
  } catch (...) {
    fw::logFailure(kLogPrefix, "the PDF could not be built", std::current_exception());
  }
  if (!alive) co_return;
  if (!pdf) {
    // The pages stay, and so does the screen: the user may try again or go back.
    self->setBusy(false);
    self->showMessage("scanProcessError");
    co_return;
  }
  // busy_ stays set, so no capture or finish starts while the screen is being taken away.
  self->close(DocumentScanResult{std::move(pages), std::move(*pdf)});
}

void DocumentScannerScreen::close(std::optional<DocumentScanResult> result) {
  if (!closing_) return;
  // The callback may take the screen away: nothing of it is touched after the call.
  Closing closing = std::move(closing_);
  // A moved-from std::function has an unspecified value, so it is cleared by hand; the test above
  // then turns a second close into nothing.
  closing_ = nullptr;
  closing(std::move(result));
}

bool DocumentScannerScreen::drawGuide(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double width = guide_.get_allocated_width();
  const double height = guide_.get_allocated_height();
  // Centres the guide on whole units: a width of 400 gives 60, and 401 gives 60.5, rounded to 61.
  // In an area narrower than the guide x is negative and the sides fall outside.
  const double x = std::round((width - kGuideWidth) / 2);
  const double y = std::round((height - kGuideHeight) / 2);
  roundedRectanglePath(cr, x, y, kGuideWidth, kGuideHeight, kGuideRadius);
  cr->set_source_rgba(1, 1, 1, 0.9);
  cr->set_line_width(kGuideLine);
  cr->stroke();
  return false;
}

namespace {

// Completes the opener's wait with nothing when the screen goes without a result.
struct ScanWait {
  fw::Completer<std::optional<DocumentScanResult>> done;
  ~ScanWait() {
    // Runs when the last holder, the route's builder or the closing callback, lets go; a result
    // already given is kept.
    if (!done.isCompleted()) done.complete(std::nullopt);
  }
};

}  // namespace

fw::Task<std::optional<DocumentScanResult>> openDocumentScanner(fw::ProviderContainer& container, fw::Router& router) {
  fw::Completer<std::optional<DocumentScanResult>> done;
  {
    // The block ends this function's own hold on the wait before it suspends. Held across the
    // co_await, it would keep ScanWait's destructor from running, and a page removed without its
    // callback would leave the opener waiting for good.
    auto wait = std::make_shared<ScanWait>();
    // This copy must share its state with the completer in ScanWait, as it is the one awaited
    // below.
    done = wait->done;
    fw::ProviderContainer* owner = &container;
    router.pushDetached("document-scanner", [owner, wait](fw::Router& pageRouter, const fw::RouteMatch&) {
      fw::Router* pages = &pageRouter;
      DocumentScannerScreen::Closing closing = [wait, pages](std::optional<DocumentScanResult> result) {
        // The result goes in before the pop, so ScanWait's destructor finds the wait completed.
        // close() runs this callable from a local, so its captures last through pop() even if the
        // screen does not.
        if (!wait->done.isCompleted()) wait->done.complete(std::move(result));
        pages->pop();
      };
      return static_cast<Gtk::Widget*>(Gtk::make_managed<DocumentScannerScreen>(*owner, std::move(closing)));
    });
  }
  auto waiting = done.wait();
  std::optional<DocumentScanResult> result = co_await waiting;
  co_return result;
}

}  // namespace app
