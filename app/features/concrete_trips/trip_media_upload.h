#pragma once

#include <async/task.h>
#include <state/state.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/device/capture_meta.h"
#include "json/json.h"

namespace app {

class KavriApi;

// The fields sent with a medium: "caption" trimmed when it is not blank, then the capture
// metadata's fields.
std::vector<std::pair<std::string, std::string>> tripMediaFields(const std::optional<std::string>& caption,
                                                                 const CaptureMeta& meta);

// The stored medium's id of an upload's answer: "media"."id" as text, else none.
std::optional<std::string> storedTripMediaId(const fw::Json& answer);

// The single upload's time-outs: long, as a photo may go over a slow connection.
struct TripMediaTimeouts {
  std::chrono::milliseconds send{std::chrono::seconds(300)};
  std::chrono::milliseconds receive{std::chrono::seconds(120)};
};
extern const fw::Provider<TripMediaTimeouts> tripMediaTimeoutsProvider;

// Uploads the file at `path` to the trip with its caption and capture metadata: from
// 1 MiB through the resumable upload ("trip_media", the trip id) when it applies, else in
// one multipart POST to "/concrete-trips/{id}/media". Gives the stored medium's id, none
// when the server did not report one. The resumable way fails with ApiFailure, the single
// POST with the HTTP client's failure; a file that cannot be read with std::system_error.
fw::Task<std::optional<std::string>> uploadTripMediaId(std::shared_ptr<KavriApi> api, TripMediaTimeouts timeouts,
                                                       std::string tripId, std::string path,
                                                       std::optional<std::string> caption, CaptureMeta meta);
// The same over the container's API client and time-outs.
fw::Task<std::optional<std::string>> uploadTripMediaId(fw::ProviderContainer& container, std::string tripId,
                                                       std::string path, std::optional<std::string> caption,
                                                       CaptureMeta meta);
// True when an id came back.
fw::Task<bool> uploadTripMedia(fw::ProviderContainer& container, std::string tripId, std::string path,
                               std::optional<std::string> caption, CaptureMeta meta);

}  // namespace app
