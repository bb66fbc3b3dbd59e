#pragma once

#include <async/task.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>
#include <ui/text_field.h>

#include <optional>
#include <string>
#include <utility>

#include "data/auth/mfa_enrollment_setup.h"

namespace Gtk {
class Widget;
}

// The dialogs of the security page. What the user types in them (passwords, codes) and the
// second factor's secret live only in the dialog's widgets and in the value it closes with,
// and go with them.
namespace app {

struct PasswordChange {
  std::string current;
  std::string next;
};

// The new password asked twice beside the current one. "Save" checks the new one first
// (length, then the confirmation) and stays open with the broken rule in red; the current
// one is not checked here. Widget names: pf-pw-dialog, pf-pw-current, pf-pw-new,
// pf-pw-rule, pf-pw-confirm (text fields with their -entry), pf-pw-error, pf-pw-cancel,
// pf-pw-save.
class PasswordDialog : public fw::ui::ModalLayer {
 public:
  explicit PasswordDialog(const std::string& language);

 private:
  void confirm();

  std::string language_;
  Gtk::Label title_;
  fw::ui::TextField current_;
  fw::ui::TextField next_;
  Gtk::Label rule_;
  fw::ui::TextField confirmation_;
  Gtk::Label error_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton save_;
};

// Opens the dialog over `context`'s window; none when it closed without a change to send,
// or at once without a window host.
fw::Task<std::optional<PasswordChange>> askPasswordChange(Gtk::Widget* context, std::string language);

// The setup of the second factor: the secret, selectable, and the provisioning link when
// there is one, then the code the app shows (sent as typed, trimmed by the request), under
// the reason why the last code was refused when there is one.
// Widget names: pf-mfa-setup (the dialog), pf-mfa-secret, pf-mfa-link, pf-mfa-code (with
// its -entry), pf-mfa-error, pf-mfa-setup-cancel, pf-mfa-setup-enable.
fw::Task<std::optional<std::string>> askMfaSetupCode(Gtk::Widget* context, std::string language,
                                                     MfaEnrollmentSetup setup,
                                                     std::optional<std::string> refusal = std::nullopt);

// The password and a code, to remove the second factor; nothing is checked here.
// Widget names: pf-mfa-disable (the dialog), pf-mfa-disable-password,
// pf-mfa-disable-code (with their -entry), pf-mfa-disable-cancel, pf-mfa-disable-confirm.
fw::Task<std::optional<std::pair<std::string, std::string>>> askMfaRemoval(Gtk::Widget* context, std::string language);

}  // namespace app
