/*
 * Asks for a reason in a modal dialog and turns the way it closed into an optional string.
 * askAssignmentReason() finds the window host, opens the dialog there and waits in ask(); save()
 * closes it with a std::string, and a close without one gives no reason.
 */
#include "concrete_trips/assignment_reason_dialog.h"

#include <glib.h>
#include <gtkmm/widget.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"

namespace app {

namespace {

// The field gets only the upper limit; the lower one is checked in save(), so a short text can be
// typed but not saved.
FleetField reasonField(const std::string& language) {
  FleetField field;
  field.key = "assign-reason";
  field.label = tr("assignReasonField", language);
  field.kind = FleetFieldKind::multiline;
  field.maxLength = AssignmentReasonDialog::kMaxReason;
  return field;
}

fw::Task<std::optional<std::string>> ask(fw::ui::ModalLayer* dialog) {
  fw::Task<std::any> closing = modalClosed(*dialog);
  const std::any answer = co_await std::move(closing);
  // The cast matches the exact type that save() puts in; a std::any holding a const char* or a
  // string_view would read as a cancel.
  if (const auto* reason = std::any_cast<std::string>(&answer)) co_return *reason;
  co_return std::nullopt;
}

}  // namespace

AssignmentReasonDialog::AssignmentReasonDialog(const std::string& language)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      title_(tr("assignWhyTitle", language)),
      body_(tr("assignWhyBody", language)),
      reason_(reasonField(language), language),
      cancel_(tr("cancel", language), fw::ui::ActionButton::Kind::text),
      save_(tr("planSave", language), fw::ui::ActionButton::Kind::filled) {
  set_name("assign-reason-dialog");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  body_.set_xalign(0.0f);
  body_.set_line_wrap(true);
  body_.set_max_width_chars(48);
  applyFixedStyle(body_, "* { font-size: 13px; }");
  reason_.set_name("assign-reason");
  cancel_.set_name("assign-reason-cancel");
  save_.set_name("assign-reason-save");
  cancel_.signal_clicked().connect([this] { close(); });
  save_.signal_clicked().connect([this] { save(); });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(save_, Gtk::PACK_SHRINK);
  body().set_spacing(12);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(body_, Gtk::PACK_SHRINK);
  body().pack_start(reason_, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  show_all_children();
  focusPanel();
}

std::string AssignmentReasonDialog::reason() const { return fw::trimmedText(reason_.text()); }

void AssignmentReasonDialog::save() {
  const std::string trimmed = reason();
  // Counts the characters of the trimmed text: "éé" takes 4 bytes but has 2 characters, so the
  // dialog stays open, while "été" has 3 and closes it.
  if (g_utf8_strlen(trimmed.data(), static_cast<gssize>(trimmed.size())) >= kMinReason) close(std::any(trimmed));
}

fw::Task<std::optional<std::string>> askAssignmentReason(Gtk::Widget& context, fw::ProviderContainer& container) {
  auto* host = fw::ui::WindowHost::of(context);
  // This function is no coroutine, so the exception reaches the caller at the call itself, before
  // there is a task to await.
  if (!host) throw std::logic_error("askAssignmentReason: the opening widget is not inside a window host");
  auto& dialog = *Gtk::make_managed<AssignmentReasonDialog>(container.read(localeProvider));
  host->openModal(dialog);
  return ask(&dialog);
}

}  // namespace app
