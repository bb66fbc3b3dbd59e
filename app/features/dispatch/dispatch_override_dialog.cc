/*
 * Lays out the override question as a modal layer and keeps its confirm button in step with the
 * typed reason. Each change of the field runs onReasonChanged(), which asks canConfirm(), which
 * measures the trimmed text from reason(). That same trimmed text is what the dialog closes with,
 * so the checked and the returned reason cannot differ.
 */
#include "features/dispatch/dispatch_override_dialog.h"

#include <glib.h>
#include <text/trimmed_text.h>
#include <ui/style_class.h>

#include "base/i18n/tr.h"

namespace app {

namespace {

FleetField reasonField(const std::string& language) {
  FleetField field;
  field.key = "hse-override-reason";
  field.label = tr("hseOverrideReason", language);
  field.kind = FleetFieldKind::multiline;
  field.maxLength = DispatchOverrideDialog::kMaxReason;
  return field;
}

}  // namespace

DispatchOverrideDialog::DispatchOverrideDialog(const std::string& language, const std::string& lines)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      title_(tr("hseDispatchBlockedTitle", language)),
      lines_(lines),
      reason_(reasonField(language), language),
      cancel_(tr("hseCancel", language), fw::ui::ActionButton::Kind::text),
      confirm_(tr("hseOverride", language), fw::ui::ActionButton::Kind::filled) {
  set_name("hse-dispatch-override-dialog");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  lines_.set_name("hse-override-lines");
  lines_.get_style_context()->add_class(fw::ui::style::dialogMessage);
  lines_.set_xalign(0.0f);
  lines_.set_line_wrap(true);
  lines_.set_max_width_chars(48);
  reason_.set_name("hse-override-reason");
  reason_.signalChanged().connect([this] { onReasonChanged(); });
  content_.pack_start(lines_, Gtk::PACK_SHRINK);
  content_.pack_start(reason_, Gtk::PACK_SHRINK);
  // Long lists of blocks scroll; the title and the buttons stay in view.
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The dialog grows with its content up to the 420 pixels set below; beyond that the content
  // scrolls.
  scroller_.set_propagate_natural_height(true);
  scroller_.set_propagate_natural_width(true);
  scroller_.set_min_content_width(360);
  scroller_.set_max_content_height(420);
  scroller_.add(content_);
  cancel_.set_name("hse-override-cancel");
  confirm_.set_name("hse-override-confirm");
  cancel_.signal_clicked().connect([this] { close(); });
  confirm_.signal_clicked().connect([this] {
    // The rule is checked again at the click, and the result is a std::string inside std::any, the
    // type a reader must cast to. Cancel closes without a value.
    if (canConfirm()) close(std::any(reason()));
  });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(confirm_, Gtk::PACK_SHRINK);
  body().set_spacing(16);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  // Sets the button's first state: the field starts empty, 0 characters is below 5, so confirm
  // starts disabled.
  onReasonChanged();
  show_all_children();
  focusPanel();
}

std::string DispatchOverrideDialog::reason() const { return fw::trimmedText(reason_.text()); }

bool DispatchOverrideDialog::canConfirm() const {
  const std::string trimmed = reason();
  // Counts UTF-8 characters, not bytes: "été" takes 5 bytes but is 3 characters, so it is refused.
  return g_utf8_strlen(trimmed.data(), static_cast<gssize>(trimmed.size())) >= kMinReason;
}

void DispatchOverrideDialog::onReasonChanged() { confirm_.set_sensitive(canConfirm()); }

}  // namespace app
