/*
 * Shows one message at a time in a revealer that slides up from the bottom. showMessage fills the
 * label and button, reveals the bar and starts the timer; the timer, the button and outside
 * callers all end in dismiss. The remaining methods steer mouse input, so that the widget floating
 * over a page doesn't block it, and depend on the windows that exist once the widget is realized.
 */
#include "ui/snack_bar_host.h"

#include <gtkmm/overlay.h>

#include <algorithm>

#include "ui/style_class.h"

namespace fw::ui {

SnackBarHost::SnackBarHost() : action_({}, ActionButton::Kind::text) {
  set_name(style::snackBar);
  set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_UP);
  set_transition_duration(200);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_END);
  bar_.get_style_context()->add_class(style::snackBar);
  text_.set_name(style::snackBarText);
  text_.get_style_context()->add_class(style::snackBarText);
  text_.set_xalign(0.0f);
  text_.set_line_wrap(true);
  text_.set_max_width_chars(60);
  action_.set_name(style::snackBarAction);
  action_.get_style_context()->add_class(style::snackBarAction);
  action_.set_valign(Gtk::ALIGN_CENTER);
  action_.signal_clicked().connect([this] { runAction(); });
  bar_.pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  bar_.pack_end(action_, Gtk::PACK_SHRINK);
  clicks_.set_visible_window(false);
  clicks_.add(bar_);
  add(clicks_);
  signal_realize().connect([this] { passClicksAround(); });
  clicks_.signal_size_allocate().connect([this](Gtk::Allocation&) { shapeClicks(); });
  // Pass-through is a setting the overlay keeps for its child, so it can only be made once there
  // is a parent.
  signal_parent_changed().connect([this](Gtk::Widget*) {
    if (auto* overlay = dynamic_cast<Gtk::Overlay*>(get_parent())) overlay->set_overlay_pass_through(*this, true);
  });
  clicks_.show();
  bar_.show();
  text_.show();
  set_reveal_child(false);
}

void SnackBarHost::showMessage(const Glib::ustring& text, const Glib::ustring& actionLabel,
                               std::function<void()> action, std::chrono::milliseconds duration) {
  setErrorLook(false);
  text_.set_text(text);
  action_.setLabel(actionLabel);
  action_.set_visible(!actionLabel.empty());
  // The click area depends on whether the button is visible, so it is set again here, after that
  // change, without waiting for a new size.
  shapeClicks();
  onAction_ = std::move(action);
  showing_ = true;
  show();
  set_reveal_child(true);
  duration_ = duration;
  leave_ = fw::Timer::oneShot(duration, [this] { dismiss(); });
}

void SnackBarHost::showErrorMessage(const Glib::ustring& text, std::chrono::milliseconds duration) {
  showMessage(text, {}, {}, duration);
  // Must follow showMessage, which resets the look to the usual one.
  setErrorLook(true);
}

void SnackBarHost::setErrorLook(bool error) {
  error_ = error;
  if (error)
    bar_.get_style_context()->add_class(style::snackBarError);
  else
    bar_.get_style_context()->remove_class(style::snackBarError);
}

// showing_ turns false at once, while the bar is still sliding out. Dropping onAction_ also frees
// whatever it captured.
void SnackBarHost::dismiss() {
  leave_.cancel();
  showing_ = false;
  onAction_ = nullptr;
  set_reveal_child(false);
}

void SnackBarHost::setBottomClearance(int pixels) { set_margin_bottom(std::max(0, pixels)); }

// The revealer's own windows span the whole message with its margin; they let every click
// through, so that only the box's window below (and the action's button) can take one.
void SnackBarHost::passClicksAround() {
  Glib::RefPtr<Gdk::Window> own = get_window();
  if (!own) return;
  own->set_pass_through(true);
  for (const Glib::RefPtr<Gdk::Window>& child : own->get_children()) {
    gpointer owner = nullptr;
    // GDK keeps the owning widget as a window's user data; windows of other widgets are left as
    // they are.
    gdk_window_get_user_data(child->gobj(), &owner);
    if (owner == gobj()) child->set_pass_through(true);
  }
}

// The box's window covers the drawn box, inside the bar's margin, when the message has an
// action; nothing otherwise.
void SnackBarHost::shapeClicks() {
  Glib::RefPtr<Gdk::Window> window = clicks_.get_window();
  // Before realization there is no window to shape; the size-allocate handler calls again later.
  if (!window || !clicks_.get_realized()) return;
  const Gtk::Border margin = bar_.get_style_context()->get_margin(bar_.get_state_flags());
  const Gtk::Allocation area = clicks_.get_allocation();
  // With an area of 300x60 and margins of 10 on each side, the box starts at (10, 10) and measures
  // 280x40. The max keeps a bar smaller than its margins from giving a negative size.
  cairo_rectangle_int_t box{margin.get_left(), margin.get_top(),
                            std::max(0, area.get_width() - margin.get_left() - margin.get_right()),
                            std::max(0, area.get_height() - margin.get_top() - margin.get_bottom())};
  if (!action_.get_visible()) box.width = box.height = 0;
  cairo_region_t* region = cairo_region_create_rectangle(&box);
  gdk_window_input_shape_combine_region(window->gobj(), region, 0, 0);
  cairo_region_destroy(region);
}

void SnackBarHost::runAction() {
  // Moved out first because dismiss clears onAction_. Running it last lets the action show a new
  // message that this dismissal won't take away.
  auto action = std::move(onAction_);
  dismiss();
  if (action) action();
}

}  // namespace fw::ui
