/*
 * Builds the frame around a form and controls when it may save. A derived dialog adds its fields
 * to content(), calls finish(), and implements save(), which the button and the key press reach
 * through the same busy_ check. The coroutine at the end turns the modal's untyped answer into an
 * optional id.
 */
#include "components/office/office_form_dialog.h"

#include <ui/style_class.h>

#include <algorithm>
#include <any>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/office/office_dialog_style.h"
#include "components/office/office_width.h"

namespace app::office {

OfficeFormDialog::OfficeFormDialog(const std::string& key, const Gtk::Widget& context, const std::string& language,
                                   const std::string& title, int maxWidth, const std::string& saveLabel)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      title_(title),
      cancel_(tr("supCancel", language), fw::ui::ActionButton::Kind::text),
      save_(saveLabel.empty() ? officeSaveLabel(context, language) : saveLabel, fw::ui::ActionButton::Kind::filled) {
  set_name(key);
  applyOfficeDialogInset(panel(), context);
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  title_.set_line_wrap(true);
  error_.set_name(key + "-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  // Keeps the show_all in finish() from revealing an empty error line; setError decides its
  // visibility.
  error_.set_no_show_all(true);
  applyFixedStyle(error_, "label { color: #DC3545; }");
  // With maxWidth 480, a window of 400 gives 336, one of 300 stops at 280, and one of 1000 is held
  // to 480.
  content_.set_size_request(std::min(maxWidth, std::max(280, officeWindowWidth(context) - 64)), -1);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_propagate_natural_height(true);
  const Gtk::Widget* window = context.get_toplevel();
  // A window 800 high allows 600 of fields before they scroll, and one 400 high still allows 240.
  scroller_.set_max_content_height(std::max(240, (window ? window->get_allocated_height() : 600) - 200));
  scroller_.add(content_);
  cancel_.set_name("cancel");
  save_.set_name("save");
  cancel_.signal_clicked().connect([this] { close(); });
  save_.signal_clicked().connect([this] {
    if (!busy_) save();
  });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(save_, Gtk::PACK_SHRINK);
  body().set_spacing(12);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
}

void OfficeFormDialog::finish() {
  // Packed here, not in the constructor, so that the error comes after the fields added in
  // between.
  content_.pack_start(error_, Gtk::PACK_SHRINK);
  show_all_children();
}

void OfficeFormDialog::setBusy(bool busy) {
  busy_ = busy;
  save_.set_sensitive(!busy);
  cancel_.set_sensitive(!busy);
}

void OfficeFormDialog::setError(const std::optional<std::string>& error) {
  error_.set_text(error.value_or(""));
  error_.set_visible(error.has_value());
}

bool OfficeFormDialog::on_key_press_event(GdkEventKey* event) {
  if (isOfficeSaveKey(event)) {
    if (!busy_) save();
    // The key counts as handled even while busy, so it does not go on to the base handler.
    return true;
  }
  return fw::ui::ModalLayer::on_key_press_event(event);
}

fw::Task<std::optional<std::string>> closedWithId(fw::ui::ModalLayer& dialog) {
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null for an empty answer or another type, so those become
  // none instead of an exception.
  if (const auto* id = std::any_cast<std::string>(&answer)) co_return *id;
  co_return std::nullopt;
}

}  // namespace app::office
