/*
 * Keeps the window host found at construction and shows messages through it only while its token
 * holds.
 */
#include "features/lab/snack_messenger.h"

#include <ui/window_host.h>

namespace app {

SnackMessenger::SnackMessenger(Gtk::Widget& context) : host_(fw::ui::WindowHost::of(context)) {
  if (host_) alive_ = host_->lifetimeToken();
}

void SnackMessenger::say(const std::string& text) const {
  if (host_ && alive_) host_->snackBars().showMessage(text);
}

}  // namespace app
