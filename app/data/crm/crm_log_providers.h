#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/crm/crm_person.h"

// What the activity log sheet reads besides the client: the people it may name and the
// user's own name.
namespace app {

// The contacts of one client or lead; compared by value.
struct CrmContactsKey {
  std::optional<std::string> customerId;
  std::optional<std::string> leadId;
  std::optional<std::string> orgId;  // part of the key only; not sent

  bool operator==(const CrmContactsKey&) const = default;
};

// The colleagues of an organisation (none: the server's choice), each with the user id
// as `id` and the user's name as `fullName`. Empty, with nothing sent, without CRM access.
extern const fw::FutureProviderFamily<std::vector<CrmPerson>, std::optional<std::string>> crmTeammatesProvider;

// The contacts of a client (its id when not empty) and of a lead; empty, with nothing
// sent, without CRM access or when neither id is given.
extern const fw::FutureProviderFamily<std::vector<CrmPerson>, CrmContactsKey> crmContactsProvider;

// The signed-in user's display name, trimmed; none while "me" loads, after it failed, or
// when the name is empty.
extern const fw::Provider<std::optional<std::string>> crmMyNameProvider;

}  // namespace app

template <>
struct std::hash<app::CrmContactsKey> {
  std::size_t operator()(const app::CrmContactsKey& key) const noexcept;
};
