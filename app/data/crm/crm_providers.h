#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/crm/crm_records.h"
#include "data/crm/crm_repository.h"

namespace app {

// The signed-in user's id, trimmed; none while "me" loads, after it failed, or when the
// id is empty.
extern const fw::Provider<std::optional<std::string>> crmMyIdProvider;

// The REST repository, or the local-first one over it while the offline store is open.
// The local-first one reads the user's id when it needs it (a read, not a watch: a new id
// does not rebuild the repository).
extern const fw::Provider<std::shared_ptr<const CrmRepository>> crmRepositoryProvider;

// Whether the active membership may read CRM data ("crm.read", else "crm.manage"), and
// whether it may change it ("crm.manage"). Never fail: no membership reads as false.
extern const fw::Provider<bool> canUseCrmProvider;
extern const fw::Provider<bool> canManageCrmProvider;

// The key of one client list: the organisation and the search text, compared by value.
struct CrmClientsKey {
  std::optional<std::string> orgId;
  std::optional<std::string> search;

  bool operator==(const CrmClientsKey&) const = default;
};

// What a user without CRM access gets for any client id.
const CrmClientRecord& emptyCrmClientRecord();

// The client list of one key (one request per key, each kept until the family is
// invalidated) and one client's record. Without CRM access an empty list and the empty
// record, with nothing sent. Both reload on each local revision of "customers" and
// "crmActivities"; kept for the life of the container.
extern const fw::FutureProviderFamily<std::vector<CrmClient>, CrmClientsKey> crmClientsProvider;
extern const fw::FutureProviderFamily<CrmClientRecord, std::string> crmClientRecordProvider;

// The clients of an organisation that have activities not yet acknowledged by the server;
// empty without an offline store or organisation. Kept for the life of the container.
extern const fw::FutureProviderFamily<std::set<std::string>, std::optional<std::string>> crmPendingClientIdsProvider;

// The effective organisation's count of open follow-ups; 0 without CRM access or
// organisation. Reloads on each local revision of "crmActivities"; kept.
extern const fw::FutureProvider<std::int64_t> crmOpenFollowUpsProvider;

}  // namespace app

template <>
struct std::hash<app::CrmClientsKey> {
  std::size_t operator()(const app::CrmClientsKey& key) const noexcept;
};
