/*
 * Takes a scan from the picker to the message on screen. attachPurchaseScan awaits the picker,
 * reads the file, collects the capture metadata and uploads, testing the lifetime token between
 * the waits. An exception from these steps lands in one handler, and attachFailureText turns it
 * into the text the user sees.
 */
#include "components/office/attach_purchase_scan.h"

#include <files/file_bytes.h>
#include <http/http_exception.h>
#include <state/state.h>

#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "base/platform/picked_images_folder_provider.h"
#include "components/supply/supply_actions.h"
#include "data/device/capture_meta.h"
#include "data/office/office_conflict.h"
#include "data/office/purchase_attachment_upload.h"
#include "data/sync/ids.h"

namespace app::office {

namespace {

constexpr const char* kLogPrefix = "attachments: ";

}  // namespace

const fw::Provider<PurchaseScanPicker> purchaseScanPickerProvider([](fw::Ref& ref) -> PurchaseScanPicker {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  const fw::ImagePicker picker(*messenger, ref.watch(pickedImagesFolderProvider), kPurchaseScanOptions);
  const std::string filter = tr("docsImagesFilter", ref.watch(localeProvider));
  // The closure holds its own copies of the picker and the filter text, because it is called after
  // this function has returned.
  return [picker, filter] { return picker.pick(fw::ImageSource::gallery, filter); };
});

std::string attachFailureText(const std::string& language, const std::exception_ptr& failure) {
  const ClassifiedFailure read = classifyFailure(failure);
  // Only the duplicate is singled out for this source. Its other failures fall through to
  // officeErrorText at the end.
  if (read.source == FailureSource::httpClient && read.code == "duplicate_file")
    return tr("offAttachDuplicate", language);
  if (read.source == FailureSource::apiFailure) {
    if (read.code == "duplicate_file") return tr("offAttachDuplicate", language);
    // This test comes before the message, so a server message is shown only for a request that was
    // answered.
    if (!read.answered()) return tr("offNoInternetPlain", language);
    if (read.message) return *read.message;
    return tr("errLoad", language);
  }
  return officeErrorText(language, failure);
}

fw::Task<bool> attachPurchaseScan(Gtk::Widget& context, fw::LifetimeToken alive, fw::Ref& ref, std::string kind,
                                  PurchaseAttachmentTarget target) {
  if (!alive) co_return false;
  fw::ProviderContainer* container = &ref.container();
  const std::string language = container->read(localeProvider);
  std::string fileName = kind + ".jpg";
  std::exception_ptr failure;
  try {
    fw::Task<std::optional<std::string>> picking = container->read(purchaseScanPickerProvider)();
    const std::optional<std::string> picked = co_await std::move(picking);
    if (!picked) co_return false;
    std::string bytes = fw::fileBytes(*picked);
    fileName = attachmentFileName(kind, *picked);
    // The screen may have gone while the chooser was open, so the token is tested before ref is
    // used again.
    if (!alive) co_return false;
    fw::Task<CaptureMeta> collecting = CaptureMeta::collect(ref, "file");
    const CaptureMeta meta = co_await std::move(collecting);
    if (!alive) co_return false;
    const std::string contentType = attachmentContentType(fileName);
    // Each call sends a new id, so attaching the same picture twice gives two different ids.
    CaptureMeta::Fields fields = attachmentFields(kind, newUuidV4(), meta);
    fw::Task<void> sending = uploadPurchaseAttachment(container->read(apiProvider), std::move(target), fileName,
                                                      contentType, std::move(bytes), std::move(fields));
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Logging touches no widget, so it happens even when the screen has gone. The snack needs the
    // screen and is left out for a cancellation.
    logUnlessCancelled(kLogPrefix, "a scan was not attached", failure);
    if (alive && !isCancellation(failure)) supply::showSupplySnack(context, attachFailureText(language, failure), true);
    co_return false;
  }
  // The upload has succeeded by now, so the result is true even if the screen has gone. Only the
  // message depends on the token.
  if (alive) supply::showSupplySnack(context, tr("offAttachSaved", language));
  co_return true;
}

}  // namespace app::office
