/*
 * Turns each administration screen into a page builder for the router through one template, so the
 * screens differ only in the type given to it.
 */
#include "features/admin/admin_pages.h"

#include "features/admin/new_people_screen.h"
#include "features/admin/roles_screen.h"
#include "features/admin/users_screen.h"

namespace app {

namespace {

template <class Screen>
fw::PageBuilder pageOf(fw::ProviderContainer& container) {
  // Captures the container's address, not a copy, so the container must outlive the builder.
  return [container = &container](fw::Router& router, const fw::RouteMatch&) -> Gtk::Widget* {
    return Gtk::make_managed<Screen>(*container, &router);
  };
}

}  // namespace

fw::PageBuilder rolesScreenPage(fw::ProviderContainer& container) { return pageOf<RolesScreen>(container); }
fw::PageBuilder newPeopleScreenPage(fw::ProviderContainer& container) { return pageOf<NewPeopleScreen>(container); }
fw::PageBuilder usersScreenPage(fw::ProviderContainer& container) { return pageOf<UsersScreen>(container); }

}  // namespace app
