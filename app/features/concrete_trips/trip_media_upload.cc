/*
 * Reads a media file into memory and sends it to a trip in one of two ways, giving back the stored
 * medium's id. The size picks the way: from kResumableFrom on, uploadResumably() is tried first;
 * when it answers none, or the file is smaller, postOnce() sends the same bytes and fields. Both
 * answers are read by storedTripMediaId(). The overload that takes a container looks up the client
 * and the time-outs, and uploadTripMedia() reduces the id to a bool.
 */
#include "features/concrete_trips/trip_media_upload.h"

#include <files/file_bytes.h>
#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <glib.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/uploads/resumable_upload.h"
#include "data/uploads/upload_mime.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// 1,048,576 bytes, the bound included: a file of 1,048,575 bytes goes straight to the single POST.
constexpr std::size_t kResumableFrom = 1024 * 1024;

std::string baseNameOf(const std::string& path) {
  // GLib allocates the name, so it is copied and then released with g_free(). "/tmp/pour.jpg"
  // gives "pour.jpg".
  gchar* name = g_path_get_basename(path.c_str());
  std::string text = name;
  g_free(name);
  return text;
}

// The one multipart POST; its failures stay the HTTP client's own.
fw::Task<std::optional<std::string>> postOnce(std::shared_ptr<KavriApi> api, TripMediaTimeouts timeouts,
                                              std::string tripId, std::string fileName, std::string bytes,
                                              std::optional<std::string> mimeType,
                                              std::vector<std::pair<std::string, std::string>> fields) {
  std::vector<fw::MultipartField> parts;
  for (auto& [name, value] : fields) parts.push_back({name, value});
  std::vector<fw::MultipartFile> files{{"file", std::move(fileName), mimeType.value_or(""), std::move(bytes)}};
  fw::HttpRequest request = fw::HttpRequest::post(requestPath("/concrete-trips/", tripId, "/media"),
                                                  fw::HttpBody::multipart(std::move(parts), std::move(files)));
  request.sendTimeout = timeouts.send;
  request.receiveTimeout = timeouts.receive;
  fw::Task<fw::HttpResponse> sending = api->client().fetch(std::move(request));
  const fw::HttpResponse response = co_await std::move(sending);
  // Any other status that gets this far, 200 included, ends as none, which a caller cannot tell
  // from a 201 answer without an id.
  if (response.status != 201) co_return std::nullopt;
  co_return storedTripMediaId(wire::bodyOf(response.body));
}

}  // namespace

// Holds the struct's defaults. They reach postOnce() only; the resumable way is not given them.
const fw::Provider<TripMediaTimeouts> tripMediaTimeoutsProvider([](fw::Ref&) { return TripMediaTimeouts{}; });

std::vector<std::pair<std::string, std::string>> tripMediaFields(const std::optional<std::string>& caption,
                                                                 const CaptureMeta& meta) {
  std::vector<std::pair<std::string, std::string>> fields;
  if (caption) {
    // " Pump 2 " is sent as "Pump 2", while "   " trims to nothing and adds no field.
    std::string trimmed = fw::trimmedText(*caption);
    if (!trimmed.empty()) fields.emplace_back("caption", std::move(trimmed));
  }
  for (auto& field : meta.toFields()) fields.push_back(std::move(field));
  return fields;
}

std::optional<std::string> storedTripMediaId(const fw::Json& answer) {
  return fw::json::optionalText(fw::json::memberOrNull(answer, "media"), "id");
}

fw::Task<std::optional<std::string>> uploadTripMediaId(std::shared_ptr<KavriApi> api, TripMediaTimeouts timeouts,
                                                       std::string tripId, std::string path,
                                                       std::optional<std::string> caption, CaptureMeta meta) {
  const std::vector<std::pair<std::string, std::string>> fields = tripMediaFields(caption, meta);
  // The whole file stays in memory past the resumable attempt, because the single POST may still
  // need the bytes.
  std::string bytes = fw::fileBytes(path);
  const std::string fileName = baseNameOf(path);
  const std::optional<std::string> mimeType = uploadMimeOf(bytes, fileName);
  if (bytes.size() >= kResumableFrom) {
    fw::Json formValues = fw::Json::object();
    for (const auto& [name, value] : fields) formValues[name] = value;
    fw::Task<std::optional<fw::Json>> resuming =
        uploadResumably(bytes, api->client(), fileName, mimeType, "trip_media", tripId, std::move(formValues));
    const std::optional<fw::Json> answer = co_await std::move(resuming);
    // Any answer ends the upload here, even one without an id, so the file is not posted a second
    // time. Only none goes on to the POST.
    if (answer) co_return storedTripMediaId(*answer);
  }
  fw::Task<std::optional<std::string>> posting =
      postOnce(api, timeouts, std::move(tripId), fileName, std::move(bytes), mimeType, fields);
  co_return co_await std::move(posting);
}

fw::Task<std::optional<std::string>> uploadTripMediaId(fw::ProviderContainer& container, std::string tripId,
                                                       std::string path, std::optional<std::string> caption,
                                                       CaptureMeta meta) {
  // This overload is no coroutine: the container is read during the call, and the task is given
  // the values found, not the container.
  return uploadTripMediaId(container.read(apiProvider), container.read(tripMediaTimeoutsProvider), std::move(tripId),
                           std::move(path), std::move(caption), std::move(meta));
}

namespace {
// Owns the upload task while it waits. A failure passes through co_await to the caller, so false
// stands for an upload that ended without an id.
fw::Task<bool> idCameBack(fw::Task<std::optional<std::string>> uploading) {
  const std::optional<std::string> id = co_await std::move(uploading);
  co_return id.has_value();
}
}  // namespace

fw::Task<bool> uploadTripMedia(fw::ProviderContainer& container, std::string tripId, std::string path,
                               std::optional<std::string> caption, CaptureMeta meta) {
  return idCameBack(
      uploadTripMediaId(container, std::move(tripId), std::move(path), std::move(caption), std::move(meta)));
}

}  // namespace app
