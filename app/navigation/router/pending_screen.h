#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <router/route_match.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <optional>
#include <string>
#include <vector>

namespace fw {
class Router;
}

namespace app {

// What a screen would be built with: an argument's name and value, or none when the
// navigation did not give it. A secret value (a reset token) is never shown, only that
// it was given.
struct ScreenArgument {
  std::string name;
  std::optional<std::string> value;
  bool secret = false;

  bool operator==(const ScreenArgument&) const = default;
};

// The page of a route whose screen is not built yet: it names the screen and its route,
// lists the arguments the screen would get, and says that it is not built. It offers a
// back step like any page: when something lies below it, or when it is the first page
// of a branch that does not lead home.
class PendingScreen : public Gtk::Box {
 public:
  PendingScreen(fw::ProviderContainer& container, fw::Router& router, std::string screen,
                const fw::RouteMatch& match, std::vector<ScreenArgument> arguments);

  const std::string& screen() const { return screen_; }
  const std::vector<ScreenArgument>& arguments() const { return arguments_; }

 private:
  void build();
  void goBack();

  fw::Router& router_;
  std::string screen_;
  std::vector<ScreenArgument> arguments_;
  fw::WidgetRef ref_;
  fw::ui::AppBar bar_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label route_;
  Gtk::Label notice_;
  Gtk::Label details_;
};

}  // namespace app
