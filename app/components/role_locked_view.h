#pragma once

#include <state/widget_ref.h>
#include <ui/state_view.h>

namespace app {

// In place of content that the user's role does not reach: a lock icon, "Not in your
// role" in bold and below it what to do about it, centred. Widget names: role-locked,
// role-locked-title, role-locked-message.
class RoleLockedView : public fw::ui::StateView {
 public:
  static constexpr const char* kKey = "role-locked";

  // The container must outlive the view.
  explicit RoleLockedView(fw::ProviderContainer& container);

 private:
  void build();

  fw::WidgetRef ref_;
};

}  // namespace app
