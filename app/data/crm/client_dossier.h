#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/documents/fleet_document.h"
#include "data/fleet/paper_days.h"
#include "data/fleet/vehicle_papers.h"

namespace app {

// The eight papers a client's legal dossier holds, in the order it shows them.
inline constexpr std::string_view kClientPaperKinds[] = {
    "registre_commerce",    "identification_fiscale", "identification_statistique", "attestation_identification",
    "bon_commande",         "acte_naissance_gerant",  "cin_gerant",                 "cheque_garantie",
};

// "expired" before today's local date (the expiry's UTC day), "expiring" from 0 to 30
// days ahead, else "valid"; no expiry, or one that does not parse, is "valid".
std::string paperStatusFromDay(const std::optional<std::string>& expiresAt, CalendarDay today);
// "missing" without a paper, else the status of its expiry.
std::string clientPaperStatus(const std::optional<FleetDocument>& paper, CalendarDay today);

// One place of the dossier: its kind and the paper filed there, if any.
struct ClientPaperSlot {
  std::string kind;
  std::optional<FleetDocument> paper;

  std::string status(CalendarDay today) const { return clientPaperStatus(paper, today); }
  // The slot as a vehicle paper, so that the paper chip can show it.
  VehiclePaper asPaper(CalendarDay today) const;
};

// The eight slots of a list of papers: per kind, the paper whose "createdAt" text sorts
// strictly after the others' (the first one met among equals); other kinds are ignored.
std::vector<ClientPaperSlot> clientPaperSlots(const std::vector<FleetDocument>& papers);
// (papers on file, slots in all).
std::pair<int, int> clientDossierProgress(const std::vector<ClientPaperSlot>& slots);

// The name a scanned identity card is filed under: "cin-", the client id as one safe file
// name segment, "-", the milliseconds and ".pdf" for several pages, else ".jpg".
std::string clientCinFileName(const std::string& clientId, std::int64_t nowMs, bool pdf);

// A client's papers (entity "customer", first page of up to 200) for the effective
// organisation; empty without an organisation or a client id. Reloads on each local
// revision of "fleetDocuments"; kept until invalidated.
extern const fw::FutureProviderFamily<std::vector<FleetDocument>, std::string> clientPapersProvider;

}  // namespace app
