/*
 * Hands OrgScreen a builder that makes an access requests tab; the base decides for which
 * organisation and when to build it.
 */
#include "features/admin/new_people_screen.h"

#include "features/admin/access_requests_tab.h"

namespace app {

NewPeopleScreen::NewPeopleScreen(fw::ProviderContainer& container, fw::Router* router)
    : OrgScreen(container, router, "new-people-screen", "newPeopleTitle",
                [](fw::ProviderContainer& c, const std::string& orgId) -> Gtk::Widget& {
                  return *Gtk::make_managed<AccessRequestsTab>(c, orgId);
                }) {}

}  // namespace app
