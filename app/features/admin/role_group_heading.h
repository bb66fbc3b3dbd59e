#pragma once

#include <gtkmm/label.h>

#include <string>

#include "data/admin/role_group.h"

namespace app {

// The translation key of a group's heading.
const char* roleGroupKey(RoleGroupKind kind);

// A managed full-width heading of a role group. Widget name: role-group-<fleet|planning|other>.
Gtk::Label& roleGroupHeading(RoleGroupKind kind, const std::string& language);

}  // namespace app
