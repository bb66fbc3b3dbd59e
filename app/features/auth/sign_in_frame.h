#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/app_bar.h>
#include <ui/centred_column.h>

#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// The frame of a sign-in screen: the app bar (its back arrow hidden until the screen
// shows it), and below it a scrolling area whose content is a centred column at most
// 480 wide. Widget names: <key> (the screen), <key>-bar, <key>-bar-back, <key>-bar-title.
class SignInFrame : public Gtk::Box {
 public:
  static constexpr int kColumnWidth = 480;

 protected:
  // The container must outlive the frame.
  SignInFrame(fw::ProviderContainer& container, const std::string& key);

  fw::ui::AppBar& bar() { return bar_; }
  fw::ui::CentredColumn& column() { return column_; }
  Gtk::ScrolledWindow& scroller() { return scroll_; }

 private:
  fw::ui::AppBar bar_;
  Gtk::ScrolledWindow scroll_;
  fw::ui::CentredColumn column_;
};

}  // namespace app
