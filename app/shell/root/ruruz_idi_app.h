#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <router/router.h>
#include <router/router_view.h>
#include <state/widget_ref.h>
#include <ui/screen_style_sheet.h>
#include <ui/window_host.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "data/auth/auth_state.h"
#include "shell/root/idle_clock.h"
#include "shell/root/idle_sign_out.h"
#include "shell/root/input_activity_watch.h"
#include "navigation/window/window_host_slot.h"
#include "features/notifications/alert_tap.h"
#include "features/updates/update_gate.h"

namespace app {

// The root of the application's widget tree for the whole run. It builds the frame
// around the router (title, theme, the language's layout direction), keeps the
// long-lived services alive, signs an idle user out, adopts the signed-in account's
// preferred language when this desktop has none, saves every change of language, and
// opens the routes that arrive from outside the screens.
class RuruzIdiApp : public Gtk::Box {
 public:
  struct Options {
    std::shared_ptr<IdleClock> clock;  // none: the main loop's timers
    std::chrono::milliseconds idleLimit = IdleSignOut::kLimit;
  };

  // The container must outlive the component.
  explicit RuruzIdiApp(fw::ProviderContainer& container);
  RuruzIdiApp(fw::ProviderContainer& container, Options options);
  ~RuruzIdiApp() override;

  fw::Router& router() { return *router_; }
  fw::RouterView& routerView() { return view_; }
  fw::ui::WindowHost& windowHost() { return host_; }

  // Opens a route from outside the screens: at once when someone is signed in (the
  // redirect judges it), otherwise right after the next sign-in.
  void goRoute(std::string route);
  const std::optional<std::string>& deferredRoute() const { return deferredRoute_; }

 private:
  void build();
  void onAuthChanged(const std::optional<AuthState>& previous, const AuthState& next);
  void adoptAccountLanguage(const AuthState& state);
  void onLocaleChanged(const std::optional<std::string>& previous, const std::string& next);
  void applyLocale(const std::string& language);
  void lockForIdle();
  void takePendingTap();
  void onAnchored();
  static fw::Task<void> followPendingTap(fw::ProviderContainer* container, RuruzIdiApp* self,
                                         fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::LifetimeToken run_;  // the container's: callbacks that come after it touch nothing
  std::shared_ptr<fw::Router> router_;
  fw::ui::ScreenStyleSheet theme_;
  fw::ui::WindowHost host_;
  std::shared_ptr<WindowHostSlot> hostSlot_;  // tells work outside the screens where to ask
  fw::RouterView view_;
  UpdateGate gate_;
  AlertTap alertTap_;
  fw::WidgetRef ref_;
  fw::Subscription localeSubscription_;
  fw::Subscription authSubscription_;
  fw::Subscription refusalSubscription_;
  bool languageChosen_ = false;
  std::optional<std::string> deferredRoute_;
  std::optional<std::string> appliedLanguage_;
  IdleSignOut idle_;
  InputActivityWatch input_;
  fw::Lifetime lifetime_;
};

}  // namespace app
