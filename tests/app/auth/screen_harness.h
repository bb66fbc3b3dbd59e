#pragma once

#include <async/run_sync.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/auth/test_router.h"
#include "app/data/manual_clock.h"
#include "app/support/auth_harness.h"
#include "components/locale_direction.h"

namespace authtest {

using namespace std::chrono_literals;

// One sign-in screen under test: a provider container wired over the loopback backend
// and the fake secret store, the sign-in timers on a clock moved by hand, a router over
// the sign-in routes, and a window that shows the screen inside a window host.
class ScreenHarness : public apptest::AuthHarness {
 public:
  explicit ScreenHarness(std::string language = "en", std::string initialLocation = "/login");
  ~ScreenHarness();

  TestRouter& router() { return router_; }

  // Builds the screen over the container and the router and shows it.
  template <class S, class... A>
  S& open(A&&... args) {
    auto screen = std::make_unique<S>(container(), router_.get(), std::forward<A>(args)...);
    S& shown = *screen;
    show(std::move(screen));
    return shown;
  }
  // Shows a widget built by the test (a panel, a screen with other arguments).
  void show(std::unique_ptr<Gtk::Widget> widget);
  // Destroys the screen (the window stays).
  void close();
  Gtk::Widget* screen() const { return screen_.get(); }
  Gtk::Window& window() { return window_; }
  fw::ui::WindowHost& host() { return host_; }

  void setLanguage(const std::string& code);
  // Turns the layout direction with the language from now on, as the application does;
  // the harness puts it back to left to right when it goes.
  void followDirection() { direction_.emplace(container()); }

  // Checks that the entry reads left to right, its digits from its left, and that it keeps
  // its direction, its place and its text's place after `refuse` (which makes the screen
  // show a refusal and says whether it did) and after a change of language.
  void expectStaysLeftToRight(const std::string& entryName, const std::function<bool()>& refuse);

  // The widget of that name in the screen; throws when there is none.
  template <class T = Gtk::Widget>
  T& find(const std::string& name) const {
    auto* widget = screen_ ? fw::ui::findWidgetAs<T>(*screen_, name) : nullptr;
    if (!widget) throw std::runtime_error("no widget named " + name);
    return *widget;
  }
  bool exists(const std::string& name) const { return screen_ && fw::ui::findWidget(*screen_, name); }
  // Shown on screen: it and every parent visible.
  bool shows(const std::string& name) const { return exists(name) && find(name).is_visible(); }
  std::string text(const std::string& name) const { return find<Gtk::Label>(name).get_text(); }
  void type(const std::string& entryName, const std::string& value) { find<Gtk::Entry>(entryName).set_text(value); }
  void click(const std::string& name) { find<Gtk::Button>(name).clicked(); }

  // Runs the loop until `predicate` holds (at most 5 s); false when it did not.
  template <class P>
  static bool until(P predicate, std::chrono::milliseconds limit = 5s) {
    return fw::runLoopUntil(predicate, limit);
  }
  // Lets the loop settle what is already due (queued rebuilds, answers already in).
  static void settle();

  // The body of the last request to `path` (under /api/v1), or "<none>".
  std::string lastBody(const std::string& method, const std::string& path) const;
  std::size_t count(const std::string& method, const std::string& path) const {
    return server.countOf(method, "/api/v1" + path);
  }
  void on(const std::string& method, const std::string& path, testsupport::LoopbackReply reply) {
    server.on(method, "/api/v1" + path, std::move(reply));
  }
  void on(const std::string& method, const std::string& path, testsupport::LoopbackHandler handler) {
    server.on(method, "/api/v1" + path, std::move(handler));
  }

  sync_testing::ManualClock clock;

 private:
  TestRouter router_;
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  std::unique_ptr<Gtk::Widget> screen_;
  // Where an entry of the screen sits once the layout settled: its direction, and the left
  // edges of its allocation and of its text, both in the window's coordinates.
  struct EntryPlace {
    Gtk::TextDirection direction;
    int x;
    int textX;
  };
  EntryPlace placeOf(const std::string& entryName);

  std::optional<app::LocaleDirection> direction_;
};

// The "me" answer of a signed-in user with the given memberships (JSON objects, written
// out).
std::string meAnswer(const std::string& memberships = "[]");

// A membership entry of the "me" answer.
std::string membership(const std::string& orgId, const std::string& name, const std::string& role = "manager",
                       const std::string& permissions = R"(["vehicles.read"])");

}  // namespace authtest
