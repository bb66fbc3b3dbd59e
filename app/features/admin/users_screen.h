#pragma once

#include <async/lifetime.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/tabs.h>

#include <optional>
#include <string>

#include "features/admin/admin_screen_frame.h"
#include "components/view_slot.h"

namespace app {

// The members of the effective organisation in tabs: users, pending invitations and, for
// a caller who may review them, access requests; the requests tab moves into view by
// itself once, when requests are pending. Widget names: users-screen, users-tabs,
// users-tab-users, users-tab-invites, users-tab-requests, users-invite.
class UsersScreen : public AdminScreenFrame {
 public:
  UsersScreen(fw::ProviderContainer& container, fw::Router* router);

  fw::ui::Tabs* tabs() const { return tabs_; }

 private:
  void build();
  void rebuildTabs(const std::string& orgId, bool review, const std::string& language);
  void relabel(const std::string& language, std::int64_t pending);
  void updateInvite();
  void openInvite();

  fw::ProviderContainer& container_;
  ViewSlot headerSlot_;
  Gtk::Overlay overlay_;
  ViewSlot pagesSlot_;
  fw::ui::ActionButton invite_;
  fw::ui::Tabs* tabs_ = nullptr;
  bool built_ = false;
  std::optional<std::string> shownOrg_;
  bool shownReview_ = false;
  bool manager_ = false;
  bool jumped_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
