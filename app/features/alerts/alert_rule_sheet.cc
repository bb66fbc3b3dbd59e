/*
 * Shows one alert rule as an editor, as plain rows, or as a loading, error or empty state, and
 * saves or deletes it. build() runs again when the language or the trigger catalogue changes and
 * replaces the whole column, so what the user has entered is kept in members (name_, params_,
 * severity_, enabled_, eventType_) and put back into the new widgets. A save takes a snapshot of
 * those members through draft(). submit() and remove() are coroutines that the sheet may not
 * outlive, so they test a lifetime token after waiting and before they touch it again.
 */
#include "features/alerts/alert_rule_sheet.h"

#include <async/spawn.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/dropdown.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>
#include <ui/number_field.h>
#include <ui/snack_bar_host.h>
#include <ui/window_host.h>

#include <exception>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/number_refusals.h"
#include "data/alerts/fleet_alert_providers.h"
#include "features/alerts/alert_rule_labels.h"
#include "features/alerts/alert_rules_tab.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "alert rules: ";
// The editor lays out its severity chips in this order.
constexpr AlertSeverity kSeverities[] = {AlertSeverity::info, AlertSeverity::warning, AlertSeverity::critical};

Gtk::Label& note(const std::string& name, const std::string& text, const std::string& colour) {
  return alertText(name, text, "* { color: " + colour + "; font-size: 12px; }");
}

void addRow(Gtk::Box& column, const std::string& what, const std::string& labelKey, const std::string& value,
            const std::string& language) {
  column.pack_start(*Gtk::make_managed<AlertDetailField>("alert-rule-row-" + what, tr(labelKey, language), value),
                    Gtk::PACK_SHRINK);
}

void gap(Gtk::Box& column, int height) {
  auto& space = *Gtk::make_managed<Gtk::Box>();
  space.set_size_request(-1, height);
  column.pack_start(space, Gtk::PACK_SHRINK);
}

std::map<std::string, std::string> paramMap(const AlertParams& params) {
  return std::map<std::string, std::string>(params.begin(), params.end());
}

// A user who may not change the rule is not told that the sheet edits it.
const char* sheetTitleKey(bool canManage, bool existing) {
  if (!existing) return "alertRulesAdd";
  return canManage ? "alertRulesEdit" : "alertsRuleLabel";
}

fw::Task<void> nothingMore() { co_return; }
// Takes both arguments by value, so the coroutine itself owns the service and the id until the
// request ends, whatever becomes of the lambda that started it.
fw::Task<void> deleting(std::shared_ptr<const FleetAlertService> service, std::string id) {
  fw::Task<void> removal = service->deleteRule(std::move(id));
  co_await std::move(removal);
}

}  // namespace

// The base class reads `rule` for the title before rule_ takes it over; the later initialisers
// must therefore use rule_, as the parameter has been moved from by then.
AlertRuleSheet::AlertRuleSheet(fw::ProviderContainer& container, std::optional<std::string> orgId, bool canManage,
                               std::optional<AlertRule> rule)
    : AlertSheet(container, tr(sheetTitleKey(canManage, rule.has_value()), container.read(localeProvider))),
      container_(container),
      orgId_(std::move(orgId)),
      canManage_(canManage),
      rule_(std::move(rule)),
      name_("alert-rule-name", {}),
      enabled_(rule_ ? rule_->enabled : true),
      ref_(container, [this] { build(); }) {
  set_name("alert-rule-sheet");
  name_.setMaxLength(static_cast<int>(AlertRuleDraft::kNameMaxCharacters));
  if (rule_) name_.setText(rule_->name);
  body_.set_margin_top(4);
  addChild(body_);
  body_.show();
  ref_.rebuild();
}

void AlertRuleSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto triggers = ref_.watch(fleetAlertTriggersProvider(orgId_));
  // name_ is a member that outlives each column, and a GTK widget can have only one parent. It has
  // to leave the old column before editor() packs it into the new one.
  if (auto* parent = name_.get_parent()) parent->remove(name_);
  static const AlertTriggerCatalogue kNone;
  // Only a settled value counts: while the catalogue loads, reloads or has failed, the empty one
  // stands in and no trigger is found in it.
  const AlertTriggerCatalogue& catalogue =
      triggers.hasValue() && !triggers.isLoading() && !triggers.hasError() ? triggers.requireValue() : kNone;
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  // Tested before the loading and error states, so a user who may only read sees the rule at once.
  // Until the catalogue arrives no trigger is found and the rows come from legacy(); the watch
  // above then rebuilds with the full rows.
  if (!canManage_) {
    readOnly(column, rule_ ? catalogue.triggerFor(rule_->eventType) : nullptr, language);
  } else if (triggers.isLoading()) {
    column.pack_start(*Gtk::make_managed<LiveLoading>(container_), Gtk::PACK_SHRINK);
  } else if (triggers.hasError()) {
    logAlertFailure("the trigger catalogue did not load", triggers.exception());
    // The callback invalidates the same provider, with the same organisation, that build()
    // watches, so a new result leads back here.
    column.pack_start(*Gtk::make_managed<LiveError>(
                          container_, [this] { container_.invalidate(fleetAlertTriggersProvider(orgId_)); }),
                      Gtk::PACK_SHRINK);
  } else if (catalogue.triggers.empty()) {
    column.pack_start(note("alert-rule-no-catalogue", tr("alertRulesNoCatalogue", language), "#94A3B8"),
                      Gtk::PACK_SHRINK);
  } else {
    const AlertTrigger* trigger = nullptr;
    if (rule_) {
      trigger = catalogue.triggerFor(rule_->eventType);
    } else {
      // Nothing may have been picked yet, or the picked type may be gone from a reloaded
      // catalogue; the first trigger is then used. front() is valid because the empty catalogue
      // was handled above.
      trigger = catalogue.triggerFor(eventType_);
      if (!trigger) trigger = &catalogue.triggers.front();
    }
    // Only an existing rule can get here without a trigger, as a new one falls back to the first.
    // Its event type is not in the catalogue, so there are no fields to edit, but it can still be
    // deleted.
    if (!trigger) {
      legacy(column, language);
      column.pack_start(alertRuleDeleteButton(*this, language), Gtk::PACK_SHRINK);
    } else {
      editor(column, *trigger, catalogue, language);
      if (rule_) column.pack_start(alertRuleDeleteButton(*this, language), Gtk::PACK_SHRINK);
      gap(column, 14);
    }
  }
  column.show_all();
  body_.display(column, false);
}

void AlertRuleSheet::readOnly(Gtk::Box& column, const AlertTrigger* trigger, const std::string& language) {
  if (!rule_) return;
  column.pack_start(note("alert-rule-read-only", tr("alertRulesReadOnly", language), "#94A3B8"), Gtk::PACK_SHRINK);
  if (!trigger) return legacy(column, language);
  addRow(column, "name", "alertRulesName", rule_->name, language);
  addRow(column, "trigger", "alertRulesTrigger", trigger->label.resolve(language), language);
  addRow(column, "params", "alertRulesParams", alertRuleParamsLabel(*trigger, rule_->conditions, language), language);
  addRow(column, "severity", "alertsSeverityLabel", tr(alertSeverityLabelKey(rule_->severity), language), language);
  addRow(column, "state", "alertRulesState", tr(rule_->enabled ? "alertRulesEnabled" : "alertRulesDisabled", language),
         language);
  gap(column, 12);
}

// Prints the event type and the conditions as they are stored, since without a trigger there is no
// label or field list to present them with.
void AlertRuleSheet::legacy(Gtk::Box& column, const std::string& language) {
  if (!rule_) return;
  addRow(column, "name", "alertRulesName", rule_->name, language);
  addRow(column, "event", "alertRulesEventType", rule_->eventType, language);
  addRow(column, "severity", "alertsSeverityLabel", tr(alertSeverityLabelKey(rule_->severity), language), language);
  addRow(column, "conditions", "alertRulesConditions", rule_->conditionsText(), language);
  auto& body = note("alert-rule-legacy-note", tr("alertRulesLegacyBody", language), "#F59E0B");
  applyFixedStyle(body, "* { color: #F59E0B; font-size: 13px; }");
  column.pack_start(body, Gtk::PACK_SHRINK);
  gap(column, 12);
}

void AlertRuleSheet::editor(Gtk::Box& column, const AlertTrigger& trigger, const AlertTriggerCatalogue& catalogue,
                            const std::string& language) {
  // Seeds the texts just once: a rebuild, for example after a severity tap or a failed save, finds
  // params_ filled and keeps what was typed. The trigger's label is suggested as a name only for a
  // new rule whose name is empty.
  if (params_.empty()) {
    params_ = paramMap(trigger.paramsFor(rule_ ? rule_->conditions : std::nullopt));
    if (!rule_ && name_.text().empty()) name_.setText(trigger.label.resolve(language));
  }
  // The user's tap wins, then the rule's stored severity, then the trigger's default. A rule
  // stored as warning shows warning until critical is tapped, and critical from then on.
  const AlertSeverity shown = severity_ ? *severity_ : rule_ ? rule_->severity : trigger.defaultSeverity;

  auto& selector = *Gtk::make_managed<fw::ui::Dropdown>("alert-rule-trigger", tr("alertRulesTrigger", language));
  if (rule_) {
    // An existing rule keeps its trigger: its parameters belong to that trigger only.
    selector.addOption(trigger.eventType, trigger.label.resolve(language));
    selector.set_sensitive(false);
  } else {
    for (const AlertTrigger& offered : catalogue.triggers)
      selector.addOption(offered.eventType, offered.label.resolve(language));
  }
  selector.setSelected(trigger.eventType);
  if (!rule_) {
    // Connected after setSelected(), so the initial selection does not count as a pick. The
    // catalogue is captured by copy because the reference belongs to provider state that a reload
    // may replace while this dropdown is still shown.
    selector.signalChanged().connect([this, &selector, catalogue, shown = trigger.eventType] {
      const AlertTrigger* picked = catalogue.triggerFor(selector.selected());
      // Choosing the trigger already shown does nothing; otherwise it would reset the values typed
      // for it.
      if (picked && picked->eventType != shown) pickTrigger(*picked, container_.read(localeProvider));
    });
  }
  column.pack_start(selector, Gtk::PACK_SHRINK);
  column.pack_start(note("alert-rule-help", trigger.help.resolve(language), "#94A3B8"), Gtk::PACK_SHRINK);
  column.pack_start(
      note("alert-rule-fire", tr(trigger.firesOnTransition ? "alertRulesFireEdge" : "alertRulesFireGap", language),
           "#CBD5E1"),
      Gtk::PACK_SHRINK);
  name_.setLabel(tr("alertRulesName", language));
  column.pack_start(name_, Gtk::PACK_SHRINK);
  for (const AlertTriggerField& field : trigger.fields) {
    auto& number =
        *Gtk::make_managed<fw::ui::NumberField>("alert-rule-param-" + field.key, alertRuleFieldLabel(field, language));
    sayNumberRefusals(number, language);
    number.setText(params_[field.key]);
    // Stores the raw text without checking it, as validation waits for the save, and without a
    // rebuild, which would replace the field during typing. The key is copied since `field` refers
    // into the catalogue.
    number.signalChanged().connect([this, &number, key = field.key] { params_[key] = number.text().raw(); });
    column.pack_start(number, Gtk::PACK_SHRINK);
  }
  auto& chips = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  for (AlertSeverity severity : kSeverities) {
    chips.pack_start(alertChoiceChip("alert-rule-sev-" + std::string(alertSeverityWire(severity)),
                                     tr(alertSeverityLabelKey(severity), language), severity == shown,
                                     [this, severity] {
                                       // Unlike the text fields, a chip needs the rebuild, because
                                       // which chip looks chosen is decided when it is made.
                                       severity_ = severity;
                                       ref_.rebuild();
                                     }),
                     Gtk::PACK_SHRINK);
  }
  column.pack_start(chips, Gtk::PACK_SHRINK);
  auto& enabled = *Gtk::make_managed<Gtk::CheckButton>(tr("alertRulesEnabled", language));
  enabled.set_name("alert-rule-enabled");
  enabled.set_active(enabled_);
  enabled.signal_toggled().connect([this, &enabled] { enabled_ = enabled.get_active(); });
  column.pack_start(enabled, Gtk::PACK_SHRINK);

  auto& save = *Gtk::make_managed<Gtk::Button>();
  save.set_name("alert-rule-save");
  save.set_margin_top(12);
  save.set_halign(Gtk::ALIGN_START);
  save.set_size_request(120, 48);
  applyFixedStyle(save, "* { background-image: none; background-color: #F79527; color: white; font-weight: 700; }");
  if (saving_) {
    auto& spinner = *Gtk::make_managed<fw::ui::LoadingSpinner>(16);
    spinner.set_name("alert-rule-saving");
    applyFixedStyle(spinner, "* { color: white; }");
    save.add(spinner);
    save.set_sensitive(false);
  } else {
    auto& label = *Gtk::make_managed<Gtk::Label>(tr("alertRulesSave", language));
    applyFixedStyle(label, "* { color: white; }");
    save.add(label);
    // The handler keeps its own copy of the trigger and hands another to the coroutine, so neither
    // depends on the catalogue. The saving_ test stops a second click from starting a second
    // write.
    save.signal_clicked().connect([this, trigger] {
      if (!saving_) fw::spawn(submit(this, trigger), kLogPrefix);
    });
  }
  column.pack_start(save, Gtk::PACK_SHRINK);
}

// Moves a new rule to another trigger: the values, the severity and the name, even a typed one,
// start over from that trigger. The rebuild must stay last, since `trigger` lives in the handler
// of the dropdown that the rebuild replaces.
void AlertRuleSheet::pickTrigger(const AlertTrigger& trigger, const std::string& language) {
  eventType_ = trigger.eventType;
  params_ = paramMap(trigger.paramsFor(std::nullopt));
  severity_.reset();
  name_.setText(trigger.label.resolve(language));
  ref_.rebuild();
}

// Copies the current input into a draft that no longer depends on the sheet. The severity stays
// empty for a new rule on which no chip was tapped; a missing organisation becomes an empty id.
AlertRuleDraft AlertRuleSheet::draft(const AlertTrigger& trigger) const {
  AlertRuleDraft draft;
  draft.orgId = orgId_.value_or("");
  draft.name = name_.text().raw();
  draft.trigger = trigger;
  draft.paramTexts = params_;
  draft.severity = severity_ ? severity_ : rule_ ? std::optional<AlertSeverity>(rule_->severity) : std::nullopt;
  draft.enabled = enabled_;
  return draft;
}

// Static with an explicit `self`, because the sheet can be closed while the request runs. The
// container, window host, language, draft and rule are taken into locals first, so the code after
// the wait can do without the sheet.
fw::Task<void> AlertRuleSheet::submit(AlertRuleSheet* self, AlertTrigger trigger) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  const std::string language = container->read(localeProvider);
  const AlertRuleDraft draft = self->draft(trigger);
  // An invalid draft ends here, before saving_ is set, so nothing is sent and the button stays
  // usable. For a refused parameter the message also names the field and its range, as in "Idle
  // time (5–120 min)".
  if (const std::optional<std::string> key = draft.validationErrorKey()) {
    std::string text = tr(*key, language);
    if (const std::optional<AlertTriggerField> field = draft.invalidField(); field && *key == "alertRulesParamReq")
      text += " " + alertRuleFieldLabel(*field, language);
    if (host) host->snackBars().showMessage(text);
    co_return;
  }
  // Set before the rebuild, which then draws the spinner and a disabled button in place of the
  // clickable one.
  self->saving_ = true;
  self->ref_.rebuild();
  const std::optional<AlertRule> rule = self->rule_;
  std::exception_ptr failure;
  try {
    const auto service = container->read(fleetAlertServiceProvider);
    fw::Task<AlertRule> write = rule ? service->updateRule(rule->id, draft) : service->createRule(draft);
    co_await std::move(write);
  } catch (...) {
    // The exception is kept and handled below, so that a failed write and a failed lookup of the
    // service take the same path.
    failure = std::current_exception();
  }
  if (failure) {
    logAlertFailure("the rule was not saved", failure);
    // The sheet and the window are tested separately: if only the sheet is gone, the user still
    // learns that the save failed. If it is open, the button returns and the input stays.
    if (alive) {
      self->saving_ = false;
      self->ref_.rebuild();
    }
    if (host && hostAlive)
      host->snackBars().showMessage(alertWriteFailureText(language, failure, "alertRulesSaveFailed", true));
    co_return;
  }
  // The rule is already written at this point; what follows needs the sheet, so it is skipped when
  // the sheet is gone.
  if (!alive) co_return;
  // The write was done above, so the mutation passed here is an empty task and only the steps
  // around it remain.
  fw::Task<bool> refreshing = runRuleMutation(
      self, container, "alertRulesSaveFailed", [] { return nothingMore(); }, self->orgId_, "alertRulesSaved");
  const bool done = co_await std::move(refreshing);
  if (done && alive) self->closeSheet();
}

// Asks first, then deletes. The rule is copied before the question, as the sheet may disappear
// while the dialog is open; a sheet without a rule has nothing to delete.
fw::Task<void> AlertRuleSheet::remove(AlertRuleSheet* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  if (!self->rule_) co_return;
  const AlertRule rule = *self->rule_;
  const std::string language = container->read(localeProvider);
  fw::Task<bool> asking =
      confirmAlertChoice(self, container, tr("alertRulesDelete", language), tr("alertRulesDeleteBody", language),
                         rule.name.empty() ? tr("alertsRuleLabel", language) : rule.name);
  const bool confirmed = co_await std::move(asking);
  // A confirmation given after the sheet has gone deletes nothing.
  if (!confirmed || !alive) co_return;
  auto service = container->read(fleetAlertServiceProvider);
  // The lambda owns the service and the id, so it does not reach back into the sheet. The
  // organisation is the rule's own, not the sheet's orgId_.
  fw::Task<bool> writing = runRuleMutation(
      self, container, "alertRulesDeleteFailed", [service, id = rule.id] { return deleting(service, id); },
      std::optional<std::string>(rule.organizationId), "alertRulesDeleted");
  const bool done = co_await std::move(writing);
  // The sheet stays open when the deletion did not succeed, and may have been closed during the
  // wait.
  if (done && alive) self->closeSheet();
}

// The click handler holds a reference to the sheet, so the button must not outlive it; build()
// packs it into the sheet's own column.
Gtk::Widget& alertRuleDeleteButton(AlertRuleSheet& sheet, const std::string& language) {
  auto& button = *Gtk::make_managed<fw::ui::ActionButton>(tr("alertRulesDelete", language),
                                                          fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::trash2);
  button.set_name("alert-rule-delete");
  button.set_halign(Gtk::ALIGN_START);
  button.set_size_request(120, 48);
  applyFixedStyle(button, "* { color: #DC3545; border-color: #DC3545; }");
  forEachLabel(button, [](Gtk::Label& label) { applyFixedStyle(label, "* { color: #DC3545; }"); });
  button.signal_clicked().connect([&sheet] { fw::spawn(AlertRuleSheet::remove(&sheet), kLogPrefix); });
  return button;
}

}  // namespace app
