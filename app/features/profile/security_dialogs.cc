/*
 * Asks for passwords and codes in modal dialogs, through coroutines that finish once their dialog
 * has closed. Each coroutine finds the window host from the context widget, opens a dialog on it,
 * waits on modalClosed and returns the typed values, or nullopt when there is nothing to send. The
 * password change travels as the value its own modal layer closes with. The two second-factor
 * dialogs are plain alert dialogs, so a response handler copies their fields into a shared
 * optional that the coroutine returns. Sending the values is left to the caller.
 */
#include "features/profile/security_dialogs.h"

#include <ui/alert_dialog.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>
#include <memory>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "data/profile/account_security.h"

namespace app {

namespace {

void hideText(fw::ui::TextField& field) {
  field.entry().set_visibility(false);
  field.entry().set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
}

// The digits purpose is only a hint to input methods: it filters nothing, so letters or spaces can
// still reach the caller. The fixed direction keeps the code left to right in right-to-left
// languages too.
void numeric(fw::ui::TextField& field) {
  field.entry().set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  field.entry().set_direction(Gtk::TEXT_DIR_LTR);
}

// Why the last code was refused, in the error colour under the field.
Gtk::Label& refusalLine(const std::string& text) {
  // The label is managed, so the caller has to pack it into a container, which then owns it.
  auto& line = *Gtk::make_managed<Gtk::Label>(text);
  line.set_name("pf-mfa-error");
  line.set_xalign(0.0f);
  line.set_line_wrap(true);
  applyFixedStyle(line, "* { color: #EF4444; }");
  return line;
}

}  // namespace

PasswordDialog::PasswordDialog(const std::string& language)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      language_(language),
      title_(tr("pfPw", language)),
      current_("pf-pw-current", tr("pfCurrentPw", language)),
      next_("pf-pw-new", tr("pfNewPw", language)),
      rule_(tr("isoPwRule", language)),
      confirmation_("pf-pw-confirm", tr("pfConfirmPw", language)),
      cancel_(tr("cancel", language), fw::ui::ActionButton::Kind::text),
      save_(tr("save", language), fw::ui::ActionButton::Kind::filled) {
  set_name("pf-pw-dialog");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  current_.set_name("pf-pw-current");
  next_.set_name("pf-pw-new");
  confirmation_.set_name("pf-pw-confirm");
  for (fw::ui::TextField* field : {&current_, &next_, &confirmation_}) hideText(*field);
  rule_.set_name("pf-pw-rule");
  rule_.set_xalign(0.0f);
  rule_.set_line_wrap(true);
  // A long translation of the rule takes at most two lines and then ends in an ellipsis, so it
  // cannot stretch the dialog.
  rule_.set_lines(2);
  rule_.set_ellipsize(Pango::ELLIPSIZE_END);
  rule_.set_max_width_chars(44);
  applyFixedStyle(rule_, "* { color: #94A3B8; font-size: 12px; }");
  error_.set_name("pf-pw-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  // Keeps the empty error line hidden when show_all_children() runs below; confirm() shows it
  // explicitly.
  error_.set_no_show_all(true);
  applyFixedStyle(error_, "* { color: #EF4444; }");
  cancel_.set_name("pf-pw-cancel");
  save_.set_name("pf-pw-save");
  // Closes without a PasswordChange, which askPasswordChange turns into nullopt.
  cancel_.signal_clicked().connect([this] { close(); });
  save_.signal_clicked().connect(sigc::mem_fun(*this, &PasswordDialog::confirm));
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(save_, Gtk::PACK_SHRINK);
  body().set_spacing(10);
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&title_, &current_, &next_, &rule_, &confirmation_, &error_, &actions_})
    body().pack_start(*part, Gtk::PACK_SHRINK);
  show_all_children();
  focusPanel();
}

// newPasswordProblem gives a translation key when a rule is broken. The dialog then stays open
// with the typed text intact, and a later save replaces the message. Otherwise the dialog closes
// with both passwords as raw UTF-8.
void PasswordDialog::confirm() {
  const std::string next = next_.text().raw();
  if (const auto problem = newPasswordProblem(next, confirmation_.text().raw())) {
    error_.set_text(tr(*problem, language_));
    error_.show();
    return;
  }
  // The type inside the any must stay exactly PasswordChange, since the any_cast in
  // askPasswordChange matches no other type.
  close(std::any(PasswordChange{current_.text().raw(), next}));
}

// The context must not be null and is used only to find the host, before the wait. The language is
// taken by value so that the coroutine keeps its own copy while suspended.
fw::Task<std::optional<PasswordChange>> askPasswordChange(Gtk::Widget* context, std::string language) {
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) co_return std::nullopt;
  auto& dialog = *Gtk::make_managed<PasswordDialog>(language);
  host->openModal(dialog);
  fw::Task<std::any> closing = modalClosed(dialog);
  std::any value = co_await std::move(closing);
  // The pointer form of any_cast yields null for an empty or different value instead of throwing,
  // so a cancelled dialog falls through to nullopt.
  if (auto* change = std::any_cast<PasswordChange>(&value)) co_return std::move(*change);
  co_return std::nullopt;
}

fw::Task<std::optional<std::string>> askMfaSetupCode(Gtk::Widget* context, std::string language,
                                                     MfaEnrollmentSetup setup, std::optional<std::string> refusal) {
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) co_return std::nullopt;
  fw::ui::AlertDialog& dialog =
      host->openDialog("pf-mfa-setup", tr("pfTotp", language), tr("pfMfaSetupHint", language));
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  auto& secret = *Gtk::make_managed<Gtk::Label>(setup.secret);
  secret.set_name("pf-mfa-secret");
  secret.set_selectable(true);
  secret.set_xalign(0.0f);
  secret.set_line_wrap(true);
  // A secret is one long word without break points, so it has to wrap between characters to stay
  // inside the dialog.
  secret.set_line_wrap_mode(Pango::WRAP_CHAR);
  secret.set_direction(Gtk::TEXT_DIR_LTR);
  applyFixedStyle(secret, "* { font-family: monospace; font-size: 16px; }");
  content.pack_start(secret, Gtk::PACK_SHRINK);
  // Without a provisioning link the row is left out, and the secret above is all the user gets to
  // copy.
  if (!setup.otpauthUrl.empty()) {
    auto& link = *Gtk::make_managed<Gtk::Label>(setup.otpauthUrl);
    link.set_name("pf-mfa-link");
    link.set_selectable(true);
    link.set_xalign(0.0f);
    link.set_line_wrap(true);
    link.set_line_wrap_mode(Pango::WRAP_CHAR);
    link.set_max_width_chars(48);
    link.set_direction(Gtk::TEXT_DIR_LTR);
    applyFixedStyle(link, "* { font-size: 11px; }");
    content.pack_start(link, Gtk::PACK_SHRINK);
  }
  auto& code = *Gtk::make_managed<fw::ui::TextField>("pf-mfa-code", tr("mfaCode", language));
  code.set_name("pf-mfa-code");
  numeric(code);
  content.pack_start(code, Gtk::PACK_SHRINK);
  if (refusal) content.pack_start(refusalLine(*refusal), Gtk::PACK_SHRINK);
  content.show_all();
  dialog.setContent(content);
  dialog.addButton("pf-mfa-setup-cancel", tr("cancel", language));
  dialog.addButton("pf-mfa-setup-enable", tr("pfMfaEnable", language), fw::ui::ActionButton::Kind::filled);
  // Read while the dialog closes, before its widgets go.
  auto typed = std::make_shared<std::optional<std::string>>();
  // The handler shares ownership of the result but holds the field by reference, so it may read
  // the field only while the dialog's widgets exist. Pressing enable on an empty field stores an
  // empty string, which is distinct from the nullopt left by any other response.
  dialog.signalResponse().connect([typed, &code](const std::string& response) {
    if (response == "pf-mfa-setup-enable") *typed = code.text().raw();
  });
  fw::Task<std::any> closing = modalClosed(dialog);
  co_await std::move(closing);
  // The result comes from the handler, not from the value the dialog closed with, so that value is
  // dropped.
  co_return std::move(*typed);
}

// Works like askMfaSetupCode: the handler fills the shared optional during the response, and the
// coroutine returns it after the close.
fw::Task<std::optional<std::pair<std::string, std::string>>> askMfaRemoval(Gtk::Widget* context, std::string language) {
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) co_return std::nullopt;
  fw::ui::AlertDialog& dialog = host->openDialog("pf-mfa-disable", tr("pfMfaDisable", language), "");
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  auto& password = *Gtk::make_managed<fw::ui::TextField>("pf-mfa-disable-password", tr("pfCurrentPw", language));
  password.set_name("pf-mfa-disable-password");
  hideText(password);
  auto& code = *Gtk::make_managed<fw::ui::TextField>("pf-mfa-disable-code", tr("mfaCode", language));
  code.set_name("pf-mfa-disable-code");
  numeric(code);
  content.pack_start(password, Gtk::PACK_SHRINK);
  content.pack_start(code, Gtk::PACK_SHRINK);
  content.show_all();
  dialog.setContent(content);
  dialog.addButton("pf-mfa-disable-cancel", tr("cancel", language));
  dialog.addButton("pf-mfa-disable-confirm", tr("pfMfaDisable", language), fw::ui::ActionButton::Kind::filled);
  auto typed = std::make_shared<std::optional<std::pair<std::string, std::string>>>();
  dialog.signalResponse().connect([typed, &password, &code](const std::string& response) {
    // Both fields are taken together or not at all: confirming with only the code 123456 typed
    // gives the pair of an empty password and "123456", while cancelling leaves nullopt.
    if (response == "pf-mfa-disable-confirm") *typed = std::pair(password.text().raw(), code.text().raw());
  });
  fw::Task<std::any> closing = modalClosed(dialog);
  co_await std::move(closing);
  co_return std::move(*typed);
}

}  // namespace app
