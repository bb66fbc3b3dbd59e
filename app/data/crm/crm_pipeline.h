#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

struct CrmDeal;

// One stage of the pipeline summary: how many deals and how much they are worth.
struct CrmStageBucket {
  std::string stage;
  std::int64_t count = 0;
  double amount = 0;

  static CrmStageBucket fromJson(const fw::Json& object);

  bool operator==(const CrmStageBucket&) const = default;
};

struct CrmPipelineTotals {
  std::int64_t openCount = 0;
  double openAmount = 0;
  double wonAmount30d = 0;      // won in the last 30 days
  std::int64_t staleCount = 0;  // open deals that are rotting

  static CrmPipelineTotals fromJson(const fw::Json& object);

  bool operator==(const CrmPipelineTotals&) const = default;
};

// The sales pipeline summary, as the server sends it or as built from a list of deals.
struct CrmPipeline {
  // The fixed order of the stages.
  static const std::vector<std::string>& stageOrder();

  std::vector<CrmStageBucket> stages;
  CrmPipelineTotals totals;
  std::optional<std::string> currency;

  // The buckets in the server's order, nothing added or merged; totals from an object only.
  static CrmPipeline fromJson(const fw::Json& object);
  // One bucket for each of the five stages in their order, and the totals of the deals;
  // `nowMs` is the current time for the 30 days of won amounts and for rotting deals.
  static CrmPipeline fromDeals(const std::vector<CrmDeal>& deals, std::int64_t nowMs);

  bool operator==(const CrmPipeline&) const = default;
};

}  // namespace app
