#pragma once

#include <router/route.h>

namespace fw {
class ProviderContainer;
}

// The pages of the administration routes, for the route table.
namespace app {

fw::PageBuilder rolesScreenPage(fw::ProviderContainer& container);      // "/more/roles"
fw::PageBuilder newPeopleScreenPage(fw::ProviderContainer& container);  // "/more/new-people"
fw::PageBuilder usersScreenPage(fw::ProviderContainer& container);      // "/more/users"

}  // namespace app
