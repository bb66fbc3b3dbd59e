/*
 * Builds a modal layer with a title, a name field and two buttons, and reports the answer through
 * the value the layer is closed with. Both buttons end in close(); the caller tells them apart by
 * whether a value came along.
 */
#include "features/admin/driver_name_dialog.h"

#include <ui/style_class.h>

#include "text/trimmed_text.h"

namespace app {

DriverNameDialog::DriverNameDialog(const Glib::ustring& title, const Glib::ustring& fieldLabel,
                                   const std::string& prefill, const Glib::ustring& cancelLabel,
                                   const Glib::ustring& confirmLabel)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      title_(title),
      name_("driver-new-name", fieldLabel),
      cancel_(cancelLabel, fw::ui::ActionButton::Kind::text),
      confirm_(confirmLabel, fw::ui::ActionButton::Kind::filled) {
  set_name("driver-name-dialog");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  name_.set_name("driver-new-name");
  name_.setText(prefill);
  cancel_.set_name("cancel");
  confirm_.set_name("driver-new-confirm");
  cancel_.signal_clicked().connect([this] { close(); });
  // A blank field still confirms: " Ann " closes with "Ann", and blanks alone close with an empty
  // std::string, which is a value, unlike a cancel. The caller has to handle the empty name.
  confirm_.signal_clicked().connect([this] { close(std::any(fw::trimmedText(name_.text().raw()))); });
  // Enter goes through the button's click, so both ways of confirming share the trimming above.
  name_.entry().signal_activate().connect([this] { confirm_.clicked(); });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(confirm_, Gtk::PACK_SHRINK);
  body().set_spacing(16);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(name_, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  show_all_children();
  focusPanel();
}

}  // namespace app
