#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>

#include <string>

#include "components/ops_field.h"
#include "data/admin/admin_user.h"

namespace app {

// The user sheet's row of the driver record linked to the account, with the button that
// opens the link sheet for a manager while none is linked. Widget names: driver-link-tile,
// driver-link-open.
class DriverLinkTile : public Gtk::Box {
 public:
  // The container must outlive the tile.
  DriverLinkTile(fw::ProviderContainer& container, std::string orgId, AdminUser user, bool canManage);

  Glib::ustring valueText() const { return field_.valueText(); }

 private:
  void build();
  void open();

  fw::ProviderContainer& container_;
  std::string orgId_;
  AdminUser user_;
  bool canManage_;
  OpsField field_;
  fw::ui::ActionButton open_;
  fw::WidgetRef ref_;
};

}  // namespace app
