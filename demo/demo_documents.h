#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/loopback_server.h"

// The fleet papers of the demonstration backend: insurance, registration and the other
// papers of the 30 vehicles, the drivers' licences and the customers' company papers,
// each stored scan an image the backend draws, some with a back page. Papers, pages and
// deletions are kept for the backend's life; a photo sent for reading is read as an
// insurance paper.
namespace demo {

// Registers "/fleet-documents" and its children and "/uploads" (declined: files go in
// one piece) under `api`.
void addDocuments(testsupport::LoopbackServer& server, const std::string& api);

// The papers as the first synchronisation gives them ("fleetDocuments" scope).
nlohmann::json documentRows();

// Files a paper of `vehicleId` that another part of the backend recorded (an import of
// photos, say): `paper` holds its id, kind and facts; the list shows it from then on.
void fileVehiclePaper(const std::string& vehicleId, nlohmann::json paper);

// The papers of one vehicle as "/vehicles/{id}/papers" gives them: one entry per kind of
// vehicle paper, the newest paper of that kind with its state by its expiry ("expired",
// "expiring" within 30 days, else "valid"), or "missing".
nlohmann::json vehiclePapers(const std::string& vehicleId);

// Every vehicle's papers as "/vehicles/papers-summary" gives them: the counts of its
// expired, expiring and missing papers and the worst of them, from vehiclePapers.
nlohmann::json papersSummary();

}  // namespace demo
