/*
 * Maps a role group's kind to its translation key and builds the styled heading from it. The key
 * and the widget name are chosen separately, so a new kind has to be added in both places.
 */
#include "features/admin/role_group_heading.h"

#include "components/fixed_style.h"
#include "components/ops_palette.h"
#include "base/i18n/tr.h"

namespace app {

const char* roleGroupKey(RoleGroupKind kind) {
  switch (kind) {
    case RoleGroupKind::fleet:
      return "rolesGroupFleet";
    case RoleGroupKind::planning:
      return "rolesGroupPlanning";
    case RoleGroupKind::other:
      // Leaves the switch for the shared return below, which also serves a value outside the
      // enumerators.
      break;
  }
  return "rolesGroupOther";
}

// The label is managed, so the container it is packed into takes ownership.
Gtk::Label& roleGroupHeading(RoleGroupKind kind, const std::string& language) {
  auto& heading = *Gtk::make_managed<Gtk::Label>(tr(roleGroupKey(kind), language));
  const char* part = kind == RoleGroupKind::fleet ? "fleet" : kind == RoleGroupKind::planning ? "planning" : "other";
  heading.set_name(std::string("role-group-") + part);
  heading.set_xalign(0.0f);
  heading.set_hexpand(true);
  applyFixedStyle(heading, "* { font-weight: 800; color: " + OpsPalette::title.css() + "; padding-top: 8px; }");
  return heading;
}

}  // namespace app
