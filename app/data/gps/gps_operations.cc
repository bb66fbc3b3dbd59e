#include "data/gps/gps_operations.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/gps/gps_providers.h"

namespace app {

namespace {

GpsInstallationsRemote remoteOf(fw::Ref& ref) { return GpsInstallationsRemote(ref.read(apiProvider)); }

}  // namespace

fw::Task<GpsInstallation> createInstallation(fw::Ref& ref, NewInstallation installation, fw::Cancellable cancellable) {
  return remoteOf(ref).create(installation, ref.cancellable(std::move(cancellable)));
}

fw::Task<GpsInstallation> updateInstallation(fw::Ref& ref, std::string id, fw::Json changes,
                                             fw::Cancellable cancellable) {
  return remoteOf(ref).update(id, std::move(changes), ref.cancellable(std::move(cancellable)));
}

fw::Task<CommandPreview> previewInstallationCommand(fw::Ref& ref, std::string id, fw::Cancellable cancellable) {
  return remoteOf(ref).previewCommand(id, ref.cancellable(std::move(cancellable)));
}

fw::Task<CommandCreateResult> prepareCommand(fw::Ref& ref, std::string id, std::string type,
                                             fw::Cancellable cancellable) {
  return remoteOf(ref).prepareCommand(id, type, ref.cancellable(std::move(cancellable)));
}

fw::Task<RecordedCommandResult> recordCommandResult(fw::Ref& ref, std::string commandId, std::string installationId,
                                                    std::string response, fw::Cancellable cancellable) {
  return remoteOf(ref).recordCommandResult(commandId, installationId, response,
                                           ref.cancellable(std::move(cancellable)));
}

fw::Task<VerifyOutcome> verifyInstallation(fw::Ref& ref, std::string id, fw::Cancellable cancellable) {
  return remoteOf(ref).verify(id, ref.cancellable(std::move(cancellable)));
}

fw::Task<CommandCreateResult> recoverInstallation(fw::Ref& ref, std::string id, fw::Cancellable cancellable) {
  return remoteOf(ref).recover(id, ref.cancellable(std::move(cancellable)));
}

fw::Task<InstallationCompletion> completeInstallation(fw::Ref& ref, std::string id, fw::Cancellable cancellable) {
  return remoteOf(ref).complete(id, ref.cancellable(std::move(cancellable)));
}

void cacheRenderedCommand(fw::Ref& ref, const std::string& installationId, const std::string& type,
                          const std::string& body) {
  ref.read(renderedCommandCacheProvider)->store(installationId, type, body);
}

std::optional<std::string> cachedRenderedCommand(fw::Ref& ref, const std::string& installationId,
                                                 const std::string& type) {
  return ref.read(renderedCommandCacheProvider)->find(installationId, type);
}

}  // namespace app
