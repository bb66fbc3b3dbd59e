#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <state/widget_ref.h>
#include <ui/text_field.h>

#include <map>
#include <optional>
#include <string>

#include "components/view_slot.h"
#include "features/alerts/alert_sheet_kit.h"
#include "data/alerts/alert_rule.h"
#include "data/alerts/alert_rule_draft.h"
#include "data/alerts/alert_trigger_catalogue.h"

namespace app {

// Creates, edits, shows and deletes one alert rule from the server's trigger catalogue.
// A manager edits: the trigger (for an existing rule only its own trigger, so that its
// parameters always belong to it), its help and firing note, the name (at most 120
// characters, counted), one number per parameter, the severity and the enabled box, then
// "Save rule" (a spinner and disabled while saving). A legacy rule (whose trigger the
// catalogue lacks) shows its raw rows and can only be deleted; a user who may not manage
// sees the rule's rows and no button. Widget names: alert-rule-sheet, alert-rule-trigger,
// alert-rule-help, alert-rule-fire, alert-rule-name, alert-rule-param-<key>,
// alert-rule-sev-<wire>, alert-rule-enabled, alert-rule-save, alert-rule-saving,
// alert-rule-delete, alert-rule-legacy-note, alert-rule-no-catalogue, and the rows
// alert-rule-row-<what>.
class AlertRuleSheet : public AlertSheet {
 public:
  // The container must outlive the sheet.
  AlertRuleSheet(fw::ProviderContainer& container, std::optional<std::string> orgId, bool canManage,
                 std::optional<AlertRule> rule = std::nullopt);

  bool saving() const { return saving_; }
  fw::ui::TextField& nameField() { return name_; }

  static fw::Task<void> submit(AlertRuleSheet* self, AlertTrigger trigger);
  static fw::Task<void> remove(AlertRuleSheet* self);

 private:
  void build();
  void readOnly(Gtk::Box& column, const AlertTrigger* trigger, const std::string& language);
  void legacy(Gtk::Box& column, const std::string& language);
  void editor(Gtk::Box& column, const AlertTrigger& trigger, const AlertTriggerCatalogue& catalogue,
              const std::string& language);
  void pickTrigger(const AlertTrigger& trigger, const std::string& language);
  AlertRuleDraft draft(const AlertTrigger& trigger) const;

  fw::ProviderContainer& container_;
  std::optional<std::string> orgId_;
  bool canManage_;
  std::optional<AlertRule> rule_;
  fw::ui::TextField name_;
  std::optional<std::string> eventType_;
  std::map<std::string, std::string> params_;
  std::optional<AlertSeverity> severity_;
  bool enabled_;
  bool saving_ = false;
  ViewSlot body_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// The outlined red "Delete rule" button of a rule's sheet; it asks before it deletes.
// Widget name: alert-rule-delete.
Gtk::Widget& alertRuleDeleteButton(AlertRuleSheet& sheet, const std::string& language);

}  // namespace app
