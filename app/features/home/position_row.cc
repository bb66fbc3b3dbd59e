/*
 * Lays out an icon beside two stacked text lines and fills them through update, which the
 * constructor also calls, so first and later texts are formed alike by lineOf.
 */
#include "features/home/position_row.h"

#include <ui/lucide.h>

namespace app {

PositionRow::PositionRow(const std::string& key, const Glib::ustring& title, const std::string& text,
                         const std::optional<std::string>& time)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10), icon_(fw::ui::lucide::radio) {
  set_name(key);
  title_.set_name(key + "-title");
  text_.set_name(key + "-text");
  for (Gtk::Label* label : {&title_, &text_}) {
    label->set_halign(Gtk::ALIGN_START);
    // Alignment within the label's own area, which matters once the text wraps or the label is
    // wider than its text.
    label->set_xalign(0);
    label->set_line_wrap(true);
  }
  title_.get_style_context()->add_class("title-small");
  text_.get_style_context()->add_class("dim-label");
  icon_.set_valign(Gtk::ALIGN_START);
  lines_.pack_start(title_, Gtk::PACK_SHRINK);
  lines_.pack_start(text_, Gtk::PACK_SHRINK);
  pack_start(icon_, Gtk::PACK_SHRINK);
  pack_start(lines_, Gtk::PACK_EXPAND_WIDGET);
  update(title, text, time);
  show_all_children();
}

void PositionRow::update(const Glib::ustring& title, const std::string& text, const std::optional<std::string>& time) {
  title_.set_text(title);
  text_.set_text(lineOf(text, time));
}

std::string PositionRow::lineOf(const std::string& text, const std::optional<std::string>& time) {
  // "Depot" with time "14:05" gives "Depot · 14:05"; without a time it stays "Depot". A time that
  // is present but empty still adds the separator.
  return time ? text + " · " + *time : text;
}

}  // namespace app
