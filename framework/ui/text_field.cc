/*
 * Wraps an entry with a label above and a footer for the error and the counter. Each change of the
 * text runs onChanged(), which refreshes the counter before it emits signalChanged_, so listeners
 * read a current count. setError() and updateCounter() each set their own label's visibility and
 * then work out the footer's from both.
 */
#include "ui/text_field.h"

#include <glib.h>

#include "ui/style_class.h"

namespace fw::ui {

TextField::TextField(const std::string& key, const Glib::ustring& label)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), label_(label) {
  set_name(key);
  get_style_context()->add_class(style::textField);
  label_.set_name(key + "-label");
  label_.get_style_context()->add_class(style::fieldLabel);
  label_.set_xalign(0.0f);
  label_.set_mnemonic_widget(entry_);  // the label names the input for screen readers
  entry_.set_name(key + "-entry");
  entry_.set_activates_default(true);
  error_.set_name(key + "-error");
  error_.get_style_context()->add_class(style::fieldError);
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  error_.set_hexpand(true);
  counter_.set_name(key + "-counter");
  counter_.get_style_context()->add_class(style::fieldCounter);
  counter_.set_halign(Gtk::ALIGN_END);
  counter_.set_valign(Gtk::ALIGN_START);
  footer_.pack_start(error_, Gtk::PACK_EXPAND_WIDGET);
  footer_.pack_end(counter_, Gtk::PACK_SHRINK);
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(entry_, Gtk::PACK_SHRINK);
  pack_start(footer_, Gtk::PACK_SHRINK);
  label_.show();
  entry_.show();
  entry_.signal_changed().connect([this] { onChanged(); });
  footer_.set_no_show_all(true);
  error_.set_no_show_all(true);
  counter_.set_no_show_all(true);
}

void TextField::setMaxLength(int limit) {
  // GtkEntry takes 0 as no limit, so a negative limit ends up as none. Setting a limit turns the
  // counter on, but removing it does not turn it off: "5/20" becomes "5".
  maxLength_ = limit > 0 ? limit : 0;
  entry_.set_max_length(maxLength_);
  if (maxLength_ > 0) counterShown_ = true;
  updateCounter();
}

void TextField::showCounter(bool shown) {
  counterShown_ = shown;
  updateCounter();
}

// Counts code points, the unit of the entry's own limit: "é" stored as one code point is 1 here,
// though it takes two bytes.
int TextField::length() const { return static_cast<int>(g_utf8_strlen(entry_.get_text().c_str(), -1)); }

void TextField::setError(const Glib::ustring& error) {
  error_.set_text(error);
  error_.set_visible(!error.empty());
  auto context = entry_.get_style_context();
  if (error.empty()) context->remove_class(style::invalid);
  else context->add_class(style::invalid);
  // get_visible() reads a label's own flag, not its parent's, so this works while the footer is
  // hidden. Hiding an empty footer also drops the box spacing above it.
  footer_.set_visible(error_.get_visible() || counter_.get_visible());
}

void TextField::onChanged() {
  updateCounter();
  signalChanged_.emit();
}

void TextField::updateCounter() {
  std::string text = std::to_string(length());
  if (maxLength_ > 0) text += "/" + std::to_string(maxLength_);
  counter_.set_text(text);
  counter_.set_visible(counterShown_);
  footer_.set_visible(error_.get_visible() || counter_.get_visible());
}

}  // namespace fw::ui
