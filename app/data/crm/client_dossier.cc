/*
 * Sorts a client's documents into the fixed places of the legal dossier and rates each by its
 * expiry. The provider loads the papers, clientPaperSlots picks one per kind, and progress and
 * chips are derived from those slots. Status is not stored: it is worked out from the day passed
 * in, so a slot kept past midnight gives the right answer when asked with the new day.
 */
#include "data/crm/client_dossier.h"

#include <state/ref.h>

#include <chrono>

#include "data/clips/clip_file.h"
#include "data/documents/document_query.h"
#include "data/documents/fleet_document_providers.h"
#include "data/documents/fleet_document_service.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"

namespace app {

namespace {

using Papers = std::vector<FleetDocument>;

// Inclusive: a paper with exactly this many days left is already "expiring".
constexpr int kExpiringDays = 30;

fw::Task<Papers> noPapers() { co_return Papers(); }

// The service is held by the task, so a rebuilt provider cannot pull it away mid-call.
fw::Task<Papers> loadPapers(std::shared_ptr<const FleetDocumentService> service, DocumentRequest request,
                            fw::Cancellable cancellable) {
  co_return co_await service->list(std::move(request), std::move(cancellable));
}

}  // namespace

// Whole calendar days are subtracted, so month ends need no care. If today is the 1st, an expiry
// on the 31st leaves 30 and is "expiring", one a day later leaves 31 and is "valid", and
// yesterday's gives -1 and is "expired".
std::string paperStatusFromDay(const std::optional<std::string>& expiresAt, CalendarDay today) {
  const std::optional<CalendarDay> day = paperDay(expiresAt);
  if (!day) return "valid";
  const auto left = (std::chrono::sys_days(*day) - std::chrono::sys_days(today)).count();
  if (left < 0) return "expired";
  return left <= kExpiringDays ? "expiring" : "valid";
}

std::string clientPaperStatus(const std::optional<FleetDocument>& paper, CalendarDay today) {
  return paper ? paperStatusFromDay(paper->expiresAt, today) : std::string("missing");
}

// Empty texts are left unset, so the chip sees them as absent. A slot without a paper still
// carries its kind and the status "missing".
VehiclePaper ClientPaperSlot::asPaper(CalendarDay today) const {
  VehiclePaper shown;
  shown.documentType = kind;
  shown.status = status(today);
  if (paper) {
    if (!paper->id.empty()) shown.documentId = paper->id;
    if (paper->documentNumber && !paper->documentNumber->empty()) shown.documentNumber = paper->documentNumber;
    if (paper->expiresAt && !paper->expiresAt->empty()) shown.expiresAt = paper->expiresAt;
  }
  return shown;
}

std::vector<ClientPaperSlot> clientPaperSlots(const std::vector<FleetDocument>& papers) {
  std::vector<ClientPaperSlot> slots;
  for (std::string_view kind : kClientPaperKinds) {
    ClientPaperSlot slot{std::string(kind), std::nullopt};
    for (const FleetDocument& paper : papers) {
      if (paper.documentType != kind) continue;
      // The first paper of the kind is taken even without a "createdAt", which counts as "". The
      // comparison is on text, so it follows time only while the stamps share one format.
      if (!slot.paper || paper.createdAt.value_or("") > slot.paper->createdAt.value_or("")) slot.paper = paper;
    }
    slots.push_back(std::move(slot));
  }
  return slots;
}

// Expired papers count as filed too: three occupied places of eight give {3, 8}.
std::pair<int, int> clientDossierProgress(const std::vector<ClientPaperSlot>& slots) {
  int filed = 0;
  for (const ClientPaperSlot& slot : slots)
    if (slot.paper) ++filed;
  return {filed, static_cast<int>(slots.size())};
}

std::string clientCinFileName(const std::string& clientId, std::int64_t nowMs, bool pdf) {
  return "cin-" + clip_file::safeSegment(clientId) + "-" + std::to_string(nowMs) + (pdf ? ".pdf" : ".jpg");
}

const fw::FutureProviderFamily<Papers, std::string> clientPapersProvider(
    [](fw::Ref& ref, const std::string& clientId) {
      // Watched before the early return, so an empty result is replaced by a real load once an
      // organisation becomes effective.
      const std::optional<std::string> orgId = ref.watch(effectiveOrgIdProvider);
      if (!orgId || orgId->empty() || clientId.empty()) return noPapers();
      // The value is not used; watching it is what makes the provider run again after a local
      // change to the documents.
      ref.watch(scopeRevisionProvider("fleetDocuments"));
      DocumentQuery query;
      query.entityType = "customer";
      query.entityId = clientId;
      query.page = 1;
      return loadPapers(ref.watch(fleetDocumentServiceProvider), DocumentRequest{orgId, std::move(query)},
                        ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app
