/*
 * Shows an organisation's roles as cards under group headings. build() watches the locale, the
 * permission catalogue and the roles, and replaces the whole view on a change: an error, a loading
 * view, an empty view or the scrolled cards. The catalogue supplies only labels, so just the roles
 * decide which of these is shown.
 */
#include "features/admin/roles_list.h"

#include <gtkmm/scrolledwindow.h>

#include <set>

#include "base/i18n/locale_provider.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/role_aware_error.h"
#include "data/admin/admin_policy.h"
#include "data/admin/admin_providers.h"
#include "features/admin/role_card.h"
#include "features/admin/role_group_heading.h"

namespace app {

RolesList::RolesList(fw::ProviderContainer& container, std::string orgId)
    : container_(container), orgId_(std::move(orgId)), ref_(container, [this] { build(); }) {
  set_name("roles-list");
  ref_.rebuild();
}

void RolesList::build() {
  const std::string language = ref_.watch(localeProvider);
  // A catalogue that is loading or has failed counts as empty. The cards then show bare permission
  // keys, and a rebuild puts the labels in once it arrives.
  const auto catalogue = ref_.watch(permissionCatalogProvider).valueOrNull().value_or(std::vector<PermissionGroup>{});
  const auto roles = ref_.watch(adminRolesProvider(orgId_));
  if (roles.hasError()) {
    return display(*Gtk::make_managed<RoleAwareError>(container_, roles.exception(),
                                                      [this] { container_.invalidate(adminRolesProvider(orgId_)); }));
  }
  if (!roles.hasValue()) return display(*Gtk::make_managed<LiveLoading>(container_));

  // Flattens the catalogue into two lookups, by resource and by permission code; for a repeated
  // key the last label wins.
  RoleCard::Labels permissionLabels, resourceLabels;
  for (const auto& group : catalogue) {
    resourceLabels[group.resource] = group.label(language);
    for (const auto& permission : group.permissions) permissionLabels[permission.code] = permission.label(language);
  }
  std::set<std::string> held;
  for (const auto& role : roles.requireValue()) {
    // Codes of roles with at least one member: counts of 0 and 2 put only the second role's code
    // in the set, which the grouping below takes into account.
    if (role.memberCount > 0) held.insert(role.code);
  }
  const auto groups = groupRolesByApp(roles.requireValue(), held);
  // Tested after the grouping rather than on the roles themselves, so that a list whose roles were
  // all left out also gets the empty view.
  if (groups.empty()) return display(*Gtk::make_managed<LiveEmpty>(container_, "rolesEmpty"));

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(12);
  column.set_margin_bottom(24);
  for (const auto& group : groups) {
    column.pack_start(roleGroupHeading(group.kind, language), Gtk::PACK_SHRINK);
    for (const auto& role : group.roles)
      column.pack_start(*Gtk::make_managed<RoleCard>(role, permissionLabels, resourceLabels, language),
                        Gtk::PACK_SHRINK);
  }
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column);
  display(scroller);
}

}  // namespace app
