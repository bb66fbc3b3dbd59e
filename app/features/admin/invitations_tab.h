#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <string>

#include "components/view_slot.h"
#include "data/admin/invitation.h"
#include "data/admin/role_def.h"

namespace app {

// The organisation's pending invitations; a manager may revoke them. Widget names:
// invitations-tab, invitation-<id>, invitation-revoke-<id>.
class InvitationsTab : public Gtk::Box {
 public:
  // The container must outlive the tab.
  InvitationsTab(fw::ProviderContainer& container, std::string orgId);

 private:
  void build();
  Gtk::Widget& card(const Invitation& invitation, bool manager, const std::string& language, const std::string& zone,
                    const std::optional<std::vector<RoleDef>>& labels);
  static fw::Task<void> revoke(InvitationsTab* self, fw::LifetimeToken alive, std::string id);

  fw::ProviderContainer& container_;
  std::string orgId_;
  std::string language_ = "en";
  ViewSlot list_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
