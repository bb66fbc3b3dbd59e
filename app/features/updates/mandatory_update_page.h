#pragma once

#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>

#include "features/updates/update_state.h"
#include "features/updates/update_view_model.h"

namespace app {

// The full-window page of a mandatory update: the user can only update, retry, cancel
// the step or, when signed in, log out.
class MandatoryUpdatePage : public Gtk::ScrolledWindow {
 public:
  static constexpr const char* kKey = "update-mandatory-page";

  MandatoryUpdatePage(const UpdateState& state, const std::string& language, bool signedIn,
                      std::function<void(UpdateAction)> onAction, std::function<void()> onLogout);
};

}  // namespace app
