/*
 * Keeps an optional trailing widget at the end of the title's line or under it. The constructor
 * places it for the current width, and the width watch calls layOut() again when the window's
 * width changes.
 */
#include "components/office/section_title.h"

#include "components/fixed_style.h"

namespace app::office {

SectionTitle::SectionTitle(const std::string& text, Gtk::Widget* trailing)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), text_(text), trailing_(trailing), width_(*this, [this](int width) {
        layOut(width);
      }) {
  set_name("section-title");
  set_margin_top(20);
  set_margin_bottom(8);
  text_.set_name("section-title-text");
  text_.set_xalign(0);
  text_.set_line_wrap(true);
  applyFixedStyle(text_, "label { font-size: 16px; font-weight: 800; }");
  line_.pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(line_, Gtk::PACK_SHRINK);
  line_.show_all();
  layOut(width_.width());
}

void SectionTitle::layOut(int width) {
  if (!trailing_) return;
  const int below = isOfficeCompactWidth(width) ? 1 : 0;
  // below_ starts at -1, so the first call places the widget. Later only a crossing of 600 moves
  // it: 610 to 590 does, 590 to 500 does not.
  if (below == below_) return;
  below_ = below;
  if (trailing_->get_parent()) trailing_->get_parent()->remove(*trailing_);
  trailing_->set_halign(Gtk::ALIGN_END);
  trailing_->set_valign(Gtk::ALIGN_CENTER);
  if (below)
    pack_start(*trailing_, Gtk::PACK_SHRINK);
  else
    line_.pack_end(*trailing_, Gtk::PACK_SHRINK);
  trailing_->show_all();
}

}  // namespace app::office
