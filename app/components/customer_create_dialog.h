#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>
#include <ui/text_field.h>

#include <optional>
#include <string>
#include <vector>

#include "data/production/customer_create.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The "New customer" form: name (focused, prefilled), phone and tax number. Save closes
// it with true only when the trimmed name is not empty, else shows "prodFieldRequired"
// under the name; Cancel, Escape or a click beside it close it with nothing.
// Widget names: customer-create-dialog, prod-client-name, prod-client-phone,
// prod-client-nif, cancel, save.
class CustomerCreateDialog : public fw::ui::ModalLayer {
 public:
  CustomerCreateDialog(const std::string& language, const std::string& initialName);

  fw::ui::TextField& name() { return name_; }
  fw::ui::TextField& phone() { return phone_; }
  fw::ui::TextField& taxId() { return taxId_; }

 private:
  void save();

  std::string language_;
  Gtk::Label title_;
  fw::ui::TextField name_;
  fw::ui::TextField phone_;
  fw::ui::TextField taxId_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton save_;
};

// What the server found like the new customer: one row per match with "custUseThis",
// closing with that match; Cancel closes with nothing; "custCreateAnyway" (only when
// the server allows it) closes with a match of empty id and label.
// Widget names: customer-duplicate-dialog, customer-match-<n>, customer-use-<n> (n from
// 0 in the server's order), cancel, customer-create-anyway.
class CustomerDuplicateDialog : public fw::ui::ModalLayer {
 public:
  CustomerDuplicateDialog(const std::string& language, const DuplicateQuestion& question);

 private:
  Gtk::Label title_;
  Gtk::Box matches_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  std::optional<fw::ui::ActionButton> anyway_;
};

// Asks for a new customer over the window of `context` and creates it through the
// server's duplicate check; the created or reused customer, or none (cancelled, the
// context gone, or a failure, which shows "prodActionFailed" in the window's snack bar).
// A create refreshes every customer search list.
fw::Task<std::optional<CustomerChoice>> showCreateCustomerDialog(Gtk::Widget& context, fw::ProviderContainer& container,
                                                                 std::string initialName = "");

}  // namespace app
