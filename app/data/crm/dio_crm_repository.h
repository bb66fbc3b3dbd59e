#pragma once

#include <http/url_encoding.h>

#include <initializer_list>
#include <memory>
#include <string_view>

#include "data/crm/crm_instant.h"
#include "data/crm/crm_repository.h"

namespace app {

class KavriApi;

// Customer relations over the REST resources under "/crm". It keeps nothing but the
// client: no cache, no paging, no retries. Every operation but the raw forms turns a
// failure of the HTTP client into ApiFailure; the raw forms let it through, so that the
// local-first repository tells a lost connection from a refusal. No request carries an
// "If-Match" or "Idempotency-Key" header.
class DioCrmRepository final : public CrmRepository {
 public:
  // `clock` gives "now" for a pipeline built from deals; the system clock when empty.
  explicit DioCrmRepository(std::shared_ptr<KavriApi> api, CrmClock clock = {});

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

  // The raw forms, failures of the HTTP client unchanged: the lead rows of `leads` and the
  // activity rows of `activities`.
  fw::Task<std::vector<fw::Json>> leadsRaw(Text orgId, Text search, Text status,
                                           fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<fw::Json>> activitiesRaw(Text kind, bool namedMe, bool open,
                                                fw::Cancellable cancellable = {}) const;
  // The answers of one lead and one client, guarded as the operations are.
  fw::Task<fw::Json> leadRaw(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<fw::Json> recordRaw(std::string id, fw::Cancellable cancellable = {}) const;
  // The client row that a contact update answers, guarded.
  fw::Task<fw::Json> updateClientContactRow(std::string id, fw::Json fields, fw::Cancellable cancellable = {}) const;

  // The record assemblers.
  static CrmLeadRecord leadRecordFrom(const fw::Json& answer);
  static CrmClientRecord recordFrom(const fw::Json& answer);
  static CrmDealRecord dealRecordFrom(const fw::Json& answer);
  static CrmPipeline pipelineFrom(const fw::Json& answer, std::int64_t nowMs);

  // The answer readers; none fails on a wrong shape.
  // A copy of an object, else an empty object.
  static fw::Json asRow(const fw::Json& value);
  // asRow(answer[key]) of an object answer, else an empty object.
  static fw::Json rowOf(const fw::Json& answer, std::string_view key);
  // The objects of the list under the first of `keys` that holds a list, or of the answer
  // when it is itself a list.
  static std::vector<fw::Json> rowsAny(const fw::Json& answer, std::initializer_list<std::string_view> keys);
  // answer[key] when it is an object; else the first object of the first fallback key
  // that holds a non-empty list; else an empty object.
  static fw::Json firstRow(const fw::Json& answer, std::string_view key,
                           std::initializer_list<std::string_view> fallbackKeys = {});
  // "q" and "search" (the trimmed search, when not empty), "status" (when not empty),
  // "pageSize" 200 and "limit" 200.
  static fw::QueryParameters listQuery(Text search = std::nullopt, Text status = std::nullopt);

 private:
  std::shared_ptr<KavriApi> api_;
  CrmClock clock_;
};

}  // namespace app
