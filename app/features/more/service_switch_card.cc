/*
 * Shows the service status as a coloured card and sends the user's request for the other state.
 * Taps on the card and flicks of the switch meet in requestChange, which sets busy_ and starts the
 * change coroutine; build draws the result from the watched status and from busy_. The displayed
 * state comes from the status alone: a successful change invalidates the provider and lets the new
 * value come back through build.
 */
#include "features/more/service_switch_card.h"

#include <async/spawn.h>
#include <state/state.h>
#include <text/filled_text.h>
#include <ui/color.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/guard_api.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "data/profile/service_status_provider.h"

namespace app {

namespace {

constexpr fw::ui::Color kInServiceColour = fw::ui::Color::rgb(0x16A34A);
constexpr fw::ui::Color kOutOfServiceColour = fw::ui::Color::rgb(0xF59E0B);
constexpr const char* kLogPrefix = "service switch: ";

std::string withCount(const std::string& text, int count) { return fw::filled(text, "{n}", std::to_string(count)); }

}  // namespace

ServiceSwitchCard::ServiceSwitchCard(fw::ProviderContainer& container)
    : container_(container), icon_(fw::ui::lucide::bellRing), ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_relief(Gtk::RELIEF_NONE);
  get_style_context()->add_class("card");
  title_.set_name(kTitleKey);
  title_.set_xalign(0);
  title_.set_line_wrap(true);
  hint_.set_name("service-switch-hint");
  hint_.set_xalign(0);
  hint_.set_line_wrap(true);
  hint_.get_style_context()->add_class("dim-label");
  control_.set_name("service-switch-control");
  control_.set_valign(Gtk::ALIGN_CENTER);
  // False connects the handler ahead of GTK's default one, so that its true result stops the
  // default from setting the switch's state itself.
  control_.signal_state_set().connect(sigc::mem_fun(*this, &ServiceSwitchCard::onSwitchState), false);
  spinner_.set_name("service-switch-busy");
  spinner_.set_valign(Gtk::ALIGN_CENTER);
  // Keeps show_all below from revealing the spinner; build alone decides when it is visible.
  spinner_.set_no_show_all(true);
  texts_.pack_start(title_, Gtk::PACK_SHRINK);
  texts_.pack_start(hint_, Gtk::PACK_SHRINK);
  row_.set_margin_top(4);
  row_.set_margin_bottom(4);
  row_.pack_start(icon_, Gtk::PACK_SHRINK);
  row_.pack_start(texts_, Gtk::PACK_EXPAND_WIDGET);
  row_.pack_end(spinner_, Gtk::PACK_SHRINK);
  row_.pack_end(control_, Gtk::PACK_SHRINK);
  add(row_);
  row_.show_all();
  // The first build comes last, when the widgets it fills have been set up and packed.
  ref_.rebuild();
}

ServiceSwitchCard::~ServiceSwitchCard() = default;

void ServiceSwitchCard::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto status = ref_.watch(serviceStatusProvider);
  const ServiceStatus shown = status.valueOrNull().value_or(ServiceStatus{});
  // A value that is being reloaded counts as not loaded, so no request is based on a state that
  // may be about to change.
  loaded_ = status.hasValue() && !status.isLoading();
  shownInService_ = shown.inService;
  const fw::ui::Color colour = shown.inService ? kInServiceColour : kOutOfServiceColour;
  icon_.setGlyph(shown.inService ? fw::ui::lucide::bellRing : fw::ui::lucide::bellOff);
  applyFixedStyle(icon_, "* { color: " + colour.css() + "; font-size: 22px; }");
  applyFixedStyle(*this, "* { border: 1px solid " + colour.withAlpha(45).css() + "; background-color: " +
                             colour.withAlpha(12).css() + "; border-radius: 12px; padding: 10px 12px; }");
  title_.set_text(tr(shown.inService ? "serviceOn" : "serviceOff", language));
  applyFixedStyle(title_, "* { font-weight: 700; color: " + colour.css() + "; }");
  // Out of service with 3 waiting, the hint has "3" in place of {n}; with 0 waiting it is the
  // plain one.
  std::string hint = shown.inService     ? tr("serviceOnHint", language)
                     : shown.waiting > 0 ? withCount(tr("serviceOffHintWaiting", language), shown.waiting)
                                         : tr("serviceOffHint", language);
  hint_.set_text(hint);
  // Setting the switch from code can emit state-set too. shownInService_ was updated above, so
  // onSwitchState finds the two equal and sends no request. These calls also put a flicked switch
  // back when the status did not change.
  control_.set_state(shown.inService);
  control_.set_active(shown.inService);
  control_.set_visible(!busy_);
  control_.set_sensitive(loaded_ && !busy_);
  spinner_.set_visible(busy_);
}

void ServiceSwitchCard::on_clicked() { requestChange(!shownInService_); }

// The switch follows the status, never the pointer: a flick asks for the change.
bool ServiceSwitchCard::onSwitchState(bool wanted) {
  if (wanted != shownInService_) requestChange(wanted);
  return true;
}

void ServiceSwitchCard::requestChange(bool inService) {
  // build makes only the switch insensitive, so this test is what turns away taps on the rest of
  // the card.
  if (busy_ || !loaded_) return;
  // Set before the coroutine starts: a second tap is dropped at once, and a change that ends early
  // cannot have its reset of busy_ overwritten.
  busy_ = true;
  ref_.rebuild();
  fw::spawn(change(this, lifetime_.token(), inService), kLogPrefix);
}

// The card may be destroyed while the request runs, so this is static and self is used after the
// wait only once alive has been checked. The container, the host and their tokens are fetched
// beforehand for the same reason.
fw::Task<void> ServiceSwitchCard::change(ServiceSwitchCard* self, fw::LifetimeToken alive, bool inService) {
  fw::ProviderContainer& container = self->container_;
  const fw::LifetimeToken containerAlive = container.lifetimeToken();
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken{};
  // Holding the exception lets success and failure go through the same lifetime checks below.
  std::exception_ptr failure;
  int delivered = 0;
  try {
    fw::Task<int> sending = guardApi(changeServiceStatus(container.read(apiProvider), inService));
    delivered = co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  // The container is checked first because the language and the invalidation need it. The card
  // comes last, so the message still appears when the card is gone but its window remains.
  if (!containerAlive) co_return;
  const std::string language = container.read(localeProvider);
  std::string message;
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the change was refused", failure);
    message = failureText(language, failure, "serviceFailed");
  } else {
    container.invalidate(serviceStatusProvider);
    message = withCount(tr(serviceChangedKey(inService, delivered), language), delivered);
  }
  if (host && hostAlive) host->snackBars().showMessage(message);
  if (!alive) co_return;
  self->busy_ = false;
  self->ref_.rebuild();
}

}  // namespace app
