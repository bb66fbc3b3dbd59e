/*
 * Produces the pipeline summary in two ways: read from the server's JSON, or added up from a list
 * of deals. fromDeals goes through the deals once, gathering the sums per stage and the totals
 * together, and then writes the buckets in the order of stageOrder.
 */
#include "data/crm/crm_pipeline.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "data/crm/crm_deal.h"
#include "data/crm/crm_instant.h"

namespace app {

namespace {

// 30 days are 2,592,000 seconds, here in microseconds; the LL suffix keeps the product in 64 bits.
constexpr std::int64_t kThirtyDaysUs = 2'592'000LL * 1'000'000;

}  // namespace

const std::vector<std::string>& CrmPipeline::stageOrder() {
  static const std::vector<std::string> order = {"prospect", "quote_sent", "negotiation", "won", "lost"};
  return order;
}

CrmStageBucket CrmStageBucket::fromJson(const fw::Json& object) {
  return {fw::json::text(object, "stage"), fw::json::truncatedNumber(object, "count"),
          fw::json::number(object, "amount")};
}

CrmPipelineTotals CrmPipelineTotals::fromJson(const fw::Json& object) {
  return {fw::json::truncatedNumber(object, "openCount"), fw::json::number(object, "openAmount"),
          fw::json::number(object, "wonAmount30d"), fw::json::truncatedNumber(object, "staleCount")};
}

CrmPipeline CrmPipeline::fromJson(const fw::Json& object) {
  CrmPipeline pipeline;
  pipeline.stages = fw::json::listOfRecords(object, "stages", &CrmStageBucket::fromJson);
  pipeline.totals = CrmPipelineTotals::fromJson(fw::json::objectOrEmpty(object, "totals"));
  pipeline.currency = fw::json::optionalNonEmptyText(object, "currency");
  return pipeline;
}

// The currency is left at none, as nothing is read from the deals for it.
CrmPipeline CrmPipeline::fromDeals(const std::vector<CrmDeal>& deals, std::int64_t nowMs) {
  std::map<std::string, std::pair<double, std::int64_t>> byStage;
  for (const std::string& stage : stageOrder()) byStage[stage] = {0.0, 0};
  // nowMs is turned into microseconds to compare with crmInstantUs. A nowMs of 2,592,000,001 gives
  // a since of 1000.
  const std::int64_t since = nowMs * 1000 - kThirtyDaysUs;
  CrmPipeline pipeline;
  for (const CrmDeal& deal : deals) {
    const double amount = deal.expectedAmount.value_or(0.0);
    // A stage outside stageOrder gets an entry of its own here, but no bucket below.
    auto& entry = byStage[deal.stage];
    entry.first += amount;
    entry.second += 1;
    if (deal.isOpen()) {
      pipeline.totals.openCount += 1;
      pipeline.totals.openAmount += amount;
      if (deal.isRotting(nowMs)) pipeline.totals.staleCount += 1;
    }
    if (deal.isWon() && deal.wonAt) {
      const std::optional<std::int64_t> wonAt = crmInstantUs(*deal.wonAt);
      // The bound itself is excluded: with a since of 1000, a deal won at 1000 is left out and one
      // at 1001 counts. A won time that gives no instant adds nothing.
      if (wonAt && *wonAt > since) pipeline.totals.wonAmount30d += amount;
    }
  }
  // The map sorts its keys alphabetically, with "lost" first, so the buckets follow stageOrder
  // instead.
  for (const std::string& stage : stageOrder())
    pipeline.stages.push_back({stage, byStage[stage].second, byStage[stage].first});
  return pipeline;
}

}  // namespace app
