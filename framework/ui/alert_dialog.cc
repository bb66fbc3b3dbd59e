/*
 * Fills the modal layer's body with a column of title, message, content and buttons. A click on a
 * button closes the layer with that button's response, and the handler on signalClosed turns the
 * closing value into signalResponse, so each way of closing that emits signalClosed ends in the
 * same signal.
 */
#include "ui/alert_dialog.h"

#include "ui/style_class.h"

namespace fw::ui {

AlertDialog::AlertDialog(const std::string& key, const Glib::ustring& title, const Glib::ustring& message)
    : ModalLayer(style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER), title_(title), message_(message) {
  set_name(key);
  title_.set_name(key + "-title");
  title_.get_style_context()->add_class(style::dialogTitle);
  message_.set_name(key + "-message");
  message_.get_style_context()->add_class(style::dialogMessage);
  for (auto* label : {&title_, &message_}) {
    label->set_xalign(0.0f);
    label->set_line_wrap(true);
    // Caps the natural width, so that a long text wraps instead of asking for one long line.
    label->set_max_width_chars(48);
  }
  actions_.set_halign(Gtk::ALIGN_END);
  body().set_spacing(16);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(message_, Gtk::PACK_SHRINK);
  // Packed but not shown: a visible empty box would still get the column's 16 pixels of spacing.
  // setContent shows it.
  body().pack_start(content_, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  // An empty label is hidden for the same reason, as it would take a line and its spacing.
  title_.set_visible(!title.empty());
  message_.set_visible(!message.empty());
  actions_.show();
  signalClosed().connect([this](const std::any& value) {
    // any_cast on a pointer gives null unless the value is exactly a std::string, so closing with
    // no value or another type reports the empty response.
    const auto* response = std::any_cast<std::string>(&value);
    signalResponse_.emit(response ? *response : std::string());
  });
}

void AlertDialog::setContent(Gtk::Widget& content) {
  content_.pack_start(content, Gtk::PACK_SHRINK);
  content.show();
  content_.show();
}

ActionButton& AlertDialog::addButton(const std::string& response, const Glib::ustring& label,
                                     ActionButton::Kind kind) {
  // The button is managed, so it belongs to actions_ and the returned reference is good only while
  // the button lives there.
  auto* button = Gtk::make_managed<ActionButton>(label, kind);
  button->set_name(response);
  button->signal_clicked().connect([this, response] { close(response); });
  actions_.pack_start(*button, Gtk::PACK_SHRINK);
  button->show();
  return *button;
}

}  // namespace fw::ui
