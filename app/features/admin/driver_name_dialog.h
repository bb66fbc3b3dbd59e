#pragma once

#include <ui/action_button.h>
#include <ui/modal_layer.h>
#include <ui/text_field.h>

#include <string>

namespace app {

// Asks for the name of a new driver, prefilled. Confirming closes it with the trimmed
// text (a std::string); cancelling or dismissing closes it with nothing. Widget names:
// driver-new-name, driver-new-confirm, cancel.
class DriverNameDialog : public fw::ui::ModalLayer {
 public:
  DriverNameDialog(const Glib::ustring& title, const Glib::ustring& fieldLabel, const std::string& prefill,
                   const Glib::ustring& cancelLabel, const Glib::ustring& confirmLabel);

 private:
  Gtk::Label title_;
  fw::ui::TextField name_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton confirm_;
};

}  // namespace app
