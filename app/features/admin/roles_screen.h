#pragma once

#include "features/admin/org_screen.h"

namespace app {

// Every role of the effective organisation with its permissions, read-only, grouped as
// the rest of the administration groups roles. Widget names: roles-screen, roles-list.
class RolesScreen : public OrgScreen {
 public:
  // The container and the router (when given) must outlive the screen.
  RolesScreen(fw::ProviderContainer& container, fw::Router* router);
};

}  // namespace app
