#pragma once

// What the walks of the real application share (more_walk, lab_walk): where the router
// is, the widgets that show, presses, and a picture per step.
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>

#include <chrono>
#include <functional>
#include <string>

#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

namespace demo {

// Visits `widget` and everything inside it, depth first.
inline void collect(Gtk::Widget& widget, const std::function<void(Gtk::Widget&)>& visit) {
  visit(widget);
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (auto* child : container->get_children()) collect(*child, visit);
}

class AppWalk {
 public:
  AppWalk(app::RuruzIdiApp& root, Gtk::Window& window, std::string shots)
      : root_(root), window_(window), shots_(std::move(shots)) {}

  std::string path() { return root_.router().location().path(); }
  bool waitPath(const std::string& wanted, std::chrono::milliseconds limit = std::chrono::seconds(8)) {
    return ui_test::pumpUntil([&] { return path() == wanted; }, limit);
  }
  // The widget of that name (under `under`, else anywhere) when it shows.
  template <class T = Gtk::Widget>
  T* shown(const std::string& name, Gtk::Widget* under = nullptr) {
    auto* widget = fw::ui::findWidgetAs<T>(under ? *under : static_cast<Gtk::Widget&>(root_), name);
    return widget && widget->get_mapped() ? widget : nullptr;
  }
  // Clicks the button of that name once it shows.
  bool press(const std::string& name, Gtk::Widget* under = nullptr) {
    if (!ui_test::pumpUntil([&] { return shown<Gtk::Button>(name, under) != nullptr; }, std::chrono::seconds(8)))
      return false;
    shown<Gtk::Button>(name, under)->clicked();
    return true;
  }
  // Signs in from the sign-in screen with the demo password; true once the window has
  // left the sign-in and splash screens and settled.
  bool signIn(const std::string& email) {
    if (!waitPath("/login", std::chrono::seconds(15))) return false;
    shown<Gtk::Entry>("login-email-entry")->set_text(email);
    shown<Gtk::Entry>("login-password-entry")->set_text("demo-password");
    if (!press("login-submit")) return false;
    if (!ui_test::pumpUntil([&] { return path() != "/login" && path() != "/splash"; }, std::chrono::seconds(20)))
      return false;
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(1500));
    return true;
  }
  // Lets the window settle and saves it as DIR/NN-name.png; gives NN.
  std::string shot(const std::string& name) {
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(600));
    const std::string number = (number_ < 10 ? "0" : "") + std::to_string(number_);
    ++number_;
    ui_test::savePng(window_, shots_ + "/" + number + "-" + name + ".png");
    return number;
  }

 protected:
  app::RuruzIdiApp& root_;

 private:
  Gtk::Window& window_;
  std::string shots_;
  int number_ = 0;
};

}  // namespace demo
