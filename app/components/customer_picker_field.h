#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

#include <functional>
#include <optional>
#include <string>

#include "data/production/customer_create.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The customer of a form: a field labelled "planCustomer" that shows the chosen
// customer's name ("…" while unknown) or "custPickTitle", and opens the customer search
// sheet, whose choice (or newly made customer) goes to `onPicked`. It keeps no state of
// its own: setCustomer shows what the form holds. Widget names: customer-picker,
// customer-picker-label, customer-picker-value.
class CustomerPickerField : public Gtk::Box {
 public:
  using Picked = std::function<void(const CustomerChoice&)>;

  // The container must outlive the field.
  CustomerPickerField(fw::ProviderContainer& container, Picked onPicked);

  void setCustomer(const std::string& id, const std::optional<std::string>& name, const std::string& language);
  Gtk::Button& button() { return button_; }

 private:
  void open();

  fw::ProviderContainer& container_;
  Picked onPicked_;
  Gtk::Label label_;
  Gtk::Button button_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon search_;
  Gtk::Label value_;
  fw::ui::Icon arrow_;
  fw::Lifetime lifetime_;
};

}  // namespace app
