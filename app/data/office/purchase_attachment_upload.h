#pragma once

#include <async/task.h>

#include <memory>
#include <string>
#include <string_view>

#include "data/device/capture_meta.h"
#include "data/office/purchase_attachment.h"

namespace app {
class KavriApi;
}

namespace app::office {

// The name a picked file is sent under: the kind with ".png" when the picked file's name
// ends in ".png" (any case), else with ".jpg".
std::string attachmentFileName(std::string_view kind, std::string_view pickedName);

// The content type of a sent name: "application/pdf" for ".pdf", "image/png" for ".png",
// "image/jpeg" for anything else.
std::string attachmentContentType(std::string_view fileName);

// The form fields of an attachment, in order: "kind", "id" (the new attachment's id),
// then the capture metadata's own.
CaptureMeta::Fields attachmentFields(std::string kind, std::string id, const CaptureMeta& meta);

// Sends one file to the target: from 1 MiB through the resumable upload with the target's
// upload name, and in one multipart POST to the target's attachments path otherwise, or
// when the server offers no resumable upload for it. The multipart request carries the
// fields in order and one part "file", and neither the organisation nor an idempotency
// key. The resumable way fails with ApiFailure, the multipart POST with the HTTP client's
// failure.
fw::Task<void> uploadPurchaseAttachment(std::shared_ptr<KavriApi> api, PurchaseAttachmentTarget target,
                                        std::string fileName, std::string contentType, std::string bytes,
                                        CaptureMeta::Fields fields);

}  // namespace app::office
