#include "shell/root/ruruz_idi_app.h"

#include <async/main_loop.h>
#include <async/spawn.h>
#include <glibmm/main.h>
#include <gtkmm/window.h>
#include <log/debug_log.h>
#include <state/state.h>

#include <exception>
#include <utility>

#include "base/i18n/initial_language_provider.h"
#include "base/i18n/language.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/toolkit_language.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "base/profile/client_app.h"
#include "components/theme/kavri_theme.h"
#include "data/calls/pending_call_answer_provider.h"
#include "data/chat/chat_providers.h"
#include "features/calls/voip_incoming_provider.h"
#include "features/notifications/alert_route.h"
#include "features/notifications/push_provider.h"
#include "features/printing/desktop_print_agent_provider.h"
#include "features/sync/sync_coordinator_provider.h"
#include "navigation/router/launch_state.h"
#include "navigation/router/router_provider.h"
#include "navigation/window/window_host_slot.h"
#include "shell/root/main_loop_clock.h"
#include "shell/root/root_session.h"

namespace app {

namespace {

RuruzIdiApp::Options withClock(RuruzIdiApp::Options options) {
  if (!options.clock) options.clock = std::make_shared<MainLoopClock>();
  return options;
}

}  // namespace

RuruzIdiApp::RuruzIdiApp(fw::ProviderContainer& container) : RuruzIdiApp(container, Options{}) {}

RuruzIdiApp::RuruzIdiApp(fw::ProviderContainer& container, Options options)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      run_(container.lifetimeToken()),
      router_(container.read(routerProvider)),
      view_(*router_),
      gate_(container, view_),
      alertTap_(*container.read(messengerProvider)),
      ref_(container, [this] { build(); }),
      idle_(withClock(options).clock, options.idleLimit, [this] { lockForIdle(); }),
      input_(*this, [this] { idle_.touch(); }) {
  set_name("app-root");
  try {
    KavriTheme::dark().installOn(theme_);
  } catch (const std::exception& e) {
    fw::debugLog("theme unavailable: ", e.what());
  }
  host_.setContent(gate_);
  hostSlot_ = container_.read(windowHostSlotProvider);
  hostSlot_->host = &host_;
  pack_start(host_, Gtk::PACK_EXPAND_WIDGET);
  view_.show();
  gate_.show();
  host_.show();

  localeSubscription_ = container_.listen(
      localeProvider,
      [this](const std::optional<std::string>& previous, const std::string& next) { onLocaleChanged(previous, next); });
  // After the first frame has been drawn.
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &RuruzIdiApp::takePendingTap), Glib::PRIORITY_LOW);
  signal_hierarchy_changed().connect([this](Gtk::Widget*) { onAnchored(); });
  idle_.touch();

  authSubscription_ = listenToAuth(container_, [this](const std::optional<AuthState>& previous, const AuthState& next) {
    onAuthChanged(previous, next);
  });
  // A page the user's role does not open lands elsewhere; the user is told why.
  refusalSubscription_ = container_.listen(routeRefusalsProvider, [this](const std::optional<int>&, const int&) {
    host_.snackBars().showMessage(tr("routeNotAllowed", container_.read(localeProvider)));
  });
  ref_.rebuild();
  onAnchored();
}

RuruzIdiApp::~RuruzIdiApp() {
  if (hostSlot_->host == &host_) hostSlot_->host = nullptr;  // the container may have gone first
  localeSubscription_.cancel();
  authSubscription_.cancel();
  refusalSubscription_.cancel();
  alertTap_.stopListening();
  idle_.stop();
}

void RuruzIdiApp::build() {
  // Watched for the whole run, so that they live from the first frame to the exit.
  ref_.watch(desktopPrintAgentProvider);
  // Outside a chat bubble, the push side, which registers the device on every sign-in,
  // the realtime socket of a signed-in user and the live chat feed that its chat events
  // refresh.
  if (!container_.read(launchStateProvider)->bubbleMode) {
    ref_.watch(pushProvider);
    ref_.watch(voipIncomingProvider);
    ref_.watch(chatLiveProvider);
  }
  ref_.watch(syncCoordinatorProvider);
  ref_.watch(routerProvider);
  applyLocale(ref_.watch(localeProvider));
}

void RuruzIdiApp::onAnchored() {
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) window->set_title(kAppTitle);
}

void RuruzIdiApp::applyLocale(const std::string& language) {
  if (appliedLanguage_ == language) return;
  appliedLanguage_ = language;
  // Every widget of every window that follows the default turns at once.
  Gtk::Widget::set_default_direction(language == "ar" ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
  followLanguageInToolkitTexts(language);
}

void RuruzIdiApp::onAuthChanged(const std::optional<AuthState>& previous, const AuthState& next) {
  const bool arrived =
      (!previous || previous->status != AuthStatus::authenticated) && next.status == AuthStatus::authenticated;
  if (arrived) adoptAccountLanguage(next);
  if (deferredRoute_ && next.status == AuthStatus::authenticated) {
    std::string route = *std::exchange(deferredRoute_, std::nullopt);
    // On the next turn, once the router has heard of the sign-in too.
    fw::postToMain([this, route = std::move(route), alive = lifetime_.token()] {
      if (alive) goRoute(route);
    });
  }
}

void RuruzIdiApp::adoptAccountLanguage(const AuthState& state) {
  if (container_.read(initialLanguageProvider) || languageChosen_) return;
  if (!state.preferredLanguage) return;
  const std::string language = normalizeLanguage(*state.preferredLanguage);
  if (language == container_.read(localeProvider)) return;
  container_.read(localeProvider.notifier())->set(language);
}

void RuruzIdiApp::onLocaleChanged(const std::optional<std::string>& previous, const std::string& next) {
  if (previous && *previous == next) return;
  languageChosen_ = true;
  fw::spawn(persistLanguage(&container_, next, lifetime_.cancellable()), "language preference: ");
}

void RuruzIdiApp::goRoute(std::string route) {
  if (!run_) return;
  container_.read(launchStateProvider)->pendingRoute = route;
  if (signedIn(container_)) {
    router_->go(route);
    return;
  }
  deferredRoute_ = std::move(route);
}

void RuruzIdiApp::lockForIdle() {
  if (!run_ || !signedIn(container_)) return;  // nothing to lock; the next input starts the count again
  startForcedSignOut(container_);
}

void RuruzIdiApp::takePendingTap() {
  if (!run_) return;
  fw::spawn(followPendingTap(&container_, this, lifetime_.token()), "pending tap: ");
}

// A tapped alert first; without one (always so on the desktop, which has no push
// service) the assistant's hand-off.
fw::Task<void> RuruzIdiApp::followPendingTap(fw::ProviderContainer* container, RuruzIdiApp* self,
                                             fw::LifetimeToken alive) {
  std::optional<NotificationData> tap;
  try {
    auto taking = self->alertTap_.takePending();
    tap = co_await taking;
  } catch (const std::exception& e) {
    fw::debugLog("alert tap unavailable: ", e.what());
  }
  if (!alive) co_return;
  if (tap) {
    auto route = alertTapRoute(*tap, container->read(pendingCallAnswerProvider.notifier()).get());
    if (route) self->goRoute(*route);
    co_return;
  }
  auto handoff = takeAssistantHandoff(container);
  auto route = co_await handoff;
  if (alive && route) self->goRoute(*route);
}

}  // namespace app
