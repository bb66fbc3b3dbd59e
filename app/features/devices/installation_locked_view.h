#pragma once

#include <string>

namespace Gtk {
class Widget;
}

namespace app {

// What a member who may not manage trackers sees in place of the installations: a lock,
// "wiNoPermission" in bold and "wiNoPermissionDesc" in grey, centred. Managed; widget
// name `name`, its title <name>-title.
Gtk::Widget& installationLockedView(const std::string& name, const std::string& language);

}  // namespace app
