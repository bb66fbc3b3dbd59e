#pragma once

#include <async/lifetime.h>
#include <gtkmm/widget.h>

#include <string>

namespace fw::ui {
class WindowHost;
}

namespace app {

// The snack bar of the window that holds a portal screen, taken before a request so that
// a message still reaches the window when the screen has closed meanwhile.
class ClientMessages {
 public:
  explicit ClientMessages(Gtk::Widget& widget);
  void say(const std::string& text) const;

 private:
  fw::ui::WindowHost* host_;
  fw::LifetimeToken alive_;
};

}  // namespace app
