/*
 * Shows a fleet alert in a sheet and offers what can be done about it. FleetAlertByIdSheet loads
 * an alert by id and, once it is there, displays an AlertDetailSheet; that one draws the fields,
 * embeds AlertPaperActions for the renewal button and adds acknowledge and resolve. A successful
 * write invalidates the feed and the single alert, so views watching them get fresh data. The
 * coroutines take lifetime tokens before they wait and test them before touching a widget again.
 */
#include "features/alerts/alert_detail_sheet.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>
#include <ui/snack_bar_host.h>
#include <ui/window_host.h>

#include <exception>
#include <utility>

#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "data/alerts/alert_failure.h"
#include "data/alerts/fleet_alert_providers.h"
#include "data/orgs/org_providers.h"
#include "data/alerts/alert_paper.h"
#include "features/documents/paper_renewal.h"
#include "components/truck_link.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "alerts: ";
constexpr fw::ui::Color kTeal = fw::ui::Color::rgb(0x5EEAD4);

}  // namespace

// sheet may be null; where it is set, the button's action closes that sheet. compact selects the
// smaller button and a different widget name.
AlertPaperActions::AlertPaperActions(fw::ProviderContainer& container, fw::Router& router, FleetAlertEntry alert,
                                     bool compact, AlertSheet* sheet)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      alert_(std::move(alert)),
      compact_(compact),
      sheet_(sheet),
      ref_(container, [this] { build(); }) {
  pack_start(slot_, Gtk::PACK_SHRINK);
  slot_.show();
  ref_.rebuild();
}

void AlertPaperActions::build() {
  const std::string language = ref_.watch(localeProvider);
  // Cleared first, so that each early return below leaves no button behind. That covers a resolved
  // alert, one without a paper and one whose paper can be neither renewed nor opened.
  slot_.clear();
  if (alert_.isResolved()) return;
  const std::optional<AlertPaper> paper = alertPaper(alert_);
  if (!paper) return;
  const std::optional<RenewTarget> target = paper->target();
  const RenewFormOpener opener = ref_.watch(renewFormOpenerProvider);
  // Renewing needs a target, a form to open and the permission. If one is missing, the button
  // opens the paper owner's route instead, provided routeTap() returns an action.
  const bool renews = target && opener && canRenewPaper(ref_, *target);
  std::function<void()> tap;
  if (renews) {
    // target can be dereferenced here because renews is true only when it has a value. renewing_
    // is a member, so a rebuild that replaces the button still cannot let a second form open.
    tap = [this, target = *target] {
      if (!renewing_) fw::spawn(renew(this, target), kLogPrefix);
    };
  } else if (std::function<void()> open = routeTap(ref_, router_, paper->ownerRoute())) {
    tap = [this, open = std::move(open)] {
      // Closing the sheet can destroy the button and this closure with it, so the action is copied
      // to the stack before closeSheet() and called from there.
      std::function<void()> go = open;  // this widget may go with the sheet
      if (sheet_) sheet_->closeSheet();
      go();
    };
  } else {
    return;
  }
  auto& button = *Gtk::make_managed<fw::ui::ActionButton>(
      tr(renews ? "renewPaper" : "renewSeePapers", language), fw::ui::ActionButton::Kind::filled,
      renews ? fw::ui::lucide::refreshCw : fw::ui::lucide::fileText);
  // The suffix keeps names apart when one alert has a button in a row and in the sheet:
  // alert-renew-7-row and alert-renew-7.
  button.set_name("alert-renew-" + alert_.id + (compact_ ? "-row" : ""));
  button.set_margin_top(compact_ ? 10 : 18);
  applyFixedStyle(button,
                  compact_ ? "* { min-height: 44px; }" : "* { min-height: 54px; font-size: 16px; font-weight: 700; }");
  // The icon is a kind of label as well, so the walk over the labels meets it; the cast picks it
  // out to give it a size of its own, apart from the button's text.
  forEachLabel(button, [this](Gtk::Label& label) {
    if (dynamic_cast<fw::ui::Icon*>(&label))
      applyFixedStyle(label, compact_ ? "* { font-size: 18px; }" : "* { font-size: 22px; }");
  });
  button.signal_clicked().connect(std::move(tap));
  slot_.display(button, false);
}

// Opens the renewal form and waits for it. The form's result tells whether something was saved: if
// so, the surrounding sheet closes, and if not, it stays open and the button can be used again.
fw::Task<void> AlertPaperActions::renew(AlertPaperActions* self, RenewTarget target) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  // Read again rather than passed in, because the opener may have changed since the button was
  // built.
  const RenewFormOpener opener = self->container_.read(renewFormOpenerProvider);
  if (!opener) co_return;
  self->renewing_ = true;
  fw::Task<bool> form = opener(*self, std::move(target));
  const bool saved = co_await std::move(form);
  // The widget may have gone while the form was open; renewing_ and sheet_ belong to it and cannot
  // be touched then.
  if (!alive) co_return;
  self->renewing_ = false;
  if (saved && self->sheet_) self->sheet_->closeSheet();
}

// The base class is initialised first, so the title is taken from alert before it is moved into
// alert_. An alert with an empty title gets the general one. request names the feed to invalidate
// after a change.
AlertDetailSheet::AlertDetailSheet(fw::ProviderContainer& container, fw::Router& router, FleetAlertEntry alert,
                                   bool mayAct, AlertFeedRequest request)
    : AlertSheet(container, alert.title.empty() ? tr("alertsOpsTitle", container.read(localeProvider)) : alert.title),
      container_(container),
      router_(router),
      alert_(std::move(alert)),
      mayAct_(mayAct),
      request_(std::move(request)),
      ref_(container, [this] { build(); }) {
  set_name("alert-detail-sheet");
  addChild(body_);
  body_.show();
  ref_.rebuild();
}

void AlertDetailSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto& chips = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  chips.pack_start(*Gtk::make_managed<AlertSeverityChip>(alert_.severity, language), Gtk::PACK_SHRINK);
  chips.pack_start(*Gtk::make_managed<AlertStatusChip>(alert_.status, language), Gtk::PACK_SHRINK);
  chips.set_margin_bottom(8);
  column.pack_start(chips, Gtk::PACK_SHRINK);

  const std::string vehicleId = alertVehicleId(alert_);
  // An alert about a vehicle shows its subject as a link to that vehicle, others as plain text.
  // Both forms use the widget name alert-subject, so a lookup by name works for either.
  if (!vehicleId.empty()) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row.set_name("alert-subject");
    row.set_margin_top(4);
    row.set_margin_bottom(4);
    auto& label =
        alertText("alert-subject-label", tr("alertsSubject", language), "* { color: #94A3B8; font-size: 13px; }");
    label.set_size_request(140, -1);
    label.set_max_width_chars(1);
    row.pack_start(label, Gtk::PACK_SHRINK);
    row.pack_start(*Gtk::make_managed<TruckLink>(container_, router_, vehicleId, alert_.subjectLabel(), kTeal),
                   Gtk::PACK_EXPAND_WIDGET);
    column.pack_start(row, Gtk::PACK_SHRINK);
  } else {
    column.pack_start(
        *Gtk::make_managed<AlertDetailField>("alert-subject", tr("alertsSubject", language), alert_.subjectLabel()),
        Gtk::PACK_SHRINK);
  }
  // An alert without a rule passes an empty string to the field.
  column.pack_start(*Gtk::make_managed<AlertDetailField>("alert-rule", tr("alertsRuleLabel", language),
                                                         alert_.rule ? alert_.rule->name : std::string()),
                    Gtk::PACK_SHRINK);
  column.pack_start(*Gtk::make_managed<AlertDetailField>("alert-time", tr("tsPrefix", language),
                                                         formatAlertTime(ref_, alert_.occurredAt)),
                    Gtk::PACK_SHRINK);
  if (alert_.acknowledgedAt) {
    column.pack_start(*Gtk::make_managed<AlertDetailField>("alert-ack-time", tr("alertsStatusAck", language),
                                                           formatAlertTime(ref_, alert_.acknowledgedAt)),
                      Gtk::PACK_SHRINK);
  }
  if (alert_.description && !alert_.description->empty()) {
    auto& text =
        alertText("alert-description", isolateDates(*alert_.description), "* { color: white; font-size: 14px; }");
    text.set_margin_top(12);
    column.pack_start(text, Gtk::PACK_SHRINK);
  }
  // Passing this lets the renewal button close the sheet; false asks for the full-size button.
  column.pack_start(*Gtk::make_managed<AlertPaperActions>(container_, router_, alert_, false, this), Gtk::PACK_SHRINK);

  // The buttons of the last build go away with the old column. Clearing the pointers first means
  // that setBusy() finds null, not a removed button, when the new build adds none.
  acknowledge_ = resolve_ = nullptr;
  if (mayAct_ && alert_.canChangeLifecycle()) {
    acknowledge_ =
        Gtk::make_managed<fw::ui::ActionButton>(tr("alertsAcknowledge", language), fw::ui::ActionButton::Kind::filled);
    acknowledge_->set_name("alert-acknowledge");
    acknowledge_->set_margin_top(18);
    acknowledge_->set_size_request(120, 48);
    acknowledge_->signal_clicked().connect([this] {
      // busy_ is tested at the click as well, so one write runs at a time even if a click still
      // arrives.
      if (!busy_) fw::spawn(run(this, Action::acknowledge), kLogPrefix);
    });
    resolve_ =
        Gtk::make_managed<fw::ui::ActionButton>(tr("alertsResolve", language), fw::ui::ActionButton::Kind::outlined);
    resolve_->set_name("alert-resolve");
    resolve_->set_margin_top(10);
    resolve_->set_size_request(120, 48);
    resolve_->signal_clicked().connect([this] {
      if (!busy_) fw::spawn(run(this, Action::resolve), kLogPrefix);
    });
    column.pack_start(*acknowledge_, Gtk::PACK_SHRINK);
    column.pack_start(*resolve_, Gtk::PACK_SHRINK);
    // Carries a running write over to the new buttons: a rebuild in the middle of it, say for a
    // new language, would otherwise show them enabled.
    setBusy(busy_);
  }
  column.show_all();
  body_.display(column, false);
}

// Changes the present buttons in place, without a rebuild. Either may be null if the caller may
// not act or the alert can no longer change.
void AlertDetailSheet::setBusy(bool busy) {
  busy_ = busy;
  if (acknowledge_) acknowledge_->set_sensitive(!busy);
  if (resolve_) resolve_->set_sensitive(!busy);
}

// Sends one acknowledge or resolve, then updates the data, the sheet and the message bar in that
// order. What is needed after the wait is copied first, because the sheet can be closed while the
// request runs.
fw::Task<void> AlertDetailSheet::run(AlertDetailSheet* self, Action action) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  // The window has its own token because it can outlive the sheet: if the sheet is closed early,
  // the outcome can still be shown in the window. Without a host the empty token is not consulted,
  // as host is tested first.
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  const std::string id = self->alert_.id;
  const AlertFeedRequest request = self->request_;
  const bool acknowledging = action == Action::acknowledge;
  self->setBusy(true);
  std::exception_ptr failure;
  try {
    // The repository is held in a local until the write has finished.
    const auto repository = container->read(fleetAlertRepositoryProvider);
    fw::Task<FleetAlertEntry> write = acknowledging ? repository->acknowledge(id) : repository->resolve(id);
    co_await std::move(write);
  } catch (...) {
    failure = std::current_exception();
  }
  std::string message;
  if (failure) {
    logAlertFailure(acknowledging ? "the alert was not acknowledged" : "the alert was not resolved", failure);
    message = alertWriteFailureText(language, failure, "alertsActionFailed", true);
  } else {
    // Done whether or not the sheet still exists, since the write has succeeded. Only the feed for
    // this request is invalidated, along with the entry FleetAlertByIdSheet watches.
    container->invalidate(fleetAlertFeedProvider(request));
    container->invalidate(fleetAlertByIdProvider(id));
    message = tr(acknowledging ? "alertsAckDone" : "alertsResolveDone", language);
  }
  // Tested after the invalidation, which can lead FleetAlertByIdSheet to replace this sheet. A
  // failure enables the buttons for another attempt; success closes the sheet if nothing lies on
  // top of it.
  if (alive) {
    if (failure)
      self->setBusy(false);
    else if (self->onTop())
      self->closeSheet();
  }
  if (host && hostAlive) host->snackBars().showMessage(message);
}

FleetAlertByIdSheet::FleetAlertByIdSheet(fw::ProviderContainer& container, fw::Router& router, std::string alertId,
                                         AlertFeedRequest request)
    : container_(container),
      router_(router),
      alertId_(std::move(alertId)),
      request_(std::move(request)),
      ref_(container, [this] { build(); }) {
  set_name("alert-by-id-sheet");
  ref_.rebuild();
}

// Draws one of four states, each in a new frame: failed, loading, not found or the alert itself.
// The permission is watched here and handed to the detail sheet, so a change of rights builds a
// new sheet with or without the actions.
void FleetAlertByIdSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  const bool mayAct = ref_.watch(hasOrgPermissionProvider("alerts.acknowledge"));
  const auto alert = ref_.watch(fleetAlertByIdProvider(alertId_));
  const std::string title = tr("alertsOpsTitle", language);
  if (alert.hasError()) {
    const ClassifiedFailure failure = classifyFailure(alert.exception());
    // A refusal from the feature itself can carry its own message, which is shown as it is; other
    // failures get the general loading text.
    const std::string text =
        failure.source == FailureSource::featureRefusal && failure.message ? *failure.message : tr("errLoad", language);
    logAlertFailure("the alert " + alertId_ + " did not load", alert.exception());
    auto& message = alertText("alert-by-id-error", text, "* { color: white; font-size: 14px; }");
    auto& retry =
        *Gtk::make_managed<fw::ui::ActionButton>(tr("offRetry", language), fw::ui::ActionButton::Kind::outlined);
    retry.set_name("alert-by-id-retry");
    retry.set_margin_top(12);
    retry.set_halign(Gtk::ALIGN_START);
    // Invalidating is enough to try again: build() watches this provider and runs when its state
    // changes.
    retry.signal_clicked().connect([this] { container_.invalidate(fleetAlertByIdProvider(alertId_)); });
    auto& frame = *Gtk::make_managed<AlertSheet>(container_, title, std::vector<Gtk::Widget*>{&message, &retry});
    frame.show_all();
    return display(frame);
  }
  if (!alert.hasValue()) {
    auto& spinner = *Gtk::make_managed<fw::ui::LoadingSpinner>();
    spinner.set_name("alert-by-id-loading");
    spinner.set_halign(Gtk::ALIGN_CENTER);
    auto& frame = *Gtk::make_managed<AlertSheet>(container_, title, std::vector<Gtk::Widget*>{&spinner});
    frame.show_all();
    return display(frame);
  }
  const std::optional<FleetAlertEntry>& entry = alert.requireValue();
  // The provider has a value here, but that value is itself optional: empty means that loading
  // finished and found no such alert, unlike the missing value tested above.
  if (!entry) {
    auto& missing = alertText("alert-by-id-missing", tr("notFound", language), "* { color: white; font-size: 14px; }");
    auto& frame = *Gtk::make_managed<AlertSheet>(container_, title, std::vector<Gtk::Widget*>{&missing});
    frame.show_all();
    return display(frame);
  }
  // The sheet gets its own copy of the entry, since alert is local to this build.
  auto& sheet = *Gtk::make_managed<AlertDetailSheet>(container_, router_, *entry, mayAct, request_);
  sheet.show();
  display(sheet);
}

}  // namespace app
