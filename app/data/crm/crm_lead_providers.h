#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/crm/crm_records.h"

namespace app {

// The key of one lead list: the organisation, the trimmed search and the status, each
// none when not given; compared by value.
struct CrmLeadsKey {
  std::optional<std::string> orgId;
  std::optional<std::string> search;
  std::optional<std::string> status;

  bool operator==(const CrmLeadsKey&) const = default;
};

// What a user without CRM access gets for any lead id: a bare lead and empty lists.
const CrmLeadRecord& emptyCrmLeadRecord();

// The leads of one key (each search its own cached list) and one lead's record. Without
// CRM access an empty list and the empty record, with nothing sent. Both reload on each
// local revision of "crmLeads" and "crmActivities"; kept for the life of the container.
extern const fw::FutureProviderFamily<std::vector<CrmLead>, CrmLeadsKey> crmLeadsProvider;
extern const fw::FutureProviderFamily<CrmLeadRecord, std::string> crmLeadRecordProvider;

// The leads created or changed on this desktop and not yet accepted by the server; empty
// without an offline store or organisation. Reloads on each revision of "crmLeads".
extern const fw::FutureProviderFamily<std::set<std::string>, std::optional<std::string>> crmPendingLeadIdsProvider;

}  // namespace app

template <>
struct std::hash<app::CrmLeadsKey> {
  std::size_t operator()(const app::CrmLeadsKey& key) const noexcept;
};
