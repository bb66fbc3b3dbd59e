/*
 * Builds a counter tile once, with fixed styling and no text, and leaves value, label and tap
 * action to update, which may run again on the same widgets.
 */
#include "features/home/kpi.h"

#include "components/fixed_style.h"

namespace app {

Kpi::Kpi(const std::string& key) {
  set_name(key);
  set_relief(Gtk::RELIEF_NONE);
  set_hexpand(true);
  value_.set_name(key + "-value");
  value_.set_halign(Gtk::ALIGN_START);
  value_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(value_, "* { font-family: monospace; font-size: 24pt; font-weight: 800; }");
  label_.set_name(key + "-label");
  label_.set_halign(Gtk::ALIGN_START);
  label_.set_line_wrap(true);
  // GTK applies the line limit only to a label that both wraps and ellipsizes, so the calls around
  // this one are needed.
  label_.set_lines(2);
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  label_.get_style_context()->add_class("dim-label");
  column_.pack_start(value_, Gtk::PACK_SHRINK);
  column_.pack_start(label_, Gtk::PACK_SHRINK);
  column_.set_margin_top(12);
  column_.set_margin_bottom(12);
  column_.set_margin_start(12);
  column_.set_margin_end(12);
  add(column_);
  get_style_context()->add_class("card");
  show_all_children();
}

void Kpi::update(const std::string& value, const Glib::ustring& label, std::function<void()> tap) {
  value_.set_text(value);
  label_.set_text(label);
  tap_ = std::move(tap);
  // Must follow the assignment of tap_, which reacts() reads; a tile without an action drops out
  // of keyboard focus.
  set_can_focus(reacts());
}

void Kpi::on_clicked() {
  if (tap_) tap_();
}

}  // namespace app
