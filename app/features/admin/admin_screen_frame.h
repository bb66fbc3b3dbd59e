#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <string>

#include "components/view_slot.h"

namespace fw {
class Router;
}

namespace app {

// The frame of the administration screens: the operations app bar titled by `titleKey`,
// with the routed page's back step when it offers one, over a body in the dark
// operations look. Widget names: <key>, <key>-bar.
class AdminScreenFrame : public Gtk::Box {
 public:
  // The container and the router (when given) must outlive the screen.
  AdminScreenFrame(fw::ProviderContainer& container, fw::Router* router, const std::string& key, std::string titleKey);

  fw::ui::AppBar& bar() { return bar_; }
  ViewSlot& body() { return body_; }
  // Replaces what the body shows by `view`, a managed widget.
  void showInBody(Gtk::Widget& view) { body_.display(view); }

 private:
  void build();
  void goBack();

  fw::ProviderContainer& container_;
  fw::Router* router_;
  std::string titleKey_;
  fw::ui::AppBar& bar_;
  ViewSlot body_;
  fw::WidgetRef ref_;
};

}  // namespace app
