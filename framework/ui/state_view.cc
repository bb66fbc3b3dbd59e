/*
 * Builds a centred column of an icon, two labels and a button, and shows a text part only while it
 * has text. The constructor assembles the column once, then runs the same three setters that
 * callers use later, so the rule for hiding lives in the setters alone. Clicks on the button are
 * passed on through signalAction_.
 */
#include "ui/state_view.h"

#include "ui/style_class.h"

namespace fw::ui {

StateView::StateView(const std::string& key, char32_t glyph, const Glib::ustring& title,
                     const Glib::ustring& message)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), icon_(glyph), action_({}, ActionButton::Kind::filled) {
  set_name(key);
  get_style_context()->add_class(style::stateView);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  icon_.get_style_context()->add_class(style::stateIcon);
  title_.set_name(key + "-title");
  title_.get_style_context()->add_class(style::stateTitle);
  message_.set_name(key + "-message");
  message_.get_style_context()->add_class(style::stateMessage);
  for (auto* label : {&title_, &message_}) {
    label->set_justify(Gtk::JUSTIFY_CENTER);
    label->set_line_wrap(true);
    label->set_max_width_chars(44);
  }
  action_.set_name(key + "-action");
  action_.set_halign(Gtk::ALIGN_CENTER);
  action_.signal_clicked().connect([this] { signalAction_.emit(); });
  pack_start(icon_, Gtk::PACK_SHRINK);
  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(message_, Gtk::PACK_SHRINK);
  pack_start(action_, Gtk::PACK_SHRINK);
  icon_.show();
  // A show_all() on a parent would otherwise reveal the parts whose text is empty. With this flag
  // only the setters decide, so it must be set on each part that can be empty.
  for (auto* part : std::initializer_list<Gtk::Widget*>{&title_, &message_, &action_}) part->set_no_show_all(true);
  setTitle(title);
  setMessage(message);
  setAction({});
}

void StateView::setTitle(const Glib::ustring& title) {
  title_.set_text(title);
  title_.set_visible(!title.empty());
}

void StateView::setMessage(const Glib::ustring& message) {
  message_.set_text(message);
  message_.set_visible(!message.empty());
}

void StateView::setAction(const Glib::ustring& label) {
  action_.setLabel(label);
  action_.set_visible(!label.empty());
}

}  // namespace fw::ui
