/*
 * Asks the user for a text in a modal dialog and gives the answer back as a task. askReason builds
 * the dialog from its props and opens it in the window host, then answerOf waits for it to close.
 * Saving closes it with the trimmed text once that is long enough. askAssignmentReason runs the
 * same flow with its own key and translated labels.
 */
#include "components/assignment_reason_dialog.h"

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
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

namespace {

FleetField reasonField(const ReasonDialogProps& props, const std::string& key) {
  FleetField field;
  field.key = key;
  field.label = props.fieldLabel;
  field.kind = FleetFieldKind::multiline;
  // The field is given the upper limit only; the lower one is tested in save.
  field.maxLength = props.maximum;
  return field;
}

fw::Task<std::optional<std::string>> answerOf(fw::ui::ModalLayer* dialog) {
  // answerOf itself uses the pointer only here. After the wait it reads just the answer, so it
  // does not need the dialog to outlive its closing.
  fw::Task<std::any> closing = modalClosed(*dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null on another type or an empty any instead of throwing,
  // and that becomes nullopt. An empty string, possible when the minimum is 0, still counts as an
  // answer.
  if (const auto* reason = std::any_cast<std::string>(&answer)) co_return *reason;
  co_return std::nullopt;
}

}  // namespace

// The initialisers read props_ because the parameter has been moved from; props_ must therefore be
// declared before the members built from it.
ReasonDialog::ReasonDialog(ReasonDialogProps props)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      props_(std::move(props)),
      title_(props_.title),
      body_(props_.body),
      reason_(reasonField(props_, props_.key), props_.language),
      cancel_(props_.cancelLabel, fw::ui::ActionButton::Kind::text),
      save_(props_.saveLabel, fw::ui::ActionButton::Kind::filled) {
  set_name(props_.key + "-dialog");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  body_.set_name(props_.key + "-body");
  body_.set_xalign(0.0f);
  body_.set_line_wrap(true);
  body_.set_max_width_chars(48);
  // Without this, show_all_children below would show the label even when its text is empty. The
  // hint is treated the same way.
  body_.set_no_show_all(true);
  body_.set_visible(!props_.body.empty());
  applyFixedStyle(body_, "* { font-size: 13px; }");
  reason_.set_name(props_.key);
  cancel_.set_name(props_.key + "-cancel");
  // An empty saveKey falls back to the dialog's key: "assign-reason" gives "assign-reason-save".
  save_.set_name(props_.saveKey.empty() ? props_.key + "-save" : props_.saveKey);
  hint_.set_name(props_.key + "-hint");
  hint_.set_text(props_.hint);
  hint_.set_xalign(0.0f);
  hint_.set_line_wrap(true);
  hint_.set_no_show_all(true);
  hint_.set_visible(!props_.hint.empty());
  applyFixedStyle(hint_, "* { font-size: 12px; opacity: 0.7; }");
  if (props_.destructive)
    applyFixedStyle(save_, "button { background-image: none; background-color: #DC3545; color: #FFFFFF; }");
  cancel_.signal_clicked().connect([this] { close(); });
  save_.signal_clicked().connect([this] { save(); });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(save_, Gtk::PACK_SHRINK);
  // body() is the layer's own content area, not the label body_ that is packed into it.
  body().set_spacing(12);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(body_, Gtk::PACK_SHRINK);
  body().pack_start(reason_, Gtk::PACK_SHRINK);
  body().pack_start(hint_, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  show_all_children();
  focusPanel();
}

std::string ReasonDialog::reason() const { return fw::trimmedText(reason_.text()); }

void ReasonDialog::setReason(const std::string& text) { reason_.setText(text); }

std::string ReasonDialog::error() const { return reason_.error(); }

void ReasonDialog::save() {
  const std::string trimmed = reason();
  // Counts characters, not bytes: "été" is 3 characters in 5 bytes. Trimming comes first, so
  // surrounding blanks do not help to reach the minimum.
  if (g_utf8_strlen(trimmed.data(), static_cast<gssize>(trimmed.size())) >= props_.minimum) {
    close(std::any(trimmed));
    return;
  }
  // The dialog stays open, so the caller's task goes on waiting for another try or a cancel.
  reason_.setError(props_.shortMessage);
}

fw::Task<std::optional<std::string>> askReason(Gtk::Widget& context, ReasonDialogProps props) {
  auto* host = fw::ui::WindowHost::of(context);
  // askReason is not a coroutine, so this is thrown at the call itself and not from the returned
  // task.
  if (!host) throw std::logic_error("askReason: the opening widget is not inside a window host");
  // A managed widget belongs to the container it is added to, so it is not deleted here.
  auto& dialog = *Gtk::make_managed<ReasonDialog>(std::move(props));
  host->openModal(dialog);
  return answerOf(&dialog);
}

fw::Task<std::optional<std::string>> askAssignmentReason(Gtk::Widget& context, fw::ProviderContainer& container) {
  // Read once and not watched: a dialog already open keeps its language.
  const std::string language = container.read(localeProvider);
  ReasonDialogProps props;
  props.key = "assign-reason";
  props.title = tr("assignWhyTitle", language);
  props.body = tr("assignWhyBody", language);
  props.fieldLabel = tr("assignReasonField", language);
  props.saveLabel = tr("planSave", language);
  props.cancelLabel = tr("cancel", language);
  props.language = language;
  return askReason(context, std::move(props));
}

}  // namespace app
