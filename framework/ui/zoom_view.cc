/*
 * Builds a modal layer that fills the window in black, with a close button at the top and below it
 * either the zoomable picture or a line of text. All the work is in the constructor: a null
 * picture selects the text and leaves image_ null, which is what image() then returns.
 */
#include "ui/zoom_view.h"

#include <gtkmm/cssprovider.h>

#include "ui/pan_zoom_image.h"

namespace fw::ui {

namespace {

// A provider added to one style context styles that widget alone, not its children, so the "*" in
// the css reaches no further than `widget`.
void paint(Gtk::Widget& widget, const std::string& css) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(css);
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

ZoomView::ZoomView(Glib::RefPtr<Gdk::Pixbuf> picture, const Glib::ustring& notPreviewable, const Glib::ustring& closeTooltip)
    : ModalLayer("zoom-view", Gtk::ALIGN_FILL, Gtk::ALIGN_FILL) {
  set_name("zoom-view");
  paint(body(), "* { background-color: #000000; }");
  close_.set_name("zoom-view-close");
  close_.set_image_from_icon_name("window-close-symbolic");
  close_.set_tooltip_text(closeTooltip);
  close_.set_relief(Gtk::RELIEF_NONE);
  close_.set_halign(Gtk::ALIGN_END);
  close_.set_margin_top(8);
  close_.set_margin_end(8);
  paint(close_, "* { color: #FFFFFF; }");
  close_.signal_clicked().connect([this] { close(); });
  body().pack_start(close_, Gtk::PACK_SHRINK);
  if (picture) {
    image_ = Gtk::make_managed<PanZoomImage>(picture, "zoom-view-image");
    body().pack_start(*image_, Gtk::PACK_EXPAND_WIDGET);
  } else {
    auto& text = *Gtk::make_managed<Gtk::Label>(notPreviewable);
    text.set_name("zoom-view-text");
    text.set_vexpand(true);
    paint(text, "* { color: #FFFFFF; font-size: 16px; }");
    body().pack_start(text, Gtk::PACK_EXPAND_WIDGET);
  }
  body().set_hexpand(true);
  body().set_vexpand(true);
  show_all_children();
}

}  // namespace fw::ui
