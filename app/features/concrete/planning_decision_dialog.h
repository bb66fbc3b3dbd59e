#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/date_picker.h>
#include <ui/list_row.h>
#include <ui/modal_layer.h>
#include <ui/row_list.h>
#include <ui/text_field.h>

#include <optional>
#include <string>

#include "data/concrete/domain/planning_decision.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The planner's decision on a waiting order: approve it for a date and, optionally, a
// start time on the organisation's clock, or decline it with a reason of at least three
// characters. It sends nothing: it closes with the PlanningDecision, or with nothing on
// Back, Escape or a click beside it. Widget names: plan-decision-dialog,
// plan-approval-date (a DatePicker), plan-approval-time, plan-decline-reason,
// plan-back, plan-decline, plan-approve; the time picker plan-approval-time-picker.
class PlanningDecisionDialog : public fw::ui::ModalLayer {
 public:
  // The container must outlive the dialog.
  PlanningDecisionDialog(fw::ProviderContainer& container, const ConcreteOrder& order);

  fw::ui::DatePicker& datePicker() { return date_; }
  fw::ui::TextField& reason() { return reason_; }
  std::optional<WallTime> time() const { return time_; }

  static fw::Task<void> pickTime(PlanningDecisionDialog* self);

 private:
  void showTime();
  void approve();

  fw::ProviderContainer& container_;
  std::string language_;
  Gtk::Label title_;
  Gtk::Label hint_;
  fw::ui::DatePicker date_;
  fw::ui::RowList rows_{"plan-decision-rows"};
  fw::ui::ListRow timeRow_;
  fw::ui::TextField reason_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton back_;
  fw::ui::ActionButton decline_;
  fw::ui::ActionButton approve_;
  std::optional<WallTime> time_;
  fw::Lifetime lifetime_;
};

// Shows the dialog over the window of `context`; the decision, or none.
fw::Task<std::optional<PlanningDecision>> showPlanningDecisionDialog(Gtk::Widget& context,
                                                                     fw::ProviderContainer& container,
                                                                     ConcreteOrder order);

}  // namespace app
