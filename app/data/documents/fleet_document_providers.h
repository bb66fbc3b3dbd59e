#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>
#include <vector>

#include "data/documents/fleet_document_service.h"

namespace app {

// The REST repository, or the local-first one while the offline store is open; rebuilt
// when the API client or the store changes.
extern const fw::Provider<std::shared_ptr<const FleetDocumentRepository>> fleetDocumentRepositoryProvider;
extern const fw::Provider<std::shared_ptr<const FleetDocumentService>> fleetDocumentServiceProvider;
// One page of a request; runs again with every revision of the scope "fleetDocuments".
// Screens that change papers invalidate the whole family.
extern const fw::FutureProviderFamily<std::vector<FleetDocument>, DocumentRequest> fleetDocumentsProvider;
// One paper by id; only invalidation reloads it.
extern const fw::FutureProviderFamily<FleetDocument, std::string> fleetDocumentDetailProvider;
// The further pages of one paper by id.
extern const fw::FutureProviderFamily<std::vector<DocumentPage>, std::string> documentPagesProvider;

}  // namespace app
