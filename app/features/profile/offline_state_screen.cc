/*
 * Builds the page that is on screen while the server is out of reach, and runs its retry. The
 * constructor lays the widgets out once, and its closing rebuild() calls build(), which fills in
 * the texts and watches the language and the sync status, so a change in either runs it again. A
 * click on the retry button goes through retry(), which sets the flags and spawns reload(). That
 * coroutine reads the data again, writes the outcome back to the same flags and closes the page on
 * success. refreshRetry() is the one place where the flags are turned into visible widgets, so it
 * has to be called after each change to them.
 */
#include "features/profile/offline_state_screen.h"

#include <async/spawn.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>

#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/theme/ops_dark.h"
#include "data/fleet/fleet_providers.h"
#include "data/me/me_provider.h"
#include "data/online/online_provider.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "data/sync/sync_providers.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "offline: ";

// "Last synchronized: {time}" with the time on the desktop's clock, or "not yet".
std::string syncLine(const SyncStatus& status, const std::string& language) {
  if (!status.lastSyncedAt) return tr("offSyncNever", language);
  std::string line = tr("offSyncAt", language);
  // The position is checked before it is used, because std::string::replace throws
  // std::out_of_range for npos; a translation without the placeholder is shown as it stands. The 6
  // is the length of "{time}", braces included. The time is isolated as left-to-right text so that
  // its digits keep their order inside a right-to-left sentence.
  const auto at = line.find("{time}");
  const std::string time = isolateLeftToRight(formatDisplayPattern(*status.lastSyncedAt));
  if (at != std::string::npos) line.replace(at, 6, time);
  return line;
}

}  // namespace

OfflineStateScreen::OfflineStateScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("offline-state-bar", tr("offTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      icon_(fw::ui::lucide::cloudOff),
      retry_("", fw::ui::ActionButton::Kind::filled),
      login_("", fw::ui::ActionButton::Kind::text),
      ref_(container, [this] { build(); }) {
  set_name("offline-state");
  opsDark(*this);
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  applyFixedStyle(bar_, "* { background-color: #020617; color: #FFFFFF; }");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  icon_.set_name("off-icon");
  applyFixedStyle(icon_, "* { font-size: 72px; color: #94A3B8; }");
  for (Gtk::Label* label : {&message_, &sync_, &error_}) {
    label->set_justify(Gtk::JUSTIFY_CENTER);
    label->set_line_wrap(true);
    label->set_max_width_chars(48);
  }
  message_.set_name("off-message");
  sync_.set_name("off-sync");
  applyFixedStyle(sync_, "* { color: #94A3B8; }");
  error_.set_name("off-error");
  // Keeps the show_all() below from revealing the error before a retry has failed; from then on
  // refreshRetry() alone decides. The spinner is held back in the same way.
  error_.set_no_show_all(true);
  applyFixedStyle(error_, "* { color: #EF4444; }");
  retry_.set_name("off-retry");
  retry_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_name("off-retry-spinner");
  spinner_.set_no_show_all(true);
  retry_.signal_clicked().connect(sigc::mem_fun(*this, &OfflineStateScreen::retry));
  login_.set_name("off-login");
  login_.set_halign(Gtk::ALIGN_CENTER);
  login_.signal_clicked().connect([this] { router_.go("/login"); });
  column_.set_valign(Gtk::ALIGN_CENTER);
  column_.set_halign(Gtk::ALIGN_CENTER);
  column_.set_vexpand(true);
  column_.set_margin_start(24);
  column_.set_margin_end(24);
  auto& retryBox = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  retryBox.set_halign(Gtk::ALIGN_CENTER);
  retryBox.pack_start(retry_, Gtk::PACK_SHRINK);
  retryBox.pack_start(spinner_, Gtk::PACK_SHRINK);
  // The list type is spelled out because the pointers have different types, from which the loop
  // could not deduce a common one.
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&icon_, &message_, &sync_, &error_, &retryBox, &login_})
    column_.pack_start(*part, Gtk::PACK_SHRINK);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // Has to come after the layout: the labels and both buttons were made without text and get it
  // from this first build().
  ref_.rebuild();
}

void OfflineStateScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("offTitle", language));
  message_.set_text(tr("offMsg", language));
  sync_.set_text(syncLine(ref_.watch(syncStatusProvider), language));
  error_.set_text(tr("errLoad", language));
  retry_.setLabel(tr("offRetry", language));
  login_.setLabel(tr("loginBtn", language));
  refreshRetry();
}

// While a reload runs, the spinner takes the place of the button. Afterwards the button is back,
// with the error above it if the reload failed. The two flags are not set together: retry() clears
// failed_ as it sets retrying_, and reload() clears retrying_ before it sets failed_.
void OfflineStateScreen::refreshRetry() {
  error_.set_visible(failed_);
  retry_.set_sensitive(!retrying_);
  retry_.set_visible(!retrying_);
  spinner_.set_visible(retrying_);
}

// The flags change before the coroutine is spawned, so a second click finds retrying_ set and
// returns. The error of an earlier attempt is hidden at once.
void OfflineStateScreen::retry() {
  if (retrying_) return;
  retrying_ = true;
  failed_ = false;
  refreshRetry();
  fw::spawn(reload(this, lifetime_.token()), kLogPrefix);
}

// Static, with the screen passed as a pointer, because the screen may be closed during either
// wait. `self` is used before the first co_await and then not again until `alive` has been
// checked; the steps in between go through the container reference taken at the start.
fw::Task<void> OfflineStateScreen::reload(OfflineStateScreen* self, fw::LifetimeToken alive) {
  fw::ProviderContainer& container = self->container_;
  bool answered = false;
  try {
    // The cached profile (or the offline identity behind it) says nothing of the server.
    invalidateMeCache(self->ref_);
    container.invalidate(meProvider);
    fw::Task<MeData> profile = awaitSettled(container, meProvider);
    co_await std::move(profile);
    const std::optional<std::string> orgId = container.read(effectiveOrgIdProvider);
    // Without an organisation, or with an empty id, the profile is the only thing read again.
    if (orgId && !orgId->empty()) {
      container.invalidate(vehiclesProvider(orgId));
      fw::Task<std::vector<ApiVehicle>> vehicles = awaitSettled(container, vehiclesProvider(orgId));
      co_await std::move(vehicles);
    }
    // Reads that end without an exception are not proof enough, as the data may have come from
    // somewhere other than the server, so the online state after them decides. If either read
    // throws, this line is skipped, answered stays false and the page shows its error.
    answered = container.read(onlineProvider);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the reload failed", std::current_exception());
  }
  if (!alive) co_return;
  self->retrying_ = false;
  self->failed_ = !answered;
  self->refreshRetry();
  // Comes last, since popping may destroy the screen. When there is nothing below to go back to,
  // the page stays, with the button back and no error.
  if (answered && self->router_.canPop()) self->router_.pop();
}

}  // namespace app
