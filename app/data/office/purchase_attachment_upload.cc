/*
 * Names an attachment, builds its form fields and sends it. uploadPurchaseAttachment tries the
 * resumable upload first and falls back to one multipart POST when that gives no result. The same
 * fields serve both ways, as a JSON object for the first and as ordered parts for the second.
 */
#include "data/office/purchase_attachment_upload.h"

#include <http/http_body.h>
#include <http/http_request.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "base/api/kavri_api.h"
#include "data/uploads/resumable_upload.h"
#include "data/wire/api_fetch.h"

namespace app::office {

namespace {

// Only `text` is lower-cased, so `ending` must be given in lower case: ".PNG" as an ending would
// match nothing.
bool endsWithFolded(std::string_view text, std::string_view ending) {
  // Without this check the start computed below would lie before the beginning of a shorter text.
  if (text.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

}  // namespace

std::string attachmentFileName(std::string_view kind, std::string_view pickedName) {
  return std::string(kind) + (endsWithFolded(pickedName, ".png") ? ".png" : ".jpg");
}

std::string attachmentContentType(std::string_view fileName) {
  if (endsWithFolded(fileName, ".pdf")) return "application/pdf";
  if (endsWithFolded(fileName, ".png")) return "image/png";
  return "image/jpeg";
}

CaptureMeta::Fields attachmentFields(std::string kind, std::string id, const CaptureMeta& meta) {
  CaptureMeta::Fields fields{{"kind", std::move(kind)}, {"id", std::move(id)}};
  for (auto& field : meta.toFields()) fields.push_back(std::move(field));
  return fields;
}

// The parameters are taken by value so that they live in the coroutine's own frame and are still
// there after the first await.
fw::Task<void> uploadPurchaseAttachment(std::shared_ptr<KavriApi> api, PurchaseAttachmentTarget target,
                                        std::string fileName, std::string contentType, std::string bytes,
                                        CaptureMeta::Fields fields) {
  fw::Json formValues = fw::Json::object();
  for (const auto& [name, value] : fields) formValues[name] = value;
  // Bytes, name and content type are passed without a move, since the multipart request may still
  // need them.
  fw::Task<std::optional<fw::Json>> resuming =
      uploadResumably(bytes, api->client(), fileName, contentType, std::string(uploadTarget(target.parent)),
                      target.id, std::move(formValues));
  const std::optional<fw::Json> completed = co_await std::move(resuming);
  // A value means the upload is complete; going on would send the file a second time. A failure of
  // the resumable upload leaves by exception at the await and does not reach the POST.
  if (completed) co_return;
  std::vector<fw::MultipartField> parts;
  // The fields can be moved out here because nothing reads them afterwards.
  for (auto& [name, value] : fields) parts.push_back({std::move(name), std::move(value)});
  std::vector<fw::MultipartFile> files{{"file", std::move(fileName), std::move(contentType), std::move(bytes)}};
  fw::HttpRequest request =
      fw::HttpRequest::post(attachmentsPath(target), fw::HttpBody::multipart(std::move(parts), std::move(files)));
  fw::Task<void> posting = wire::fetchNothing(std::move(api), std::move(request));
  co_await std::move(posting);
}

}  // namespace app::office
