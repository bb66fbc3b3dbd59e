#include "data/crm/crm_deal.h"

#include <json/json_members.h>

#include <algorithm>

#include "data/crm/crm_instant.h"
#include "data/crm/crm_reading.h"

namespace app {

using namespace crm_read;

namespace {

constexpr std::int64_t kDayUs = 86'400'000'000;

}  // namespace

CrmDeal CrmDeal::fromJson(const fw::Json& object) {
  CrmDeal d;
  d.id = text(object, "id");
  d.title = text(object, "title");
  d.customerId = optionalText(object, "customerId");
  d.customerName = fw::json::member(object, "customerName") ? optionalText(object, "customerName")
                                                            : optionalText(object, "accountName");
  d.accountStage = optionalText(object, "accountStage");
  d.leadId = optionalText(object, "leadId");
  d.leadName = optionalText(object, "leadName");
  d.stage = text(object, "stage", "prospect");
  d.dealType = text(object, "dealType", "new_business");
  d.probability = optionalNumber(object, "probability");
  d.stageProbability = optionalNumber(object, "stageProbability");
  d.expectedVolumeM3 = optionalNumber(object, "expectedVolumeM3");
  d.expectedAmount = optionalNumber(object, "expectedAmount");
  d.currency = optionalText(object, "currency");
  d.expectedCloseDate = optionalText(object, "expectedCloseDate");
  d.stageChangedAt = optionalText(object, "stageChangedAt");
  d.daysInStage = optionalInteger(object, "daysInStage");
  d.wonAt = optionalText(object, "wonAt");
  d.lostAt = optionalText(object, "lostAt");
  d.lostReason = optionalText(object, "lostReason");
  d.ownerId = optionalText(object, "ownerId");
  d.ownerName = optionalText(object, "ownerName");
  d.projectSite = optionalText(object, "projectSite");
  d.competitor = optionalText(object, "competitor");
  d.leadSource = optionalText(object, "leadSource");
  d.primaryContactId = optionalText(object, "primaryContactId");
  d.customFields = crm_read::customFields(object, "customFields");
  d.quoteCount = integer(object, "quoteCount");
  d.createdAt = optionalText(object, "createdAt");
  d.version = integer(object, "version");
  return d;
}

std::int64_t CrmDeal::ageInStage(std::int64_t nowMs) const {
  if (daysInStage) return *daysInStage;
  const std::optional<std::string>& since = stageChangedAt ? stageChangedAt : createdAt;
  if (!since) return 0;
  const std::optional<std::int64_t> at = crmInstantUs(*since);
  if (!at) return 0;
  return std::max<std::int64_t>(0, (nowMs * 1000 - *at) / kDayUs);
}

}  // namespace app
