#pragma once

#include <state/widget_ref.h>

#include <functional>
#include <optional>
#include <string>

#include "features/admin/admin_screen_frame.h"

namespace app {

// An administration screen over the effective organisation: "No organizations found for
// this account." without one, else what `content` builds for its id, built again only
// when the id changes.
class OrgScreen : public AdminScreenFrame {
 public:
  // Gives a managed widget for the organisation id.
  using Content = std::function<Gtk::Widget&(fw::ProviderContainer&, const std::string& orgId)>;

  // The container and the router (when given) must outlive the screen.
  OrgScreen(fw::ProviderContainer& container, fw::Router* router, const std::string& key, std::string titleKey,
            Content content);

 private:
  void build();

  fw::ProviderContainer& container_;
  Content content_;
  bool built_ = false;
  std::optional<std::string> shownOrg_;
  fw::WidgetRef ref_;
};

}  // namespace app
