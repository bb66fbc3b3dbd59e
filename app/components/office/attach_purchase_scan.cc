#include "components/office/attach_purchase_scan.h"

#include <files/file_bytes.h>
#include <http/http_exception.h>
#include <state/state.h>

#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "base/platform/picked_images_folder_provider.h"
#include "components/supply/supply_actions.h"
#include "data/device/capture_meta.h"
#include "data/office/office_conflict.h"
#include "data/office/purchase_attachment_upload.h"
#include "data/sync/ids.h"
#include "data/wire/api_fetch.h"

namespace app::office {

namespace {

constexpr const char* kLogPrefix = "attachments: ";

std::optional<std::string> errorCodeOf(const fw::HttpException& failure) {
  const fw::HttpResponse* response = failure.response();
  if (!response) return std::nullopt;
  const fw::Json body = wire::bodyOf(response->body);
  if (!body.is_object()) return std::nullopt;
  const auto error = body.find("error");
  if (error == body.end() || !error->is_string()) return std::nullopt;
  return error->get<std::string>();
}

}  // namespace

const fw::Provider<PurchaseScanPicker> purchaseScanPickerProvider([](fw::Ref& ref) -> PurchaseScanPicker {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  const fw::ImagePicker picker(*messenger, ref.watch(pickedImagesFolderProvider), kPurchaseScanOptions);
  const std::string filter = tr("docsImagesFilter", ref.watch(localeProvider));
  return [picker, filter] { return picker.pick(fw::ImageSource::gallery, filter); };
});

std::string attachFailureText(const std::string& language, const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const fw::HttpException& http) {
    if (errorCodeOf(http) == "duplicate_file") return tr("offAttachDuplicate", language);
  } catch (const ApiFailure& api) {
    if (api.error() == "duplicate_file") return tr("offAttachDuplicate", language);
    if (!api.statusCode()) return tr("offNoInternetPlain", language);
    if (api.message() && !api.message()->empty()) return *api.message();
    return tr("errLoad", language);
  } catch (...) {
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
    if (!alive) co_return false;
    fw::Task<CaptureMeta> collecting = CaptureMeta::collect(ref, "file");
    const CaptureMeta meta = co_await std::move(collecting);
    if (!alive) co_return false;
    const std::string contentType = attachmentContentType(fileName);
    CaptureMeta::Fields fields = attachmentFields(kind, newUuidV4(), meta);
    fw::Task<void> sending = uploadPurchaseAttachment(container->read(apiProvider), std::move(target), fileName,
                                                      contentType, std::move(bytes), std::move(fields));
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "a scan was not attached", failure);
    if (alive && !isCancellation(failure)) supply::showSupplySnack(context, attachFailureText(language, failure), true);
    co_return false;
  }
  if (alive) supply::showSupplySnack(context, tr("offAttachSaved", language));
  co_return true;
}

}  // namespace app::office
