/*
 * Wires fleet papers into the state layer: a repository, a service over it, and the reads that
 * screens watch. Each provider watches the one below it, so a changed store or API client leads to
 * a new repository, a new service and fresh reads. The reads hand the cancellation handle of their
 * own ref down to the service.
 */
#include "data/documents/fleet_document_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/documents/dio_fleet_document_repository.h"
#include "data/documents/local_fleet_document_repository.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"

namespace app {

const fw::Provider<std::shared_ptr<const FleetDocumentRepository>> fleetDocumentRepositoryProvider(
    [](fw::Ref& ref) -> std::shared_ptr<const FleetDocumentRepository> {
      auto remote = std::make_shared<DioFleetDocumentRepository>(ref.watch(apiProvider));
      std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
      // Without a store the remote repository serves alone; with one it becomes the remote half of
      // the local-first repository.
      if (!store) return remote;
      return std::make_shared<LocalFleetDocumentRepository>(std::move(store), std::move(remote));
    });

const fw::Provider<std::shared_ptr<const FleetDocumentService>> fleetDocumentServiceProvider([](fw::Ref& ref) {
  return std::make_shared<const FleetDocumentService>(ref.watch(fleetDocumentRepositoryProvider));
});

const fw::FutureProviderFamily<std::vector<FleetDocument>, DocumentRequest> fleetDocumentsProvider(
    [](fw::Ref& ref, const DocumentRequest& request) {
      // The value is ignored: watching it is what makes the list run again when the scope's
      // revision moves.
      ref.watch(scopeRevisionProvider(LocalFleetDocumentRepository::kScope));
      return ref.watch(fleetDocumentServiceProvider)->list(request, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

// Unlike the list, this does not watch the scope's revision, so a write to the store alone does
// not rerun it.
const fw::FutureProviderFamily<FleetDocument, std::string> fleetDocumentDetailProvider(
    [](fw::Ref& ref, const std::string& id) { return ref.watch(fleetDocumentServiceProvider)->get(id, ref.cancellable()); },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<DocumentPage>, std::string> documentPagesProvider(
    [](fw::Ref& ref, const std::string& id) {
      return ref.watch(fleetDocumentServiceProvider)->pages(id, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app
