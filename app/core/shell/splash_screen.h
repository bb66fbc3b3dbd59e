#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <chrono>
#include <functional>
#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// The first page: the application's title while the stored sign-in is restored. When it
// has been restored and a user is signed in, it picks the start-up organisation (waiting
// for it at most 3 s), pauses 400 ms and goes to the home route; nobody signed in, it
// goes to "/login". It starts when it is first shown; the work goes on without the page
// when the router moves on first.
class SplashScreen : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kOrganisationWait{3000};
  static constexpr std::chrono::milliseconds kPause{400};

  // `go` replaces the router's location; it must outlive the page.
  using Go = std::function<void(const std::string& location)>;

  SplashScreen(fw::ProviderContainer& container, Go go);

 private:
  void onFirstMap();
  static fw::Task<void> start(fw::ProviderContainer* container, Go go, fw::LifetimeToken page);

  fw::ProviderContainer& container_;
  Go go_;
  bool started_ = false;
  Gtk::Label title_;
  Gtk::Spinner spinner_;
  fw::Lifetime lifetime_;
};

}  // namespace app
