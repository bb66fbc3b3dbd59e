/*
 * Nests a vertical box of labels between two side boxes in one horizontal box. The side boxes stay
 * hidden until setLeading or setTrailing fills them, and a hidden box takes neither width nor the
 * spacing around it.
 */
#include "ui/list_row.h"

#include "ui/style_class.h"

namespace fw::ui {

ListRow::ListRow(const std::string& key, const Glib::ustring& title, const Glib::ustring& subtitle) : title_(title) {
  set_name(key);
  get_style_context()->add_class(style::listRow);
  title_.set_name(key + "-title");
  title_.get_style_context()->add_class(style::listRowTitle);
  subtitle_.set_name(key + "-subtitle");
  subtitle_.get_style_context()->add_class(style::listRowSubtitle);
  for (auto* label : {&title_, &subtitle_}) {
    label->set_xalign(0.0f);  // the start edge in either direction
    label->set_ellipsize(Pango::ELLIPSIZE_END);
  }
  texts_.set_valign(Gtk::ALIGN_CENTER);
  texts_.pack_start(title_, Gtk::PACK_SHRINK);
  texts_.pack_start(subtitle_, Gtk::PACK_SHRINK);
  leading_.set_valign(Gtk::ALIGN_CENTER);
  trailing_.set_valign(Gtk::ALIGN_CENTER);
  row_.pack_start(leading_, Gtk::PACK_SHRINK);
  row_.pack_start(texts_, Gtk::PACK_EXPAND_WIDGET);
  row_.pack_start(trailing_, Gtk::PACK_SHRINK);
  add(row_);
  row_.show();
  texts_.show();
  title_.show();
  // Goes last because it alone decides whether the subtitle label is shown.
  setSubtitle(subtitle);
}

void ListRow::setSubtitle(const Glib::ustring& subtitle) {
  subtitle_.set_text(subtitle);
  // An empty subtitle hides its label, so the title is centred vertically on its own.
  subtitle_.set_visible(!subtitle.empty());
}

void ListRow::setLeading(Gtk::Widget& widget) {
  // Emptying the box first keeps it to one widget, so a second call replaces instead of appending.
  for (auto* old : leading_.get_children()) leading_.remove(*old);
  leading_.pack_start(widget, Gtk::PACK_SHRINK);
  widget.show();
  leading_.show();
}

void ListRow::setTrailing(Gtk::Widget& widget) {
  for (auto* old : trailing_.get_children()) trailing_.remove(*old);
  trailing_.pack_start(widget, Gtk::PACK_SHRINK);
  widget.show();
  trailing_.show();
}

}  // namespace fw::ui
