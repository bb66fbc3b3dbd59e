#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <http/http_request.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/calls/call_candidate.h"
#include "data/calls/ice_server_config.h"
#include "data/calls/voip_call.h"

namespace app {

class KavriApi;

// The REST side of voice calls, relative to the API's base ("/api/v1"). Creating a call
// and uploading a recording always go to "/calls"; every other request goes under the
// variant's base path. Call ids go into paths as one encoded segment each; an empty, "."
// or ".." id fails with std::invalid_argument before anything is sent. Failures of the
// HTTP client reach the caller unchanged; an answer without a usable "call" fails as the
// client's connection error on the base path, so that callers treat it like a lost
// connection.
class CallApi {
 public:
  virtual ~CallApi() = default;

  const std::string& basePath() const { return basePath_; }

  // POST /calls {"orgId", "calleeId", "type": "audio"}.
  fw::Task<VoipCall> create(std::string calleeId, std::string orgId) const;
  // POST <base>/<id>/accept {"record"} plus "invite": true and "transfer": true when set.
  fw::Task<VoipCall> accept(std::string callId, bool invite, bool record, bool transfer) const;
  // POST <base>/<id>/reject, with {"quickReply"} only when the trimmed reply is not empty.
  fw::Task<VoipCall> reject(std::string callId, std::string quickReply = {}) const;
  // POST <base>/<id>/end without a body.
  fw::Task<VoipCall> end(std::string callId) const;
  // GET <base>/<id>.
  fw::Task<VoipCall> getCall(std::string callId, fw::Cancellable cancellable = {}) const;
  // POST <base>/<id>/invite {"userId"} plus "transfer": true when set.
  fw::Task<VoipCall> invite(std::string callId, std::string userId, bool transfer) const;
  // GET <base>/<id>/candidates: the answer's "candidates".
  fw::Task<std::vector<CallCandidate>> candidates(std::string callId, fw::Cancellable cancellable = {}) const;
  // GET <base>/ice-servers: the answer's "iceServers".
  fw::Task<std::vector<IceServerConfig>> iceServers(fw::Cancellable cancellable = {}) const;
  // GET <base>/history?take=10: the readable calls of the answer's "calls".
  fw::Task<std::vector<VoipCall>> history(fw::Cancellable cancellable = {}) const;
  // POST /calls/<id>/recording?side=<side>[&durationMs=<n>] with the file as the one
  // multipart part "audio" named "<side>.m4a", 120 s to send and 60 s to answer. Nothing is
  // sent when no file is at the path; the file is deleted once the server took it.
  fw::Task<void> uploadRecording(std::string callId, std::optional<std::int64_t> durationMs, std::string filePath,
                                 std::string side) const;

 protected:
  CallApi(std::shared_ptr<KavriApi> api, std::string basePath);

 private:
  fw::Task<VoipCall> callOf(fw::HttpRequest request) const;

  std::shared_ptr<KavriApi> api_;
  std::string basePath_;
};

// Calls as staff: "/calls".
class StaffCallApi : public CallApi {
 public:
  explicit StaffCallApi(std::shared_ptr<KavriApi> api);
};

// Calls as the customer side: "/client/calls".
class ClientCallApi : public CallApi {
 public:
  explicit ClientCallApi(std::shared_ptr<KavriApi> api);
};

}  // namespace app
