/*
 * Reads a deal from JSON and works out how long it has been in its stage. The age feeds isRotting,
 * so the choice of source in ageInStage decides which open deals are flagged.
 */
#include "data/crm/crm_deal.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <algorithm>

#include "data/crm/crm_fields.h"
#include "data/crm/crm_instant.h"

namespace app {

namespace {

// One day in microseconds, the unit of crmInstantUs; the value does not fit in 32 bits.
constexpr std::int64_t kDayUs = 86'400'000'000;

}  // namespace

CrmDeal CrmDeal::fromJson(const fw::Json& object) {
  CrmDeal d;
  d.id = fw::json::text(object, "id");
  d.title = fw::json::text(object, "title");
  d.customerId = fw::json::optionalNonEmptyText(object, "customerId");
  // The choice depends on the member being there, not on its text: an empty "customerName" gives
  // no name, even when "accountName" has one.
  d.customerName = fw::json::member(object, "customerName") ? fw::json::optionalNonEmptyText(object, "customerName")
                                                            : fw::json::optionalNonEmptyText(object, "accountName");
  d.accountStage = fw::json::optionalNonEmptyText(object, "accountStage");
  d.leadId = fw::json::optionalNonEmptyText(object, "leadId");
  d.leadName = fw::json::optionalNonEmptyText(object, "leadName");
  // The fallbacks repeat the initialisers in the struct, which these assignments overwrite, so a
  // new default has to be changed in both places.
  d.stage = fw::json::text(object, "stage", "prospect");
  d.dealType = fw::json::text(object, "dealType", "new_business");
  // These numbers stay optional, so a missing probability or amount can be told from a real 0.
  d.probability = fw::json::optionalNumber(object, "probability");
  d.stageProbability = fw::json::optionalNumber(object, "stageProbability");
  d.expectedVolumeM3 = fw::json::optionalNumber(object, "expectedVolumeM3");
  d.expectedAmount = fw::json::optionalNumber(object, "expectedAmount");
  d.currency = fw::json::optionalNonEmptyText(object, "currency");
  d.expectedCloseDate = fw::json::optionalNonEmptyText(object, "expectedCloseDate");
  d.stageChangedAt = fw::json::optionalNonEmptyText(object, "stageChangedAt");
  d.daysInStage = fw::json::optionalTruncatedNumber(object, "daysInStage");
  d.wonAt = fw::json::optionalNonEmptyText(object, "wonAt");
  d.lostAt = fw::json::optionalNonEmptyText(object, "lostAt");
  d.lostReason = fw::json::optionalNonEmptyText(object, "lostReason");
  d.ownerId = fw::json::optionalNonEmptyText(object, "ownerId");
  d.ownerName = fw::json::optionalNonEmptyText(object, "ownerName");
  d.projectSite = fw::json::optionalNonEmptyText(object, "projectSite");
  d.competitor = fw::json::optionalNonEmptyText(object, "competitor");
  d.leadSource = fw::json::optionalNonEmptyText(object, "leadSource");
  d.primaryContactId = fw::json::optionalNonEmptyText(object, "primaryContactId");
  d.customFields = crmFieldsValues(fw::json::memberOrNull(object, "customFields"));
  d.quoteCount = fw::json::truncatedNumber(object, "quoteCount");
  d.createdAt = fw::json::optionalNonEmptyText(object, "createdAt");
  d.version = fw::json::truncatedNumber(object, "version");
  return d;
}

std::int64_t CrmDeal::ageInStage(std::int64_t nowMs) const {
  // A day count from the server wins and is returned as it came, before any time is parsed.
  if (daysInStage) return *daysInStage;
  // createdAt stands in only when stageChangedAt is unset. Both are members of the same type, so
  // the reference binds to one of them without a copy.
  const std::optional<std::string>& since = stageChangedAt ? stageChangedAt : createdAt;
  if (!since) return 0;
  const std::optional<std::int64_t> at = crmInstantUs(*since);
  if (!at) return 0;
  // Milliseconds become microseconds before subtracting, and the division drops the part day: 5
  // days and 3 hours are 442,800,000,000 / 86,400,000,000, so 5, which already reaches
  // kRottingDays. A start later than nowMs is held at 0.
  return std::max<std::int64_t>(0, (nowMs * 1000 - *at) / kDayUs);
}

}  // namespace app
