#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <state/widget_ref.h>

#include <functional>
#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/alerts/alert_rule.h"
#include "data/alerts/alert_trigger_catalogue.h"

namespace app {

// The organisation's alert rules as cards, in the server's order, pulled down to reload.
// With no rule it says so and, for a manager, offers to restore the server's default
// rules (the only place that does). A tap on a card opens the rule's sheet. Widget names:
// alert-rules-tab, alert-rules-list, alert-rules-restore, alert-rule-card-<id>.
class AlertRulesTab : public ViewSlot {
 public:
  // The container must outlive the tab.
  AlertRulesTab(fw::ProviderContainer& container, std::optional<std::string> orgId, bool canManage);

  void setSource(std::optional<std::string> orgId, bool canManage);
  static fw::Task<void> refresh(AlertRulesTab* self);

 private:
  void build();

  fw::ProviderContainer& container_;
  std::optional<std::string> orgId_;
  bool canManage_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// One rule: its name (or "Rule"), its trigger's label, its parameters (or the legacy note
// once the catalogue is loaded and does not name its trigger), its severity and state;
// for a manager an end button that enables or disables it. Widget names:
// alert-rule-card-<id>, alert-rule-open-<id>, alert-rule-toggle-<id>, alert-rule-title,
// alert-rule-subtitle, alert-rule-params, alert-rule-legacy, alert-rule-state.
class AlertRuleCard : public Gtk::Box {
 public:
  // The catalogue, when given, outlives the card's construction only.
  AlertRuleCard(fw::ProviderContainer& container, const AlertRule& rule, const AlertTriggerCatalogue* catalogue,
                bool canManage, std::function<void()> onTap);

 private:
  fw::ProviderContainer& container_;
  AlertRule rule_;
  Gtk::Button open_;
  fw::Lifetime lifetime_;
};

// Asks yes or no over the window of `context`: true only for the confirm button.
fw::Task<bool> confirmAlertChoice(Gtk::Widget* context, fw::ProviderContainer* container, std::string confirmLabel,
                                  std::string body, std::string title);

// One rule write and its refresh: the action awaited; on success the organisation's rules
// and its unfiltered feed page invalidated and the done text shown, true; on failure the
// AlertFailure's message (else the fail text) shown, nothing refreshed, false. The snack
// bar of the window is found before the wait.
fw::Task<bool> runRuleMutation(Gtk::Widget* context, fw::ProviderContainer* container, std::string failKey,
                               std::function<fw::Task<void>()> action, std::optional<std::string> orgId,
                               std::string doneKey);

// Enables a disabled rule at once; disables an enabled one after a confirmation. Nothing
// happens when the confirmation is refused or `alive` has gone meanwhile.
fw::Task<void> toggleAlertRule(Gtk::Widget* context, fw::ProviderContainer* container, AlertRule rule,
                               fw::LifetimeToken alive);

// Asks the server to add its default rules and says how many came: "Default rules added."
// or that the fleet already has them all.
fw::Task<void> restoreAlertRuleDefaults(Gtk::Widget* context, fw::ProviderContainer* container, std::string orgId);

}  // namespace app
