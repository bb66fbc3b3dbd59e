#pragma once

#include "features/admin/org_screen.h"

namespace app {

// The access requests of the effective organisation as a screen of their own.
// Widget name: new-people-screen.
class NewPeopleScreen : public OrgScreen {
 public:
  // The container and the router (when given) must outlive the screen.
  NewPeopleScreen(fw::ProviderContainer& container, fw::Router* router);
};

}  // namespace app
