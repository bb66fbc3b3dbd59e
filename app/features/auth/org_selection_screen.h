#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>

#include "features/auth/sign_in_frame.h"

namespace fw {
class Router;
}

namespace app {

// The choice of the organisation to work in, among the signed-in user's memberships: the
// choice is saved on this desktop, becomes the selected organisation of the whole
// application, and the user goes home. With no membership it offers to retry or to sign
// out. Widget names: org-selection-screen, org-selection-screen-bar, org-selection-body,
// org-card-<orgId>, org-selection-retry, org-selection-logout, and the shared loading,
// error and empty views.
class OrgSelectionScreen : public SignInFrame {
 public:
  static constexpr int kCardGap = 12;

  // The container and the router must outlive the screen.
  OrgSelectionScreen(fw::ProviderContainer& container, fw::Router& router);

 protected:
  void on_map() override;

 private:
  void build();
  void clearBody();
  void showEmpty(const std::string& language);
  void reload();
  void choose(const std::string& orgId);
  void goBack();
  static fw::Task<void> settle(OrgSelectionScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> saveAndGoHome(OrgSelectionScreen* self, fw::LifetimeToken alive, std::string orgId);
  static fw::Task<void> signOut(OrgSelectionScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  bool started_ = false;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, kCardGap};
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
