/*
 * Runs one scan from the camera permission to a confirmed value. The constructor spawns
 * readPermission, whose status decides which view build shows; the scanner view starts the camera,
 * detected picks a code from a report, confirm asks about it, and finish delivers the value and
 * leaves the route. busy_ is the gate they share: set from an accepted code until the sheet
 * closes, it drops further reports and keeps a rebuild from starting the camera. The two member
 * coroutines may outlive the screen, so they check a lifetime token after waiting, before they
 * touch it again.
 */
#include "features/devices/scan_screen.h"

#include <async/completer.h>
#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/ops_app_bar.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "data/devices/scanned_code.h"
#include "features/devices/device_texts.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "scan: ";
constexpr const char* kPrimary = "#F79527";

Gtk::Label& centredText(const std::string& name, const std::string& text, const std::string& css) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_line_wrap(true);
  label.set_justify(Gtk::JUSTIFY_CENTER);
  applyFixedStyle(label, css);
  return label;
}

}  // namespace

// The callbacks given to the scanner and the bar capture this without a lifetime check. The
// scanner is owned by the screen and destroyed in its destructor, and the bar is packed into the
// screen itself.
ScanScreen::ScanScreen(fw::ProviderContainer& container, fw::Router& router,
                       std::function<void(std::optional<std::string>)> onClosed)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      onClosed_(std::move(onClosed)),
      bar_(opsAppBar("scan-bar", tr("scanTitle", container.read(localeProvider)))),
      ref_(container, [this] { build(); }) {
  set_name("scan-screen");
  applyFixedStyle(*this, "* { background-color: #000000; }");
  bar_.showBack(true);
  bar_.signalBack().connect([this] { finish(std::nullopt); });
  const ScanPlatform platform = container.read(scanPlatformProvider);
  scanner_ = platform.makeScanner();
  permissions_ = platform.permissions;
  scanner_->onDetection([this](const CodeDetection& codes) { detected(codes); });
  // The torch button's icon is chosen from torchOn() while the view is built, so a change needs a
  // rebuild to show.
  scanner_->onTorchChanged([this](bool) { ref_.rebuild(); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Must follow the assignment of scanner_, because build begins by detaching the scanner's
  // preview. While permission_ is empty, build shows the spinner.
  ref_.rebuild();
  // Reads the status without requesting access; a request is made only from the button of the
  // denied view.
  fw::spawn(readPermission(this, false), kLogPrefix);
}

ScanScreen::~ScanScreen() {
  scanner_->stop();
  // The scanner's picture is its own: it leaves the body before the body's views go.
  detachPreview();
  body_.clear();
  scanner_.reset();
  // Covers a screen that goes without finish, for example when its route is removed from outside:
  // the waiting side still gets an answer, namely none. After finish the member is empty and
  // nothing runs here.
  if (onClosed_) std::exchange(onClosed_, nullptr)(std::nullopt);
}

// A GTK widget can have only one parent, while the same preview is shown again in each newly built
// overlay. It therefore has to leave the old one first; a preview without a parent is left as it
// is.
void ScanScreen::detachPreview() {
  Gtk::Widget& preview = scanner_->preview();
  if (Gtk::Container* parent = preview.get_parent()) parent->remove(preview);
}

void ScanScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  // Done before any branch, so the preview is out of the old view whichever view replaces it,
  // including those that do not show it.
  detachPreview();
  bar_.setTitle(tr("scanTitle", language));
  if (!permission_) {
    auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
    spinner.set_name("scan-loading");
    spinner.set_size_request(32, 32);
    spinner.set_halign(Gtk::ALIGN_CENTER);
    spinner.set_valign(Gtk::ALIGN_CENTER);
    spinner.start();
    return body_.display(spinner);
  }
  // Limited access counts as granted; every other status, a failed first read included, leads to
  // the denied view.
  if (*permission_ == CameraPermission::granted || *permission_ == CameraPermission::limited)
    return body_.display(scannerView(language));
  body_.display(deniedView(language));
}

// Builds a fresh overlay around the existing preview on each call. The preview is the base child
// that fills the space, with the frame and the foot laid over it; it must have no parent on entry,
// which build ensures.
Gtk::Widget& ScanScreen::scannerView(const std::string& language) {
  auto& overlay = *Gtk::make_managed<Gtk::Overlay>();
  overlay.set_name("scan-view");
  Gtk::Widget& preview = scanner_->preview();
  preview.set_hexpand(true);
  preview.set_vexpand(true);
  overlay.add(preview);
  auto& frame = *Gtk::make_managed<Gtk::Box>();
  frame.set_name("scan-frame");
  frame.set_size_request(280, 140);
  frame.set_halign(Gtk::ALIGN_CENTER);
  frame.set_valign(Gtk::ALIGN_CENTER);
  applyFixedStyle(frame, std::string("* { border: 3px solid ") + kPrimary + "; border-radius: 12px; }");
  overlay.add_overlay(frame);
  // Lets pointer events inside the frame reach the picture beneath it.
  overlay.set_overlay_pass_through(frame, true);
  auto& foot = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  foot.set_valign(Gtk::ALIGN_END);
  foot.set_halign(Gtk::ALIGN_CENTER);
  foot.set_margin_bottom(24);
  auto& hint = centredText("scan-hint", tr("scanHint", language),
                           "* { color: #FFFFFF; background-color: rgba(0,0,0,0.55); padding: 8px 12px; "
                           "border-radius: 8px; }");
  foot.pack_start(hint, Gtk::PACK_SHRINK);
  auto& buttons = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  buttons.set_halign(Gtk::ALIGN_CENTER);
  auto& torch = *Gtk::make_managed<fw::ui::IconButton>(scanner_->torchOn() ? fw::ui::lucide::sun : fw::ui::lucide::moon,
                                                       tr("scanTorch", language));
  torch.set_name("scan-torch");
  torch.signal_clicked().connect([this] { scanner_->toggleTorch(); });
  auto& flip = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::refreshCw, tr("scanFlip", language));
  flip.set_name("scan-flip");
  flip.signal_clicked().connect([this] { scanner_->switchCamera(); });
  for (Gtk::Widget* button : {static_cast<Gtk::Widget*>(&torch), static_cast<Gtk::Widget*>(&flip)}) {
    applyFixedStyle(*button, "* { background-color: rgba(255,255,255,0.18); color: #FFFFFF; border-radius: 999px; }");
    buttons.pack_start(*button, Gtk::PACK_SHRINK);
  }
  foot.pack_start(buttons, Gtk::PACK_SHRINK);
  overlay.add_overlay(foot);
  overlay.show_all();
  // A torch change rebuilds through here too, so start can be called on a scanner that was not
  // stopped. While the sheet is open the call is skipped, and confirm starts the scanner once the
  // sheet is closed without a value.
  if (!busy_) scanner_->start();
  return overlay;
}

Gtk::Widget& ScanScreen::deniedView(const std::string& language) {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  box.set_name("scan-denied");
  box.set_halign(Gtk::ALIGN_CENTER);
  box.set_valign(Gtk::ALIGN_CENTER);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::eyeOff);
  applyFixedStyle(icon, "* { color: #94A3B8; font-size: 48px; }");
  box.pack_start(icon, Gtk::PACK_SHRINK);
  box.pack_start(centredText("scan-denied-text", tr("scanDenied", language), "* { color: #FFFFFF; font-size: 15px; }"),
                 Gtk::PACK_SHRINK);
  // Captured by value in the button below, so a click acts on the status this view was built for.
  // A new status rebuilds the view and the flag with it.
  const bool permanently = permission_ == CameraPermission::permanentlyDenied;
  if (permanently) {
    auto& settings =
        *Gtk::make_managed<fw::ui::ActionButton>(tr("scanSettings", language), fw::ui::ActionButton::Kind::filled);
    settings.set_name("scan-settings");
    settings.signal_clicked().connect([this] { permissions_->openSettings(); });
    box.pack_start(settings, Gtk::PACK_SHRINK);
  }
  auto& again =
      *Gtk::make_managed<fw::ui::ActionButton>(tr("scanRescan", language), fw::ui::ActionButton::Kind::outlined);
  again.set_name("scan-rescan");
  // Permanently denied: read the status again (the user may have changed it in the
  // settings); otherwise ask for it.
  again.signal_clicked().connect([this, permanently] { fw::spawn(readPermission(this, !permanently), kLogPrefix); });
  box.pack_start(again, Gtk::PACK_SHRINK);
  box.show_all();
  return box;
}

// Static with an explicit self, since the screen may be gone when the wait ends. The token and the
// shared permissions are copied into the coroutine beforehand, so both stay usable without the
// screen.
fw::Task<void> ScanScreen::readPermission(ScanScreen* self, bool request) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::shared_ptr<const CameraPermissions> permissions = self->permissions_;
  // Taken before the wait. If the very first read fails, status is still `other` and falls
  // through, so the spinner gives way to the denied view and its retry button instead of turning
  // forever.
  const bool first = !self->permission_;
  CameraPermission status = CameraPermission::other;
  try {
    fw::Task<CameraPermission> asking = request ? permissions->request() : permissions->status();
    status = co_await std::move(asking);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the camera permission was not read: ") + e.what());
    if (!alive || !first) co_return;  // a later failure leaves the status as it was
  }
  if (!alive) co_return;
  self->permission_ = status;
  self->ref_.rebuild();
}

void ScanScreen::detected(const CodeDetection& codes) {
  if (busy_) return;
  const std::optional<std::string>* first = nullptr;
  // Picks the first entry with text: of {nullopt, "", "A1", "B2"} it takes "A1". The later ones
  // are not tried, even when sanitize rejects the one taken.
  for (const auto& code : codes)
    if (code && !code->empty()) {
      first = &code;
      break;
    }
  if (!first) return;
  const std::optional<std::string> clean = sanitize(**first);
  if (!clean) {
    // busy_ stays false and the camera keeps running, so the next report is handled as usual.
    tellDevices(*this, tr("scanInvalid", container_.read(localeProvider)));
    return;
  }
  // Set before the scanner is stopped and the sheet is opened, so a report arriving in between is
  // dropped and cannot open a second sheet.
  busy_ = true;
  scanner_->stop();
  fw::spawn(confirm(this, *clean), kLogPrefix);
}

namespace {

// The pointer form of any_cast gives null for an empty value or another type, so a sheet closed
// without a text yields none instead of throwing.
fw::Task<std::optional<std::string>> chosenValue(fw::Task<std::any> closing) {
  const std::any value = co_await std::move(closing);
  if (const auto* text = std::any_cast<std::string>(&value)) co_return *text;
  co_return std::nullopt;
}

}  // namespace

// Takes the value by copy, because the local it comes from in detected ends before the sheet is
// answered.
fw::Task<void> ScanScreen::confirm(ScanScreen* self, std::string value) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  auto& shown = centredText("scan-confirm-value", value, "* { color: #FFFFFF; font-size: 26px; font-weight: bold; }");
  shown.set_selectable(true);
  auto& use = *Gtk::make_managed<fw::ui::ActionButton>(tr("scanUse", language), fw::ui::ActionButton::Kind::filled);
  use.set_name("scan-use");
  // Closes with a std::string, the exact type chosenValue looks for; the other button closes
  // without a value, which means scan again.
  use.signal_clicked().connect([&use, value] {
    if (fw::ui::ModalLayer* modal = enclosingModal(use)) modal->close(value);
  });
  auto& again = *Gtk::make_managed<fw::ui::ActionButton>(tr("scanRescan", language), fw::ui::ActionButton::Kind::text);
  again.set_name("scan-rescan-sheet");
  again.signal_clicked().connect([&again] {
    if (fw::ui::ModalLayer* modal = enclosingModal(again)) modal->close();
  });
  auto& sheet = *Gtk::make_managed<OpsSheet>(self->container_, tr("scanConfirm", language),
                                             std::vector<Gtk::Widget*>{&shown, &use, &again});
  sheet.show_all();
  std::optional<std::string> chosen;
  // If the sheet fails, chosen stays empty and the code below resumes scanning, so the screen does
  // not remain busy with a stopped camera.
  try {
    fw::Task<std::optional<std::string>> asking = chosenValue(showOpsSheet(*self, sheet));
    chosen = co_await std::move(asking);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the confirmation did not open: ") + e.what());
  }
  // Nothing of self may be touched before this check, not even to clear busy_.
  if (!alive) co_return;
  self->busy_ = false;
  if (chosen && !chosen->empty()) co_return self->finish(std::move(chosen));
  self->scanner_->start();
}

// The value goes out before the pop, because popping may destroy the screen and its destructor
// would then report none. std::exchange empties the member before the call, so the callback cannot
// run twice, even if it leads back here.
void ScanScreen::finish(std::optional<std::string> value) {
  if (onClosed_) std::exchange(onClosed_, nullptr)(std::move(value));
  router_.pop();
}

namespace {

// Keeps its own copy of the completer for as long as it waits.
fw::Task<std::optional<std::string>> waitScanned(fw::Completer<std::optional<std::string>> scanned) {
  co_return co_await scanned.wait();
}

}  // namespace

// A plain function, not a coroutine: the screen is pushed during the call itself, and only the
// waiting for its value is left to the returned task.
fw::Task<std::optional<std::string>> scanTrackerCode(fw::ProviderContainer& container, fw::Router& router) {
  fw::Completer<std::optional<std::string>> scanned;
  router.pushDetached("/scan", [&container, scanned](fw::Router& r, const fw::RouteMatch&) -> Gtk::Widget* {
    return Gtk::make_managed<ScanScreen>(container, r, [scanned](std::optional<std::string> value) mutable {
      if (!scanned.isCompleted()) scanned.complete(std::move(value));
    });
  });
  return waitScanned(std::move(scanned));
}

}  // namespace app
