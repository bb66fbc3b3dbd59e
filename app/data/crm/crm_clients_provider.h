#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/crm/crm_client.h"

namespace app {

// The key of the client list: the organisation and a search text (none for all).
struct CrmClientsKey {
  std::optional<std::string> orgId;
  std::optional<std::string> search;
  bool operator==(const CrmClientsKey&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::CrmClientsKey> {
  std::size_t operator()(const app::CrmClientsKey& key) const noexcept;
};

namespace app {

// The organisation's clients through the CRM repository, reloading with the scopes
// "customers" and "crmActivities"; an empty list without an organisation, and for a
// member who holds neither "crm.read" nor "crm.manage", without a request.
extern const fw::FutureProviderFamily<std::vector<CrmClient>, CrmClientsKey> crmClientsProvider;

}  // namespace app
