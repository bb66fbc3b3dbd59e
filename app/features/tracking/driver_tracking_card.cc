/*
 * Shows the driver's position sharing as a switch with its status, and lets the driver change it.
 * rebuild() copies the tracker's state into the widgets whenever something it watches changes. A
 * move of the switch goes through onToggled() to toggle(), which runs the consent flow and then
 * rebuilds; the permission button goes to askAgain(), which starts the tracker. Both coroutines
 * check the lifetime token after waiting, before they touch the card again.
 */
#include "features/tracking/driver_tracking_card.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <ui/lucide.h>
#include <ui/snack_bar_host.h>
#include <ui/window_host.h>

#include <string>

#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/theme/kavri_colors.h"
#include "base/time/org_time.h"
#include "data/fixes/driver_tracker.h"
#include "data/fixes/native_fix.h"
#include "data/orgs/org_providers.h"
#include "features/privacy/show_tracking_notice.h"
#include "features/privacy/tracking_consent_flow.h"

namespace app {

namespace {

constexpr const char* kLog = "tracking card: ";

// The return after the switch covers a value outside the enumerators. With no default case, a
// compiler can warn when a new phase has no text.
const char* statusKey(TrackingPhase phase) {
  switch (phase) {
    case TrackingPhase::off:
      return "trackOffNote";
    case TrackingPhase::needsPermission:
      return "trackNeedsPermission";
    case TrackingPhase::sharing:
      return "trackSharing";
    case TrackingPhase::refused:
      return "trackRefusedShort";
  }
  return "trackOffNote";
}

}  // namespace

DriverTrackingCard::DriverTrackingCard(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      container_(container),
      permission_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::locateOff),
      ref_(container, [this] { rebuild(); }) {
  set_name("driver-tracking-card");
  permission_.set_name("trackFixPermission");
  refused_.set_name("trackRefused");
  lastSent_.set_name("trackLastSent");
  for (auto* label : {&refused_, &lastSent_}) {
    label->set_xalign(0.0f);
    label->set_line_wrap(true);
  }
  applyFixedStyle(refused_, "* { color: " + KavriColors::alertRed.css() + "; }");
  applyFixedStyle(lastSent_, "* { color: " + KavriColors::grey.css() + "; }");
  permission_.set_halign(Gtk::ALIGN_START);
  card_.pack_start(switch_, Gtk::PACK_SHRINK);
  card_.pack_start(permission_, Gtk::PACK_SHRINK);
  card_.pack_start(refused_, Gtk::PACK_SHRINK);
  card_.pack_start(lastSent_, Gtk::PACK_SHRINK);
  card_.show_all_children();
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&permission_, &refused_, &lastSent_})
    w->set_no_show_all(true);
  // rebuild() alone decides whether the card shows; a parent's show_all() would otherwise bring it
  // up for someone who cannot report a position.
  card_.set_no_show_all(true);
  pack_start(card_, Gtk::PACK_SHRINK);
  switch_.signalToggled().connect([this](bool on) { onToggled(on); });
  permission_.signal_clicked().connect([this] { fw::spawn(askAgain(this, lifetime_.token()), kLog); });
  ref_.rebuild();
}

void DriverTrackingCard::rebuild() {
  // The tracker is watched only past this check, so a hidden card does not ask for it.
  if (!ref_.watch(canReportOwnPositionProvider)) {
    card_.hide();
    return;
  }
  const DriverTrackingState state = ref_.watch(driverTrackingProvider);
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  switch_.setTitle(tr("trackTitle", language));
  switch_.setSubtitle(tr(statusKey(state.phase), language));
  // onToggled() ignores changes while showing_ is set, so putting the phase on the switch is not
  // taken for the driver's own move and starts no toggle().
  showing_ = true;
  switch_.setActive(state.phase == TrackingPhase::sharing);
  showing_ = false;
  // Locked only while sharing is wanted but permission is lacking: the switch then reads off
  // although sharing was asked for, and the permission button is the way on.
  switch_.control().set_sensitive(!(state.wanted && state.phase == TrackingPhase::needsPermission));
  permission_.setLabel(tr("trackFixPermission", language));
  permission_.set_visible(state.phase == TrackingPhase::needsPermission);
  refused_.set_text(tr("trackRefused", language));
  refused_.set_visible(state.phase == TrackingPhase::refused);
  if (state.lastSentAtMs) {
    lastSent_.set_text(tr("trackLastSent", language) + " · " +
                       formatOrgIsolated(isoUtcMillis(*state.lastSentAtMs), zone, language));
  }
  // Without a time the label keeps its former text, so it has to be hidden.
  lastSent_.set_visible(state.lastSentAtMs.has_value());
  card_.show();
}

void DriverTrackingCard::onToggled(bool on) {
  if (showing_) return;
  fw::spawn(toggle(this, lifetime_.token(), on), kLog);
}

fw::Task<void> DriverTrackingCard::toggle(DriverTrackingCard* self, fw::LifetimeToken alive, bool on) {
  // The failure is kept until the token has been checked, because showing it needs the card.
  std::exception_ptr failure;
  try {
    auto toggling = toggleTrackingWithConsent(consentContextFor(*self, self->container_, alive), on);
    co_await toggling;
  } catch (...) {
    failure = std::current_exception();
  }
  // The card may have been destroyed while the driver was answering.
  if (!alive) co_return;
  if (failure) self->showFailure(failure);
  // The switch shows the tracker's phase, whatever the answer was.
  self->ref_.rebuild();
}

// Needs no rebuild of its own, unlike toggle(): the switch was not moved, and a new phase arrives
// through the watch in rebuild(). The local tracker pointer keeps the tracker alive during the
// wait.
fw::Task<void> DriverTrackingCard::askAgain(DriverTrackingCard* self, fw::LifetimeToken alive) {
  std::exception_ptr failure;
  try {
    auto tracker = self->container_.read(driverTrackingProvider.notifier());
    auto starting = tracker->start();
    co_await starting;
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive && failure) self->showFailure(failure);
}

// Logs first, so the failure is recorded even when the card is in no window host and no message
// can be shown. The language is read, not watched, as the text is made once.
void DriverTrackingCard::showFailure(std::exception_ptr failure) {
  const std::string language = container_.read(localeProvider);
  fw::logFailure(kLog, "sharing could not be switched", failure);
  const std::string text = failureText(language, failure, "trackSwitchFailed");
  if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().showMessage(text);
}

}  // namespace app
