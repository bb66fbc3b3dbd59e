#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <chrono>
#include <string>

#include "features/auth/splash_screen_m01.h"

namespace fw {
class Router;
}

namespace app {

// The first route: restores the saved sign-in, settles the organisation of a signed-in
// user (waiting at most 3 s), pauses 400 ms and goes to the home route, or to "/login"
// when nobody is signed in. The status line says which step runs, in the language of the
// moment. It runs once, from its first showing; once it is gone, the steps still under
// way touch nothing. Widget name: splash-screen, with the view's parts.
class SplashScreen : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kPause{400};

  // The container and the router must outlive the screen.
  SplashScreen(fw::ProviderContainer& container, fw::Router& router);

  const std::string& statusKey() const { return statusKey_; }
  const SplashScreenM01& view() const { return view_; }

 protected:
  void on_map() override;

 private:
  void build();
  void setStatus(std::string key);
  static fw::Task<void> run(SplashScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string statusKey_ = "splashInit";
  bool started_ = false;
  SplashScreenM01 view_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
