#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/crm/crm_instant.h"
#include "data/crm/dio_crm_repository.h"
#include "data/local/local_first_parts.h"

namespace app {

class KavriApi;
class LocalStore;

// Customer relations while the offline store is open. Leads, activities and clients are
// read from the synchronised tables once their scope is ready; writes of them go to the
// server first and, only when it cannot be reached, are queued in the outbox and answered
// with the local row at once. Queued activities are folded into the leads' counters and
// the clients' call figures. Deals, quotes, contacts, teammates and the pipeline go to the
// remote repository unchanged.
//
// A create sent directly carries an idempotency key, and its queued replay carries the
// same one, so a create whose answer was lost is stored once. Lists of another
// organisation than the store's go to the server and are not cached. An update is queued
// only for a live local row; otherwise its connectivity failure reaches the caller.
class LocalCrmRepository final : public CrmRepository {
 public:
  // The signed-in user's id, read each time it is needed; none while it is unknown.
  using MyId = std::function<std::optional<std::string>()>;

  // `clock` gives every time this repository writes; the system clock when empty.
  LocalCrmRepository(std::shared_ptr<LocalStore> store, std::shared_ptr<KavriApi> rest,
                     std::shared_ptr<DioCrmRepository> remote, CrmClock clock, MyId myId);

  fw::Task<std::vector<CrmLead>> leads(Text orgId, Text search, Text status,
                                       fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmLeadRecord> leadRecord(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmLead> createLead(fw::Json fields, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmLead> updateLead(std::string id, fw::Json fields, std::int64_t expectedVersion,
                               fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmConversion> convertLead(std::string id, fw::Json fields, fw::Cancellable cancellable = {}) const override;
  fw::Task<std::vector<CrmClient>> clients(std::string orgId, Text search,
                                           fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmClientRecord> clientRecord(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmClient> updateClientContact(std::string id, fw::Json fields,
                                          fw::Cancellable cancellable = {}) const override;
  fw::Task<std::vector<CrmPerson>> contacts(Text customerId, Text leadId,
                                            fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmPerson> createContact(fw::Json fields, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmPerson> updateContact(std::string id, fw::Json fields, fw::Cancellable cancellable = {}) const override;
  fw::Task<std::vector<CrmPerson>> teammates(Text orgId, fw::Cancellable cancellable = {}) const override;
  fw::Task<std::vector<CrmActivity>> activities(int limit, Text kind = std::nullopt, bool namedMe = false,
                                                bool open = false, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmActivity> logActivity(CrmActivityDraft draft, fw::Cancellable cancellable = {}) const override;
  fw::Task<std::int64_t> openFollowUpCount(std::string orgId, fw::Cancellable cancellable = {}) const override;
  fw::Task<std::vector<CrmDeal>> deals(Text orgId, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmPipeline> pipeline(Text orgId, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmDealRecord> dealRecord(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmDeal> createDeal(fw::Json fields, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmDeal> updateDeal(std::string id, fw::Json fields, std::int64_t expectedVersion,
                               fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmDeal> moveDealStage(std::string id, std::string stage, std::int64_t expectedVersion, Text lostReason,
                                  fw::Cancellable cancellable = {}) const override;
  fw::Task<std::vector<CrmQuote>> quotes(Text orgId, Text status, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmQuote> quote(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmQuote> createQuote(fw::Json fields, fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmQuote> updateQuote(std::string id, fw::Json fields, std::int64_t expectedVersion,
                                 fw::Cancellable cancellable = {}) const override;
  fw::Task<CrmQuote> createQuoteFromDeal(std::string opportunityId, fw::Cancellable cancellable = {}) const override;

  // A new list by "occurredAt", latest first; equal times by id, greatest first.
  static std::vector<CrmActivity> sortLogNewestFirst(std::vector<CrmActivity> activities);

  struct Parts : LocalFirstParts<DioCrmRepository, CrmClock> {
    std::shared_ptr<KavriApi> rest;
    MyId myId;
  };

 private:
  std::shared_ptr<const Parts> parts_;
};

}  // namespace app
