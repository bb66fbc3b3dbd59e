#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/field_error_line.h"
#include "data/office/office_api.h"
#include "data/office/order_detail.h"

namespace fw {
class ProviderContainer;
}

namespace app::office {

// The editor of one order line (the office's order line row), which changes the line in
// place and tells `changed`; `remove` is empty when the line may not be removed. The
// line must outlive the row. The form builds its rows through this one function. Widget name: order-line-<index> around
// the row's own widgets.
Gtk::Widget* makeOrderLineEditor(fw::ProviderContainer& container, int index, std::shared_ptr<OrderDraftLine> line,
                                 std::function<void()> changed, std::function<void()> remove);

// A new purchase order, the edit of a draft one, or the correction of one kept on this
// computer (`queued`, still waiting to be sent): the supplier (active ones and the one
// chosen), the lines with their total, the expected day and the notes; saved with
// Ctrl+Enter or its button under one key per body, a queued order under its own key.
// Closes with the order's id, "" for an order kept on this computer, or nothing when
// cancelled. The container must outlive the dialog.
// Widget names: order-form, order-form-supplier, order-form-supplier-error (under the
// supplier), order-form-no-supplier, order-form-add-line, order-form-error (under the
// lines), order-form-total, order-form-notes,
// order-form-cancel, order-form-save.
class OrderFormDialog : public fw::ui::ModalLayer {
 public:
  OrderFormDialog(fw::ProviderContainer& container, std::optional<OrderDetail> order,
                  std::optional<OfficeDraft> queued = std::nullopt);

  const std::vector<std::shared_ptr<OrderDraftLine>>& lines() const { return lines_; }
  void setSupplier(const std::string& id);
  void save();

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  void build();
  void showSupplierNote(bool loaded, const std::exception_ptr& failure);
  void showLines();
  void showTotal();
  std::string supplierName() const;
  static fw::Task<void> saving(OrderFormDialog* self);

  fw::ProviderContainer& container_;
  std::optional<OrderDetail> order_;
  std::optional<std::string> queuedKey_;  // the key of the queued order being corrected
  std::string language_;
  std::optional<std::string> supplierId_;
  std::optional<Glib::DateTime> expectedAt_;
  std::vector<std::shared_ptr<OrderDraftLine>> lines_;
  std::int64_t version_ = 0;
  IdempotencyKeys keys_;
  bool busy_ = false;
  std::vector<std::pair<std::string, std::string>> supplierOptions_;
  bool filling_ = false;

  Gtk::Label title_;
  Gtk::ComboBoxText supplier_;
  FieldErrorLine supplierError_{"order-form-supplier-error"};
  Gtk::Label noSupplier_;
  std::exception_ptr suppliersFailure_;  // the load failure last logged
  Gtk::Box linesBox_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label total_;
  Gtk::TextView notes_;
  FieldErrorLine error_{"order-form-error"};
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton save_;
  fw::WidgetRef ref_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~OrderFormDialog() override { *alive_ = false; }
};

// Opens the order form over the window of `context` and gives its result (see above);
// none outside a window.
fw::Task<std::optional<std::string>> openOrderForm(Gtk::Widget& context, fw::ProviderContainer& container,
                                                   std::optional<OrderDetail> order,
                                                   std::optional<OfficeDraft> queued = std::nullopt);

}  // namespace app::office
