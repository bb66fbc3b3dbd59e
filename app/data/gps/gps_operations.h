#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <optional>
#include <string>

#include "data/gps/command_create_result.h"
#include "data/gps/command_preview.h"
#include "data/gps/gps_installation.h"
#include "data/gps/gps_installations_remote.h"
#include "data/gps/installation_completion.h"
#include "data/gps/recorded_command_result.h"
#include "data/gps/verify_outcome.h"
#include "json/json.h"

namespace fw {
class Ref;
}

// The operations of the installation screens. Each reads the API client through the
// screen's provider reader before it returns its task; none converts the HTTP client's
// exceptions, none is de-duplicated, and none invalidates a provider: the screens do
// after their writes. Each request ends in flight with fw::CancelledError when
// `cancellable` is cancelled; without one, when the reader's owner goes.
namespace app {

fw::Task<GpsInstallation> createInstallation(fw::Ref& ref, NewInstallation installation,
                                             fw::Cancellable cancellable = {});
// PATCH of the changed fields, sent as given.
fw::Task<GpsInstallation> updateInstallation(fw::Ref& ref, std::string id, fw::Json changes,
                                             fw::Cancellable cancellable = {});
// The "set_server" command as the server would render it, without sending it.
fw::Task<CommandPreview> previewInstallationCommand(fw::Ref& ref, std::string id, fw::Cancellable cancellable = {});
fw::Task<CommandCreateResult> prepareCommand(fw::Ref& ref, std::string id, std::string type,
                                             fw::Cancellable cancellable = {});
// Records the tracker's reply as a delivered success. Fails with "Unexpected server
// response" when the answer lacks the command or the installation, even though the
// server has recorded it.
fw::Task<RecordedCommandResult> recordCommandResult(fw::Ref& ref, std::string commandId, std::string installationId,
                                                    std::string response, fw::Cancellable cancellable = {});
fw::Task<VerifyOutcome> verifyInstallation(fw::Ref& ref, std::string id, fw::Cancellable cancellable = {});
fw::Task<CommandCreateResult> recoverInstallation(fw::Ref& ref, std::string id, fw::Cancellable cancellable = {});
fw::Task<InstallationCompletion> completeInstallation(fw::Ref& ref, std::string id, fw::Cancellable cancellable = {});

// The signed-in user's cache of rendered command texts (renderedCommandCacheProvider).
void cacheRenderedCommand(fw::Ref& ref, const std::string& installationId, const std::string& type,
                          const std::string& body);
std::optional<std::string> cachedRenderedCommand(fw::Ref& ref, const std::string& installationId,
                                                 const std::string& type);

}  // namespace app
