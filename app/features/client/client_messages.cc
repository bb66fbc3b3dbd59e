/*
 * Finds the window's host once and shows later texts on it while its lifetime token still holds.
 */
#include "features/client/client_messages.h"

#include <ui/window_host.h>

namespace app {

ClientMessages::ClientMessages(Gtk::Widget& widget)
    : host_(fw::ui::WindowHost::of(widget)), alive_(host_ ? host_->lifetimeToken() : fw::LifetimeToken()) {}

void ClientMessages::say(const std::string& text) const {
  if (alive_) host_->snackBars().showMessage(text);
}

}  // namespace app
