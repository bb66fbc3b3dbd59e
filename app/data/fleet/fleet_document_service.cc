/*
 * Provides a null document service, so callers must test it before use.
 */
#include "data/fleet/fleet_document_service.h"

namespace app {

const fw::Provider<std::shared_ptr<FleetDocumentService>> fleetDocumentServiceProvider([](fw::Ref&) {
  return std::shared_ptr<FleetDocumentService>();
});

}  // namespace app
