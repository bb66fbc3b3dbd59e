#pragma once

#include <gtkmm/button.h>

#include <string>

#include "data/admin/admin_user.h"

namespace app {

// One user of the users list: an initial, the name, the e-mail and the roles, and the
// account status. Pressing it runs the button's own clicked signal. Widget name: user-<id>,
// user-<id>-avatar.
class UserCard : public Gtk::Button {
 public:
  UserCard(const AdminUser& user, const std::string& rolesText, const std::string& statusText);

  // The first user-perceived character of the name, upper-cased; "?" for no name.
  static std::string initialOf(const std::string& displayName);
};

}  // namespace app
