/*
 * Hands OrgScreen a builder that makes a roles list for the organisation; the base handles a
 * change or absence of it.
 */
#include "features/admin/roles_screen.h"

#include "features/admin/roles_list.h"

namespace app {

RolesScreen::RolesScreen(fw::ProviderContainer& container, fw::Router* router)
    : OrgScreen(container, router, "roles-screen", "rolesTitle",
                [](fw::ProviderContainer& c, const std::string& orgId) -> Gtk::Widget& {
                  return *Gtk::make_managed<RolesList>(c, orgId);
                }) {}

}  // namespace app
