/*
 * An outer vertical box holds the row bar_ and, below it, what setBottom adds. Within the row the
 * title part stretches between the back button and the actions. The back button and the row have
 * their own visibility, apart from the bar's, and the back glyph is chosen again at each change of
 * text direction.
 */
#include "ui/app_bar.h"

#include "ui/lucide.h"
#include "ui/style_class.h"

namespace fw::ui {

AppBar::AppBar(const std::string& key, const Glib::ustring& title, const Glib::ustring& backTooltip)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), back_(lucide::arrowLeft, backTooltip), title_(title) {
  set_name(key);
  get_style_context()->add_class(style::appBar);
  bar_.get_style_context()->add_class(style::appBarRow);
  bar_.set_name(key + "-row");
  back_.set_name(key + "-back");
  back_.set_valign(Gtk::ALIGN_CENTER);
  back_.signal_clicked().connect([this] { signalBack_.emit(); });
  title_.set_name(key + "-title");
  title_.get_style_context()->add_class(style::appBarTitle);
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  title_.set_xalign(0.0f);  // 0 is the start edge: GTK mirrors it in right-to-left layouts
  titleRow_.set_hexpand(true);
  titleRow_.set_valign(Gtk::ALIGN_CENTER);
  // The title takes the free width and is the part that shrinks, with an ellipsis, when the row
  // gets tight.
  titleRow_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  actions_.set_valign(Gtk::ALIGN_CENTER);
  bar_.pack_start(back_, Gtk::PACK_SHRINK);
  bar_.pack_start(titleRow_, Gtk::PACK_EXPAND_WIDGET);
  bar_.pack_end(actions_, Gtk::PACK_SHRINK);
  pack_start(bar_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Must follow show_all_children(), which would show the button again.
  back_.hide();
  // on_direction_changed reports only later changes, so the first glyph is set here.
  pointBackToStart();
}

void AppBar::showBack(bool shown) {
  // Visibility alone would not last: a show_all() on a parent would reveal the button unless
  // no_show_all is set with it.
  back_.set_no_show_all(!shown);
  back_.set_visible(shown);
}

void AppBar::showRow(bool shown) {
  bar_.set_no_show_all(!shown);
  bar_.set_visible(shown);
}

void AppBar::addAction(Gtk::Widget& widget) {
  actions_.pack_start(widget, Gtk::PACK_SHRINK);
  widget.show();
}

void AppBar::setTitleLeading(Gtk::Widget& widget) {
  titleRow_.pack_start(widget, Gtk::PACK_SHRINK);
  // pack_start puts the widget after the title, so it is moved to the front of the row.
  titleRow_.reorder_child(widget, 0);
  widget.set_valign(Gtk::ALIGN_CENTER);
  widget.show();
}

void AppBar::setBottom(Gtk::Widget& widget) {
  // Joins the outer box and not bar_, so showRow(false) leaves it visible.
  pack_start(widget, Gtk::PACK_SHRINK);
  widget.show();
}

void AppBar::on_direction_changed(Gtk::TextDirection previous) {
  Gtk::Box::on_direction_changed(previous);
  pointBackToStart();
}

void AppBar::pointBackToStart() {
  back_.setGlyph(get_direction() == Gtk::TEXT_DIR_RTL ? lucide::arrowRight : lucide::arrowLeft);
}

}  // namespace fw::ui
