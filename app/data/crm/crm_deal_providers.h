#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/crm/crm_pipeline.h"
#include "data/crm/crm_records.h"

namespace app {

// Keys of the deal, pipeline and quote lists, compared by value. Only the organisation of
// the deal and pipeline keys reaches the repository: screens filter by type and stage
// themselves.
struct CrmDealsKey {
  std::optional<std::string> dealType;
  std::optional<std::string> orgId;
  std::optional<std::string> stage;

  bool operator==(const CrmDealsKey&) const = default;
};

struct CrmPipelineKey {
  std::optional<std::string> dealType;
  std::optional<std::string> orgId;

  bool operator==(const CrmPipelineKey&) const = default;
};

struct CrmQuotesKey {
  std::optional<std::string> orgId;
  std::optional<std::string> status;

  bool operator==(const CrmQuotesKey&) const = default;
};

// The organisation's deals, its pipeline summary and its quotes. Without CRM access an
// empty list or an empty pipeline, with nothing sent. They follow no local revision: each
// key keeps its answer for the container's life until a write or a refresh invalidates it.
extern const fw::FutureProviderFamily<std::vector<CrmDeal>, CrmDealsKey> crmDealsProvider;
extern const fw::FutureProviderFamily<CrmPipeline, CrmPipelineKey> crmPipelineProvider;
extern const fw::FutureProviderFamily<std::vector<CrmQuote>, CrmQuotesKey> crmQuotesProvider;

}  // namespace app

template <>
struct std::hash<app::CrmDealsKey> {
  std::size_t operator()(const app::CrmDealsKey& key) const noexcept;
};
template <>
struct std::hash<app::CrmPipelineKey> {
  std::size_t operator()(const app::CrmPipelineKey& key) const noexcept;
};
template <>
struct std::hash<app::CrmQuotesKey> {
  std::size_t operator()(const app::CrmQuotesKey& key) const noexcept;
};
