#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <chrono>

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// The first page: the application's title while the stored sign-in is restored. When it
// has been restored and a user is signed in, it picks the start-up organisation (waiting
// for it at most 3 s), pauses 400 ms and goes to the home route; nobody signed in, it
// goes to "/login". The work goes on without the page when the router moves on first.
class SplashScreen : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kOrganisationWait{3000};
  static constexpr std::chrono::milliseconds kPause{400};

  SplashScreen(fw::ProviderContainer& container, fw::Router& router);

 private:
  static fw::Task<void> start(fw::ProviderContainer* container, fw::Router* router, fw::LifetimeToken page);

  Gtk::Label title_;
  Gtk::Spinner spinner_;
  fw::Lifetime lifetime_;
};

}  // namespace app
