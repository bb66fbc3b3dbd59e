#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <state/family.h>
#include <state/future_provider.h>

#include "json/json.h"

namespace app {

// A customer of the organisation's customer relations, as the paper owners name it.
struct CrmClient {
  std::string id;
  std::string name;

  static CrmClient fromJson(const fw::Json& json);
  bool operator==(const CrmClient&) const = default;
};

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

// GET "/crm/clients" with "orgId", "search" (trimmed, only when not empty) and "limit"
// 200; the rows under "clients" in the server's order. An empty list without an
// organisation, and for a member who holds neither "crm.read" nor "crm.manage", without a
// request.
extern const fw::FutureProviderFamily<std::vector<CrmClient>, CrmClientsKey> crmClientsProvider;

}  // namespace app
