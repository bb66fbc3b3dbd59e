#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/crm/crm_follow_ups.h"

namespace app {

// The organisation's open follow-ups (at most 200) in the order they are owed, and the
// ids of those a later activity of the same client covered. The organisation only keeps
// the cached answers apart. Without CRM access empty values, nothing sent. Both reload on
// each local revision of "crmActivities"; kept for the life of the container.
extern const fw::FutureProviderFamily<std::vector<CrmActivity>, std::optional<std::string>> crmFollowUpsProvider;
extern const fw::FutureProviderFamily<std::set<std::string>, std::optional<std::string>>
    crmSupersededFollowUpIdsProvider;

// The key of one inbox lens: one kind or all (none), only the activities naming the user
// or not, and the organisation that keeps the answers apart.
struct CrmThreadsKey {
  std::optional<std::string> kind;
  bool namedMe = false;
  std::optional<std::string> orgId;

  bool operator==(const CrmThreadsKey&) const = default;
};

// The inbox threads of one lens, from the latest 200 activities of it. Empty without CRM
// access; reloads on each revision of "crmActivities"; kept.
extern const fw::FutureProviderFamily<std::vector<CrmThread>, CrmThreadsKey> crmThreadsProvider;

}  // namespace app

template <>
struct std::hash<app::CrmThreadsKey> {
  std::size_t operator()(const app::CrmThreadsKey& key) const noexcept;
};
