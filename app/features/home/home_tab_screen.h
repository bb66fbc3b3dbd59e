#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <functional>
#include <optional>

#include "features/home/home_start.h"

namespace fw {
class Router;
}

namespace app {

// How the home tab makes each of its start screens: a managed widget over the router.
struct HomeStartPages {
  using Page = std::function<Gtk::Widget*(fw::Router&)>;
  Page dashboard;
  Page driverDay;
  Page plan;
  Page installations;
  Page more;

  const Page& of(HomeStart start) const;
};

// The screen of "/home": no content of its own, it shows the start screen that
// homeStartFor chooses for the signed-in member. A change of what the choice watches
// switches the screen in place, without navigating; a rebuild that keeps the choice
// keeps the screen shown, with its state. Widget name: home-tab.
class HomeTabScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  HomeTabScreen(fw::ProviderContainer& container, fw::Router& router, HomeStartPages pages);

  std::optional<HomeStart> showing() const { return showing_; }
  Gtk::Widget* current() const { return current_; }

 private:
  void build();

  fw::Router& router_;
  HomeStartPages pages_;
  std::optional<HomeStart> showing_;
  Gtk::Widget* current_ = nullptr;
  fw::WidgetRef ref_;
};

}  // namespace app
