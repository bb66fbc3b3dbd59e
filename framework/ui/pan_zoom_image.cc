/*
 * Draws a pixbuf centred in the widget, scaled by the fit times zoom_ and shifted by offsetX_ and
 * offsetY_. Wheel, keys, pinch, drag and double click all end in zoomAt, moveBy or fit, which
 * change those three values and queue a redraw; on_draw only reads them. Offsets are widget pixels
 * from the centre, and at zoom 1 they are zero.
 */
#include "ui/pan_zoom_image.h"

#include <gdk/gdkkeysyms.h>
#include <gdkmm/general.h>

#include <algorithm>
#include <cmath>

namespace fw::ui {

PanZoomImage::PanZoomImage(Glib::RefPtr<Gdk::Pixbuf> image, const std::string& name) : image_(std::move(image)) {
  set_name(name);
  set_hexpand(true);
  set_vexpand(true);
  set_can_focus(true);
  add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK |
             Gdk::POINTER_MOTION_MASK | Gdk::TOUCH_MASK | Gdk::KEY_PRESS_MASK);
  drag_ = Gtk::GestureDrag::create(*this);
  drag_->signal_drag_begin().connect([this](double, double) {
    dragX_ = 0;
    dragY_ = 0;
  });
  // The gesture reports the distance from where the drag began, so the part already applied is
  // taken off to get this step's movement.
  drag_->signal_drag_update().connect([this](double x, double y) {
    moveBy(x - dragX_, y - dragY_);
    dragX_ = x;
    dragY_ = y;
  });
  pinch_ = Gtk::GestureZoom::create(*this);
  pinch_->signal_begin().connect([this](GdkEventSequence*) { pinchStart_ = zoom_; });
  pinch_->signal_scale_changed().connect([this](double scale) {
    // The scale is relative to the start of the pinch while zoomAt multiplies the current zoom.
    // Started at 2, now at 2.5, a scale of 1.5 gives the factor 1.2 and so a zoom of 3.
    zoomAt(pinchStart_ * scale / zoom_, get_allocated_width() / 2.0, get_allocated_height() / 2.0);
  });
}

// The smaller ratio makes the whole image fit: 800x400 in a 400x300 widget gives min(0.5, 0.75) =
// 0.5. An absent or empty image yields 1, which avoids dividing by zero.
double PanZoomImage::fitScale() const {
  if (!image_ || image_->get_width() == 0 || image_->get_height() == 0) return 1.0;
  const double sx = static_cast<double>(std::max(1, get_allocated_width())) / image_->get_width();
  const double sy = static_cast<double>(std::max(1, get_allocated_height())) / image_->get_height();
  return std::min(sx, sy);
}

void PanZoomImage::zoomAt(double factor, double x, double y) {
  const double next = std::clamp(zoom_ * factor, 1.0, kMaxZoom);
  // The ratio really applied, after clamping: from zoom 7 a factor of 1.25 stops at 8, so the
  // offsets must scale by 8/7 to keep the point in place.
  const double applied = next / zoom_;
  // The point under (x, y), measured from the centre, stays where it is.
  const double cx = x - get_allocated_width() / 2.0;
  const double cy = y - get_allocated_height() / 2.0;
  // With no offset, doubling about a point 100 pixels right of the centre gives 100 - 100 * 2 =
  // -100.
  offsetX_ = cx - (cx - offsetX_) * applied;
  offsetY_ = cy - (cy - offsetY_) * applied;
  zoom_ = next;
  // The exact comparison works because clamp returns its bound 1.0 itself.
  if (zoom_ == 1.0) offsetX_ = offsetY_ = 0;
  queue_draw();
}

void PanZoomImage::moveBy(double dx, double dy) {
  if (zoom_ == 1.0) return;
  offsetX_ += dx;
  offsetY_ += dy;
  queue_draw();
}

void PanZoomImage::fit() {
  zoom_ = 1.0;
  offsetX_ = offsetY_ = 0;
  queue_draw();
}

bool PanZoomImage::on_scroll_event(GdkEventScroll* event) {
  double factor = 1.0;
  if (event->direction == GDK_SCROLL_UP) factor = 1.25;
  if (event->direction == GDK_SCROLL_DOWN) factor = 0.8;
  if (event->direction == GDK_SCROLL_SMOOTH) factor = event->delta_y < 0 ? 1.1 : (event->delta_y > 0 ? 0.9 : 1.0);
  if (factor != 1.0) zoomAt(factor, event->x, event->y);
  // Handled even when the zoom stays put, so a scrolling container around the widget doesn't move
  // as well.
  return true;
}

// Remembers the pointer for on_key_press_event. Both coordinates start at -1, so keys zoom about
// the centre until the pointer has moved here.
bool PanZoomImage::on_motion_notify_event(GdkEventMotion* event) {
  pointerX_ = event->x;
  pointerY_ = event->y;
  return Gtk::DrawingArea::on_motion_notify_event(event);
}

bool PanZoomImage::on_key_press_event(GdkEventKey* event) {
  // About the pointer while it is over the image, else about the centre.
  const bool over = pointerX_ >= 0 && pointerX_ <= get_allocated_width() && pointerY_ >= 0 &&
                    pointerY_ <= get_allocated_height();
  const double x = over ? pointerX_ : get_allocated_width() / 2.0;
  const double y = over ? pointerY_ : get_allocated_height() / 2.0;
  switch (event->keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      zoomAt(1.25, x, y);
      return true;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      zoomAt(0.8, x, y);
      return true;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      fit();
      return true;
    default:
      return Gtk::DrawingArea::on_key_press_event(event);
  }
}

bool PanZoomImage::on_button_press_event(GdkEventButton* event) {
  // Key events go to the focused widget, so a click is what brings the zoom keys here.
  grab_focus();
  if (event->type == GDK_2BUTTON_PRESS) {
    fit();
    return true;
  }
  return Gtk::DrawingArea::on_button_press_event(event);
}

bool PanZoomImage::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!image_) return false;
  const double scale = fitScale() * zoom_;
  if (cornerRadius_ > 0) {
    // The part of the image on screen, with rounded corners.
    const double width = get_allocated_width();
    const double height = get_allocated_height();
    const double cx = width / 2.0 + offsetX_;
    const double cy = height / 2.0 + offsetY_;
    const double left = std::max(0.0, cx - image_->get_width() * scale / 2.0);
    const double top = std::max(0.0, cy - image_->get_height() * scale / 2.0);
    const double right = std::min(width, cx + image_->get_width() * scale / 2.0);
    const double bottom = std::min(height, cy + image_->get_height() * scale / 2.0);
    // The radius is capped at half the visible part's shorter side, so opposite arcs can't
    // overlap.
    const double r = std::min({cornerRadius_, (right - left) / 2.0, (bottom - top) / 2.0});
    if (right <= left || bottom <= top) return true;
    cr->begin_new_sub_path();
    cr->arc(right - r, top + r, r, -M_PI / 2, 0);
    cr->arc(right - r, bottom - r, r, 0, M_PI / 2);
    cr->arc(left + r, bottom - r, r, M_PI / 2, M_PI);
    cr->arc(left + r, top + r, r, M_PI, 3 * M_PI / 2);
    cr->close_path();
    // Clipped before the translate and scale below, so the radius stays in widget pixels at every
    // zoom.
    cr->clip();
  }
  cr->translate(get_allocated_width() / 2.0 + offsetX_, get_allocated_height() / 2.0 + offsetY_);
  cr->scale(scale, scale);
  // The origin is now the image's centre, hence the shift by half its unscaled size.
  Gdk::Cairo::set_source_pixbuf(cr, image_, -image_->get_width() / 2.0, -image_->get_height() / 2.0);
  cr->paint();
  return true;
}

}  // namespace fw::ui
