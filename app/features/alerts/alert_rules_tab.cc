/*
 * Shows an organisation's alert rules as cards and runs the writes started from them. The tab's
 * build reads the rules, the trigger catalogue and the language from providers, then displays an
 * error, a spinner, an empty state or the list. A card's button goes through toggleAlertRule,
 * which may ask first, to runRuleMutation. A successful write invalidates the rules provider
 * instead of altering the card, so the new state comes from a reload. Since widgets can be gone
 * when a wait ends, the coroutines take copies and lifetime tokens before they suspend.
 */
#include "features/alerts/alert_rules_tab.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/action_button.h>
#include <ui/centred_column.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/snack_bar_host.h>
#include <ui/window_host.h>

#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/best_effort.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/confirm_fleet_action.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "data/alerts/fleet_alert_providers.h"
#include "data/provider_future.h"
#include "features/alerts/alert_rule_labels.h"
#include "features/alerts/alert_rule_sheet.h"
#include "features/alerts/alert_sheet_kit.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "alert rules: ";

// Turns a task that yields a rule into one that yields nothing, the shape runRuleMutation takes as
// its action. A failed write still throws out of the co_await and reaches the handler there.
fw::Task<void> discardRule(fw::Task<AlertRule> write) { co_await std::move(write); }

std::string ruleTitle(const AlertRule& rule, const std::string& language) {
  return rule.name.empty() ? tr("alertsRuleLabel", language) : rule.name;
}

}  // namespace

// The body comes before the title here, but confirmFleetAction takes the title first, so the call
// below swaps them. Both are strings, so the compiler would not notice a mix-up. Only a
// std::logic_error counts as a "no"; another exception goes on to the caller.
fw::Task<bool> confirmAlertChoice(Gtk::Widget* context, fw::ProviderContainer* container, std::string confirmLabel,
                                  std::string body, std::string title) {
  try {
    fw::Task<bool> asking =
        confirmFleetAction(*context, *container, std::move(confirmLabel), std::move(title), std::move(body));
    co_return co_await std::move(asking);
  } catch (const std::logic_error& e) {
    fw::debugLog(kLogPrefix, std::string("the confirmation did not open: ") + e.what());
    co_return false;
  }
}

fw::Task<bool> runRuleMutation(Gtk::Widget* context, fw::ProviderContainer* container, std::string failKey,
                               std::function<fw::Task<void>()> action, std::optional<std::string> orgId,
                               std::string doneKey) {
  // The host and its token are taken while the context is known to be there. After the wait the
  // context may have been destroyed, so nothing below the co_await touches it.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*context);
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  const std::string language = container->read(localeProvider);
  // Holds the failure until after the handler, so that success and failure share one place that
  // shows the message and returns. It stays null when the write succeeds.
  std::exception_ptr failure;
  try {
    fw::Task<void> write = action();
    co_await std::move(write);
  } catch (...) {
    failure = std::current_exception();
  }
  std::string message;
  if (failure) {
    logAlertFailure("the rule write failed", failure);
    message = alertWriteFailureText(language, failure, failKey, false);
  } else {
    // Reached only after a successful write; a failed one leaves the loaded data as it was. The
    // feed is invalidated for the request with empty filters, not for other requests.
    container->invalidate(fleetAlertRulesProvider(orgId));
    container->invalidate(fleetAlertFeedProvider(AlertFeedRequest{orgId, {}}));
    message = tr(doneKey, language);
  }
  // A context outside a window gives no host, and a window closed during the write leaves a dead
  // token. In both cases the result is still returned but no message is shown.
  if (host && hostAlive) host->snackBars().showMessage(message);
  co_return !failure;
}

// The rule is taken by value because the card that holds the original may be replaced while the
// question is open.
fw::Task<void> toggleAlertRule(Gtk::Widget* context, fw::ProviderContainer* container, AlertRule rule,
                               fw::LifetimeToken alive) {
  const std::string language = container->read(localeProvider);
  if (rule.enabled) {
    fw::Task<bool> asking = confirmAlertChoice(context, container, tr("alertRulesDisable", language),
                                               tr("alertRulesDisableBody", language), ruleTitle(rule, language));
    const bool confirmed = co_await std::move(asking);
    // The context is the card itself, and runRuleMutation dereferences it at once, so a card that
    // went away during the question must stop here. The enabling path has not waited yet and needs
    // no such check.
    if (!confirmed || !alive) co_return;
  }
  auto service = container->read(fleetAlertServiceProvider);
  const std::string id = rule.id;
  // The target state is the opposite of the copied rule's: a rule shown as enabled sends false,
  // whatever has changed on the server since the card was built.
  const bool enable = !rule.enabled;
  fw::Task<bool> writing = runRuleMutation(
      context, container, "alertRulesSaveFailed",
      [service, id, enable] { return discardRule(service->setRuleEnabled(id, enable)); },
      std::optional<std::string>(rule.organizationId), "alertRulesSaved");
  co_await std::move(writing);
}

// Does its own waiting and reporting because the success text depends on the result, which the
// void action of runRuleMutation could not hand back. It follows the same order: host and language
// first, then the write, the refresh and the message.
fw::Task<void> restoreAlertRuleDefaults(Gtk::Widget* context, fw::ProviderContainer* container, std::string orgId) {
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*context);
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  const std::string language = container->read(localeProvider);
  std::string message;
  try {
    fw::Task<AlertSeedResult> seeding = container->read(fleetAlertServiceProvider)->seedDefaults(orgId);
    const AlertSeedResult seeded = co_await std::move(seeding);
    container->invalidate(fleetAlertRulesProvider(std::optional<std::string>(orgId)));
    container->invalidate(fleetAlertFeedProvider(AlertFeedRequest{orgId, {}}));
    // With created at 3 the text says that rules were restored; with 0 it says that there was
    // nothing to add. Both count as success, and both have refreshed the providers above.
    message = tr(seeded.created != 0 ? "alertRulesRestored" : "alertRulesRestoreNone", language);
  } catch (...) {
    logAlertFailure("the default rules were not restored", std::current_exception());
    // Role-aware, unlike the text in runRuleMutation, so a refusal for lack of rights can be named
    // as such.
    message = alertWriteFailureText(language, std::current_exception(), "alertRulesSaveFailed", true);
  }
  if (host && hostAlive) host->snackBars().showMessage(message);
}

AlertRulesTab::AlertRulesTab(fw::ProviderContainer& container, std::optional<std::string> orgId, bool canManage)
    : container_(container), orgId_(std::move(orgId)), canManage_(canManage), ref_(container, [this] { build(); }) {
  set_name("alert-rules-tab");
  // The first build runs from the body, when the members declared after ref_ exist too; build and
  // its handlers use them.
  ref_.rebuild();
}

// Equal values return early, so a parent can pass the same source repeatedly without the tab
// building its cards again.
void AlertRulesTab::setSource(std::optional<std::string> orgId, bool canManage) {
  if (orgId == orgId_ && canManage == canManage_) return;
  orgId_ = std::move(orgId);
  canManage_ = canManage;
  ref_.rebuild();
}

void AlertRulesTab::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto rules = ref_.watch(fleetAlertRulesProvider(orgId_));
  const auto triggers = ref_.watch(fleetAlertTriggersProvider(orgId_));
  // Null while the triggers load or after they failed, even if an older value is still held. Cards
  // then leave out the legacy note instead of calling a rule legacy by a stale catalogue. The
  // pointer refers into the local above and must not be kept past this build.
  const AlertTriggerCatalogue* catalogue =
      triggers.hasValue() && !triggers.isLoading() && !triggers.hasError() ? &triggers.requireValue() : nullptr;
  // Tested before the value, so an error is shown even when an earlier list is still held.
  if (rules.hasError()) {
    logAlertFailure("the alert rules did not load", rules.exception());
    return display(
        *Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(fleetAlertRulesProvider(orgId_)); }));
  }
  // Only a missing value shows the spinner; a reload that keeps its old value leaves the list on
  // screen.
  if (!rules.hasValue()) return display(*Gtk::make_managed<LiveLoading>(container_));
  if (rules.requireValue().empty()) {
    auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    column.set_valign(Gtk::ALIGN_CENTER);
    auto& empty = *Gtk::make_managed<LiveEmpty>(container_, "alertRulesEmpty");
    empty.set_vexpand(false);
    column.pack_start(empty, Gtk::PACK_SHRINK);
    // Restoring needs one definite organisation, so without an id even a manager gets no button.
    if (canManage_ && orgId_) {
      auto& restore = *Gtk::make_managed<fw::ui::ActionButton>(tr("alertRulesRestore", language),
                                                               fw::ui::ActionButton::Kind::outlined);
      restore.set_name("alert-rules-restore");
      restore.set_halign(Gtk::ALIGN_CENTER);
      restore.signal_clicked().connect(
          [this] { fw::spawn(restoreAlertRuleDefaults(this, &container_, *orgId_), kLogPrefix); });
      column.pack_start(restore, Gtk::PACK_SHRINK);
    }
    column.show_all();
    return display(column);
  }
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(720, 12);
  column.set_margin_top(16);
  column.set_margin_bottom(88);
  for (const AlertRule& rule : rules.requireValue()) {
    column.pack_start(*Gtk::make_managed<AlertRuleCard>(container_, rule, catalogue, canManage_,
                                                        [this, rule] {
                                                          // The sheet is made at the tap, with the tab's
                                                          // organisation and rights as they are then. The rule
                                                          // is captured by value because the loop's reference
                                                          // is not good after build returns.
                                                          showAlertSheet(*this,
                                                                         *Gtk::make_managed<AlertRuleSheet>(
                                                                             container_, orgId_, canManage_, rule));
                                                        }),
                      Gtk::PACK_SHRINK);
  }
  display(pullList("alert-rules-list", column, [this] { fw::spawn(refresh(this), kLogPrefix); }));
}

// The container and organisation are copied first and self is not used after the wait, so the tab
// may go away meanwhile. Invalidating comes before awaitSettled, so that the wait is for the new
// load and not for the value already there.
fw::Task<void> AlertRulesTab::refresh(AlertRulesTab* self) {
  fw::ProviderContainer* container = &self->container_;
  const std::optional<std::string> orgId = self->orgId_;
  container->invalidate(fleetAlertRulesProvider(orgId));
  fw::Task<void> refreshTried =
      bestEffort(kLogPrefix, "the alert rules were not refreshed",
                 awaitSettled(*container, fleetAlertRulesProvider(orgId), self->lifetime_.cancellable()));
  co_await std::move(refreshTried);
}

// The language is read, not watched: the tab watches it and makes new cards when it changes. The
// rule is copied into rule_ for the toggle, which runs long after the constructor's reference has
// ended.
AlertRuleCard::AlertRuleCard(fw::ProviderContainer& container, const AlertRule& rule,
                             const AlertTriggerCatalogue* catalogue, bool canManage, std::function<void()> onTap)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), container_(container), rule_(rule) {
  set_name("alert-rule-card-" + rule.id);
  applyFixedStyle(*this, "* { background-color: #1E293B; border-radius: 12px; padding: 12px; }");
  const std::string language = container.read(localeProvider);
  // Null has two meanings: no catalogue yet, or a catalogue without this event type. The code
  // below tests the catalogue again to tell them apart, and only the second case gets the legacy
  // note.
  const AlertTrigger* trigger = catalogue ? catalogue->triggerFor(rule.eventType) : nullptr;

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column.pack_start(alertText("alert-rule-title", ruleTitle(rule, language),
                              "* { color: white; font-size: 15px; font-weight: 800; }"),
                    Gtk::PACK_SHRINK);
  const std::string subtitle =
      trigger ? trigger->label.resolve(language) : alertEventTypeLabel(rule.eventType, catalogue != nullptr, language);
  column.pack_start(alertText("alert-rule-subtitle", subtitle, "* { color: #CBD5E1; font-size: 13px; }"),
                    Gtk::PACK_SHRINK);
  if (trigger) {
    column.pack_start(alertText("alert-rule-params", alertRuleParamsLabel(*trigger, rule.conditions, language),
                                "* { color: #94A3B8; font-size: 12px; }"),
                      Gtk::PACK_SHRINK);
  } else if (catalogue) {
    column.pack_start(
        alertText("alert-rule-legacy", tr("alertRulesLegacy", language), "* { color: #F59E0B; font-size: 12px; }"),
        Gtk::PACK_SHRINK);
  }
  auto& chips = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  chips.pack_start(*Gtk::make_managed<AlertSeverityChip>(rule.severity, language), Gtk::PACK_SHRINK);
  auto& state =
      alertText("alert-rule-state", tr(rule.enabled ? "alertRulesEnabled" : "alertRulesDisabled", language),
                std::string("* { font-weight: 700; color: ") + (rule.enabled ? "#5EEAD4" : "#94A3B8") + "; }");
  // Undoes the wrapping that alertText sets, so the state stays on one line beside the severity
  // chip and is cut with an ellipsis.
  state.set_line_wrap(false);
  state.set_ellipsize(Pango::ELLIPSIZE_END);
  chips.pack_start(state, Gtk::PACK_SHRINK);
  column.pack_start(chips, Gtk::PACK_SHRINK);

  open_.set_name("alert-rule-open-" + rule.id);
  open_.set_relief(Gtk::RELIEF_NONE);
  // The texts sit inside the open button while the toggle is packed next to it, so a click on the
  // toggle does not also open the sheet.
  open_.add(column);
  open_.signal_clicked().connect(std::move(onTap));
  pack_start(open_, Gtk::PACK_EXPAND_WIDGET);
  if (canManage) {
    // Icon and text tell what a click will do, not the present state: an enabled rule gets eyeOff
    // and the disable text.
    auto& toggle =
        *Gtk::make_managed<fw::ui::IconButton>(rule.enabled ? fw::ui::lucide::eyeOff : fw::ui::lucide::eye,
                                               tr(rule.enabled ? "alertRulesDisable" : "alertRulesEnable", language));
    toggle.set_name("alert-rule-toggle-" + rule.id);
    toggle.set_valign(Gtk::ALIGN_CENTER);
    // The token lets toggleAlertRule notice that this card was destroyed while its question was
    // open.
    toggle.signal_clicked().connect(
        [this] { fw::spawn(toggleAlertRule(this, &container_, rule_, lifetime_.token()), kLogPrefix); });
    pack_end(toggle, Gtk::PACK_SHRINK);
  }
  show_all();
}

}  // namespace app
