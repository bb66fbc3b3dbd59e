#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/crm/crm_activity_draft.h"
#include "data/crm/crm_pipeline.h"
#include "data/crm/crm_records.h"
#include "json/json.h"

namespace app {

// The one door of customer relations to its data. Field maps are JSON objects that the
// caller builds and the repository sends as a copy, adding only the keys an operation
// names (a row version travels as "expectedVersion" in the body). Lists are one page of at
// most 200 rows. An id that cannot be one path segment (empty, "." or "..") fails the task
// with std::invalid_argument before anything is sent. A task holds what it needs and may
// outlive the repository.
class CrmRepository {
 public:
  using Text = std::optional<std::string>;

  virtual ~CrmRepository() = default;

  virtual fw::Task<std::vector<CrmLead>> leads(Text orgId, Text search, Text status,
                                               fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmLeadRecord> leadRecord(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmLead> createLead(fw::Json fields, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmLead> updateLead(std::string id, fw::Json fields, std::int64_t expectedVersion,
                                       fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmConversion> convertLead(std::string id, fw::Json fields,
                                              fw::Cancellable cancellable = {}) const = 0;

  virtual fw::Task<std::vector<CrmClient>> clients(std::string orgId, Text search,
                                                   fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmClientRecord> clientRecord(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmClient> updateClientContact(std::string id, fw::Json fields,
                                                  fw::Cancellable cancellable = {}) const = 0;

  virtual fw::Task<std::vector<CrmPerson>> contacts(Text customerId, Text leadId,
                                                    fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmPerson> createContact(fw::Json fields, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmPerson> updateContact(std::string id, fw::Json fields,
                                            fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<std::vector<CrmPerson>> teammates(Text orgId, fw::Cancellable cancellable = {}) const = 0;

  // `limit` is the number of rows the caller wants (every caller asks for 200).
  virtual fw::Task<std::vector<CrmActivity>> activities(int limit, Text kind = std::nullopt, bool namedMe = false,
                                                        bool open = false, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmActivity> logActivity(CrmActivityDraft draft, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<std::int64_t> openFollowUpCount(std::string orgId, fw::Cancellable cancellable = {}) const = 0;

  virtual fw::Task<std::vector<CrmDeal>> deals(Text orgId, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmPipeline> pipeline(Text orgId, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmDealRecord> dealRecord(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmDeal> createDeal(fw::Json fields, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmDeal> updateDeal(std::string id, fw::Json fields, std::int64_t expectedVersion,
                                       fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmDeal> moveDealStage(std::string id, std::string stage, std::int64_t expectedVersion,
                                          Text lostReason, fw::Cancellable cancellable = {}) const = 0;

  virtual fw::Task<std::vector<CrmQuote>> quotes(Text orgId, Text status, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmQuote> quote(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmQuote> createQuote(fw::Json fields, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmQuote> updateQuote(std::string id, fw::Json fields, std::int64_t expectedVersion,
                                         fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<CrmQuote> createQuoteFromDeal(std::string opportunityId, fw::Cancellable cancellable = {}) const = 0;
};

}  // namespace app
