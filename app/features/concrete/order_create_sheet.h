#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/scoped_connection.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/date_picker.h>
#include <ui/icon_button.h>
#include <ui/list_row.h>
#include <ui/number_field.h>
#include <ui/row_list.h>
#include <ui/switch_row.h>
#include <ui/text_field.h>

#include <optional>
#include <string>
#include <vector>

#include "components/customer_picker_field.h"
#include "components/field_error_line.h"
#include "components/plan_picker.h"
#include "data/concrete/domain/plan_keys.h"
#include "features/concrete/order_sheet_state.h"

namespace app {

// The form of a new concrete order for a day, or of an order being changed: customer,
// mix, quantity, day, requested start on the organisation's clock, pour site, priority,
// pump and instructions. Save checks the customer, the mix and the quantity, then sends
// the new order or the changes of the edited one (nothing when nothing changed) and
// closes its sheet, with true after an edit; a refusal stays on the sheet under the
// instructions; what Save refuses stands under its field and goes once the field is
// right. Widget names: order-create-sheet, order-title, customer-picker,
// order-customer-error, order-mix, order-mix-error, order-quantity (its -error), order-day, order-start-hour,
// order-start-clear, order-site, plan-order-new-site, order-priority, order-pump, order-pump-pick, order-instructions,
// order-error, order-save, order-cancel; the start's time picker order-start-picker; the
// pump chooser order-pump-chooser with rows order-pump-<id> and order-pump-release.
class OrderCreateSheet : public Gtk::Box {
 public:
  // `initialDay` is "YYYY-MM-DD". The container must outlive the sheet.
  OrderCreateSheet(fw::ProviderContainer& container, std::string orgId, std::string initialDay,
                   std::optional<ConcreteOrder> editing);
  ~OrderCreateSheet() override;

  const OrderSheetState& state() const { return state_; }
  bool saving() const { return saving_; }
  std::string errorText() const { return error_.get_text(); }
  fw::ui::TextField& quantity() { return quantity_; }
  fw::ui::TextField& instructions() { return instructions_; }
  fw::ui::DatePicker& dayPicker() { return day_; }
  fw::ui::SwitchRow& pumpSwitch() { return pump_; }

  void pickCustomer(const CustomerChoice& choice);
  void pickPump(std::optional<std::string> pumpId);
  void setStartTime(std::optional<WallTime> time);
  // The pump tile's subtitle.
  std::string pumpSummary();

  static fw::Task<void> submit(OrderCreateSheet* self);
  static fw::Task<void> chooseStart(OrderCreateSheet* self);
  static fw::Task<void> choosePump(OrderCreateSheet* self);
  static fw::Task<void> newSite(OrderCreateSheet* self);

 private:
  void build();
  // After the handler that asked for it: a picker's choice must not rebuild the picker
  // from inside its own signal.
  void rebuildSoon();
  void buildMixes();
  void buildSites();
  void buildPump();
  void showError(const std::string& text);
  // Each problem's text under its field; a field without one shows none.
  void showProblems(const std::vector<std::string>& problems);
  // After a refused save, the problems as the form now stands: a mended one goes away.
  void recheck();
  // What keeps the order from being sent: the state's problems, and a start already past
  // for a new order.
  std::vector<std::string> problems() const;
  void readTexts();
  PumpQuery pumpQuery() const;

  fw::ProviderContainer& container_;
  std::string orgId_;
  std::optional<ConcreteOrder> editing_;
  OrderSheetState state_;
  std::string language_;
  std::string zone_;
  bool saving_ = false;
  bool problemsShown_ = false;  // a refused save's problems, kept up to date until saved
  bool destroying_ = false;     // the pickers tell of their last choice as they go
  Gtk::Label title_;
  CustomerPickerField customer_;
  FieldErrorLine customerError_{"order-customer-error"};
  Gtk::Box mixSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  PlanPicker mix_;
  FieldErrorLine mixError_{"order-mix-error"};
  fw::ui::NumberField quantity_;
  std::string quantityProblem_;  // Save's text in the field's error line, not a refused key's
  fw::ui::DatePicker day_;
  fw::ui::RowList startList_{"order-start-list"};
  fw::ui::ListRow start_;
  fw::ui::IconButton clearStart_;
  FieldErrorLine startError_{"order-start-error"};
  Gtk::Box siteSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  PlanPicker site_;
  fw::ui::ActionButton newSite_;
  Gtk::Box prioritySlot_{Gtk::ORIENTATION_VERTICAL, 0};
  PlanPicker priority_;
  fw::ui::SwitchRow pump_;
  fw::ui::RowList pumpList_{"order-pump-list"};
  fw::ui::ListRow pumpRow_;
  fw::ui::TextField instructions_;
  Gtk::Label error_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton save_;
  fw::ui::ActionButton cancel_;
  fw::Lifetime lifetime_;
  fw::ScopedConnection pendingRebuild_;
  fw::WidgetRef ref_;
};

// Opens the sheet over the window of `context`: true once an edit was saved; false for a
// new order (the plan providers are refreshed) and when it was cancelled.
fw::Task<bool> showOrderCreateSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                    std::string initialDay, std::optional<ConcreteOrder> editing = std::nullopt);

}  // namespace app
