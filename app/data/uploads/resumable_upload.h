#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <json/json.h>

#include <optional>
#include <string>

namespace fw {
class HttpClient;
}

namespace app {

// Sends a large file through the server's resumable upload session: announce it with its
// size and SHA-256, send it in chunks at the offsets the server confirms, ask how much
// arrived after a broken connection, and complete the session. Gives the completion
// answer (an empty object when it has no body), or none when the resumable way does not
// apply (under 1 MiB, no MIME type, or no session offered for the target), in which case
// the caller uploads in one piece. Failures of the HTTP client reach the caller as
// ApiFailure; "upload_incomplete" after four attempts in a row that did not move.
// `fields` (an object) holds extra form values; null members are left out. Cancelling
// `cancellable` ends the request in flight and the upload with fw::CancelledError.
fw::Task<std::optional<fw::Json>> uploadResumably(std::string bytes, fw::HttpClient& client, std::string filename,
                                                  std::optional<std::string> mimeType, std::string target,
                                                  std::string targetId, fw::Json fields = nullptr,
                                                  fw::Cancellable cancellable = {});

}  // namespace app
