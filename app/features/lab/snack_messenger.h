#pragma once

#include <async/lifetime.h>
#include <gtkmm/widget.h>

#include <string>

namespace fw::ui {
class WindowHost;
}

namespace app {

// The snack bar of the window that holds `context`, taken when made: a message said after
// a wait still shows when the widget has gone meanwhile, and nothing shows once the window
// has gone.
class SnackMessenger {
 public:
  explicit SnackMessenger(Gtk::Widget& context);

  void say(const std::string& text) const;

 private:
  fw::ui::WindowHost* host_ = nullptr;
  fw::LifetimeToken alive_;
};

}  // namespace app
