/*
 * Puts a title and subtitle beside a switch and reports the switch's state through signalToggled_.
 * The constructor and later callers set both texts through the same setters.
 */
#include "ui/switch_row.h"

#include "ui/style_class.h"

namespace fw::ui {

SwitchRow::SwitchRow(const std::string& key, const Glib::ustring& title, const Glib::ustring& subtitle)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 16) {
  set_name(key);
  get_style_context()->add_class(style::switchRow);
  title_.set_name(key + "-title");
  subtitle_.set_name(key + "-subtitle");
  title_.get_style_context()->add_class(style::listRowTitle);
  subtitle_.get_style_context()->add_class(style::listRowSubtitle);
  for (auto* label : {&title_, &subtitle_}) {
    label->set_xalign(0.0f);
    label->set_line_wrap(true);
  }
  texts_.set_valign(Gtk::ALIGN_CENTER);
  texts_.pack_start(title_, Gtk::PACK_SHRINK);
  texts_.pack_start(subtitle_, Gtk::PACK_SHRINK);
  switch_.set_name(key + "-switch");
  switch_.set_valign(Gtk::ALIGN_CENTER);
  // This follows the property, not the click, so a change made by setActive() is reported too.
  switch_.property_active().signal_changed().connect([this] { signalToggled_.emit(switch_.get_active()); });
  pack_start(texts_, Gtk::PACK_EXPAND_WIDGET);
  pack_end(switch_, Gtk::PACK_SHRINK);
  show_all_children();
  // From here on a show_all() on a parent leaves the subtitle alone, and setSubtitle() decides
  // whether it shows.
  subtitle_.set_no_show_all(true);
  setTitle(title);
  setSubtitle(subtitle);
}

void SwitchRow::setTitle(const Glib::ustring& title) {
  title_.set_text(title);
  // The title label is not tied to the switch, so a screen reader gets the name from here.
  switch_.get_accessible()->set_name(title);
}

void SwitchRow::setSubtitle(const Glib::ustring& subtitle) {
  subtitle_.set_text(subtitle);
  subtitle_.set_visible(!subtitle.empty());
}

}  // namespace fw::ui
