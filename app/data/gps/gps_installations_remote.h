#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/gps/command_create_result.h"
#include "data/gps/command_preview.h"
#include "data/gps/gps_device_profile.h"
#include "data/gps/gps_installation.h"
#include "data/gps/installation_completion.h"
#include "data/gps/installation_detail.h"
#include "data/gps/installation_readiness.h"
#include "data/gps/installation_status_snapshot.h"
#include "data/gps/recorded_command_result.h"
#include "data/gps/verify_outcome.h"
#include "json/json.h"

namespace app {

class KavriApi;

// What createInstallation sends; the optional members are left out when empty.
struct NewInstallation {
  std::string deviceName;
  std::string orgId;
  std::string originalServerHost;
  std::optional<std::int64_t> originalServerPort;
  std::string profileId;
  std::string serialNumber;
  std::string simIccid;
  std::string simImei;
  std::string simOperator;
  std::string simPhoneNumber;
  std::optional<std::string> vehicleId;
};

// The backend's GPS installation resource under /gps. Ids go into paths as one encoded
// segment; each task holds the API client until its answer is in. HTTP failures reach
// the caller as the HTTP client's exceptions; an answer of the wrong shape fails with
// FormatError "Unexpected server response" (or "Installation missing from response"). A
// request whose cancellable is cancelled ends in flight with fw::CancelledError.
class GpsInstallationsRemote {
 public:
  explicit GpsInstallationsRemote(std::shared_ptr<KavriApi> api);

  fw::Task<std::vector<GpsInstallation>> installations(const std::string& orgId,
                                                       fw::Cancellable cancellable = {}) const;
  fw::Task<InstallationDetail> detail(const std::string& installationId, fw::Cancellable cancellable = {}) const;
  fw::Task<InstallationStatusSnapshot> status(const std::string& installationId,
                                              fw::Cancellable cancellable = {}) const;
  fw::Task<InstallationReadiness> readiness(const std::string& installationId, fw::Cancellable cancellable = {}) const;
  // One page of GET /gps/device-profiles: "search" (when not empty), "page", "limit".
  fw::Task<fw::Json> deviceProfilesPage(const std::string& search, int page, int limit,
                                        fw::Cancellable cancellable = {}) const;

  fw::Task<GpsInstallation> create(const NewInstallation& installation, fw::Cancellable cancellable = {}) const;
  fw::Task<GpsInstallation> update(const std::string& installationId, fw::Json changes,
                                   fw::Cancellable cancellable = {}) const;
  fw::Task<CommandPreview> previewCommand(const std::string& installationId, fw::Cancellable cancellable = {}) const;
  fw::Task<CommandCreateResult> prepareCommand(const std::string& installationId, const std::string& type,
                                               fw::Cancellable cancellable = {}) const;
  fw::Task<RecordedCommandResult> recordCommandResult(const std::string& commandId, const std::string& installationId,
                                                      const std::string& response,
                                                      fw::Cancellable cancellable = {}) const;
  // 502 from the server is no failure but the outcome "traccar_unavailable".
  fw::Task<VerifyOutcome> verify(const std::string& installationId, fw::Cancellable cancellable = {}) const;
  fw::Task<CommandCreateResult> recover(const std::string& installationId, fw::Cancellable cancellable = {}) const;
  fw::Task<InstallationCompletion> complete(const std::string& installationId, fw::Cancellable cancellable = {}) const;

  // The installation of an answer that must hold one under "installation".
  static GpsInstallation installationAnswer(const fw::Json& body);
  // A prepared or recovery command: "command" and "sms" must both be objects.
  static CommandCreateResult commandAnswer(const fw::Json& body);
  static VerifyOutcome verifyAnswer(const fw::Json& body);

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
