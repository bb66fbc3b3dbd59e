/*
 * Reads tracker labels from picture files where a camera scanner is expected. scanPlatformProvider
 * hands out a factory for scanners, with permissions that are always granted. A click on the
 * panel's button runs pickAndRead, which waits for the chooser, reads the codes and calls the
 * handler given to onDetection. start and stop only switch the button and running_; a choice
 * already under way goes on.
 */
#include "features/devices/file_code_scanner.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/ref.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "base/platform/picked_images_folder_provider.h"
#include "components/fixed_style.h"
#include "features/devices/label_code_reader.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "scan: ";

// The picture is kept large: a label's bars are thin.
const fw::ImagePicker::Options kLabelPhotoOptions{.maxWidth = 3200, .jpegQuality = 95};

class GrantedCamera final : public CameraPermissions {
 public:
  fw::Task<CameraPermission> status() const override { co_return CameraPermission::granted; }
  fw::Task<CameraPermission> request() const override { co_return CameraPermission::granted; }
  void openSettings() const override {}
};

}  // namespace

// pick_ takes its text from the member language_, not from the moved-from parameter, which works
// because language_ is declared before pick_.
FileCodeScanner::FileCodeScanner(fw::ImagePicker picker, std::string language)
    : picker_(std::move(picker)),
      language_(std::move(language)),
      pick_(tr("scanPick", language_), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::image) {
  panel_.set_name("scan-file-panel");
  panel_.set_valign(Gtk::ALIGN_CENTER);
  panel_.set_halign(Gtk::ALIGN_CENTER);
  pick_.set_name("scan-file-pick");
  pick_.set_sensitive(false);
  pick_.signal_clicked().connect([this] { fw::spawn(pickAndRead(this), kLogPrefix); });
  note_.set_name("scan-file-note");
  note_.set_line_wrap(true);
  // Keeps show_all on the panel from revealing the empty note; only an explicit show() does.
  note_.set_no_show_all(true);
  applyFixedStyle(note_, "* { color: #FCA5A5; font-size: 13px; }");
  panel_.pack_start(pick_, Gtk::PACK_SHRINK);
  panel_.pack_start(note_, Gtk::PACK_SHRINK);
  panel_.show_all();
}

void FileCodeScanner::start() {
  running_ = true;
  pick_.set_sensitive(true);
}

void FileCodeScanner::stop() {
  running_ = false;
  pick_.set_sensitive(false);
}

void FileCodeScanner::toggleTorch() {
  torch_ = !torch_;
  if (onTorch_) onTorch_(torch_);
}

fw::Task<void> FileCodeScanner::pickAndRead(FileCodeScanner* self) {
  // The scanner may be destroyed while the chooser is open, so after the wait no member is touched
  // until alive is checked.
  const fw::LifetimeToken alive = self->lifetime_.token();
  self->note_.hide();
  std::optional<std::string> path;
  try {
    fw::Task<std::optional<std::string>> picking = self->picker_.pick(fw::ImageSource::gallery, tr("scanPick", self->language_));
    path = co_await std::move(picking);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("no picture was chosen: ") + e.what());
    if (!alive) co_return;
    self->note_.set_text(tr("scanNoCode", self->language_));
    self->note_.show();
    co_return;
  }
  // Closing the chooser gives no path and is no failure: the note stays hidden.
  if (!alive || !path) co_return;
  const CodeDetection codes = readLabelCodes(*path);
  if (codes.empty()) {
    self->note_.set_text(tr("scanNoCode", self->language_));
    self->note_.show();
    co_return;
  }
  // stop() may have come while the chooser was open; the codes are then dropped.
  if (self->running_ && self->onDetection_) self->onDetection_(codes);
}

const fw::Provider<ScanPlatform> scanPlatformProvider([](fw::Ref& ref) {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  const std::string folder = ref.watch(pickedImagesFolderProvider);
  const std::string language = ref.watch(localeProvider);
  ScanPlatform platform;
  // Captures copies, because the factory is called after ref and these locals are gone.
  platform.makeScanner = [messenger, folder, language]() -> std::unique_ptr<CodeScanner> {
    return std::make_unique<FileCodeScanner>(fw::ImagePicker(*messenger, folder, kLabelPhotoOptions), language);
  };
  platform.permissions = std::make_shared<const GrantedCamera>();
  return platform;
});

}  // namespace app
