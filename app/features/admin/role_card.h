#pragma once

#include <gtkmm/box.h>
#include <gtkmm/expander.h>
#include <gtkmm/label.h>

#include <map>
#include <string>

#include "data/admin/role_def.h"

namespace app {

// One role of the roles screen, collapsed at first: its name, then its code, its kind,
// whether it is inactive and its counts; expanded, its description and its permissions
// grouped by resource. Widget name: role-card-<code>, role-card-<code>-summary.
class RoleCard : public Gtk::Expander {
 public:
  using Labels = std::map<std::string, std::string>;

  RoleCard(const RoleDef& role, const Labels& permissionLabels, const Labels& resourceLabels,
           const std::string& language);

  // "12 permissions · 3 members" in the language.
  static std::string summary(const RoleDef& role, const std::string& language);

 private:
  Gtk::Box header_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label title_;
  Gtk::Box subtitle_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 4};
};

}  // namespace app
