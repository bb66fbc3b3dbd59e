#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <string>

#include "ui/modal_layer.h"

namespace fw::ui {

class PanZoomImage;

// A dialog over the whole window on black, showing `image` for the user to zoom and pan
// (PanZoomImage); without an image (bytes that did not decode, a PDF) it shows
// `notPreviewable` instead. A close button, Escape and a click outside close it.
// Widget names: zoom-view, zoom-view-image, zoom-view-text, zoom-view-close.
class ZoomView : public ModalLayer {
 public:
  ZoomView(Glib::RefPtr<Gdk::Pixbuf> image, const Glib::ustring& notPreviewable, const Glib::ustring& closeTooltip);

  // None without an image.
  PanZoomImage* image() const { return image_; }

 private:
  PanZoomImage* image_ = nullptr;
  Gtk::Button close_;
};

}  // namespace fw::ui
