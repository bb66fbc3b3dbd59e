#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/gesturezoom.h>

#include <string>

namespace fw::ui {

// An image drawn with cairo that the user zooms (wheel, pinch, the keys "+", "-" and
// "0") about the pointer, pans by dragging, and fits again with a double click; fitted
// at first, zoomed between 1 and 8 times the fit. Widget name: `name`.
class PanZoomImage : public Gtk::DrawingArea {
 public:
  static constexpr double kMaxZoom = 8.0;

  PanZoomImage(Glib::RefPtr<Gdk::Pixbuf> image, const std::string& name);

  double zoom() const { return zoom_; }
  double offsetX() const { return offsetX_; }
  double offsetY() const { return offsetY_; }
  // Zooms by `factor` about the point (x, y) of the widget, kept between 1 and 8.
  void zoomAt(double factor, double x, double y);
  void moveBy(double dx, double dy);
  // Back to the whole image.
  void fit();
  // Rounds the corners of the image as drawn; 0 (the default) leaves them square.
  void setCornerRadius(double radius) {
    cornerRadius_ = radius;
    queue_draw();
  }

 private:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_scroll_event(GdkEventScroll* event) override;
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  double fitScale() const;

  Glib::RefPtr<Gdk::Pixbuf> image_;
  double zoom_ = 1.0;
  double offsetX_ = 0;
  double offsetY_ = 0;
  double dragX_ = 0;
  double dragY_ = 0;
  double pointerX_ = -1;
  double pointerY_ = -1;
  double pinchStart_ = 1.0;
  double cornerRadius_ = 0;
  Glib::RefPtr<Gtk::GestureDrag> drag_;
  Glib::RefPtr<Gtk::GestureZoom> pinch_;
};

}  // namespace fw::ui
