#pragma once

#include <async/broadcast.h>
#include <state/provider.h>

#include <functional>
#include <memory>

namespace app {

// What the application's lifecycle reports: back on screen, paused (no longer the active
// window) and hidden (every window hidden or minimised).
enum class LifecycleEvent { resumed, paused, hidden };

// Whether the application is on screen, and its changes. The desktop's own instance is
// given at the root; this one is moved by hand (tests drive it, and a container without
// a window keeps it on screen).
class AppLifecycle {
 public:
  virtual ~AppLifecycle() = default;
  virtual bool onScreen() const { return onScreen_; }
  [[nodiscard]] fw::Subscription listen(std::function<void(LifecycleEvent)> listener) {
    return events_.subscribe(std::move(listener));
  }
  // Records the state and tells every listener.
  void report(LifecycleEvent event) {
    onScreen_ = event == LifecycleEvent::resumed || (event == LifecycleEvent::paused && onScreen_);
    events_.emit(event);
  }

 private:
  bool onScreen_ = true;
  fw::Broadcast<LifecycleEvent> events_;
};

// The application's lifecycle: on screen and silent unless the root gives the desktop's.
inline const fw::Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider([](fw::Ref&) {
  return std::make_shared<AppLifecycle>();
});

}  // namespace app
