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
  add(bar_);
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
  letClicksThrough(actionLabel.empty());
  onAction_ = std::move(action);
  showing_ = true;
  show();
  set_reveal_child(true);
  duration_ = duration;
  leave_ = fw::Timer::oneShot(duration, [this] { dismiss(); });
}

void SnackBarHost::showErrorMessage(const Glib::ustring& text, std::chrono::milliseconds duration) {
  showMessage(text, {}, {}, duration);
  setErrorLook(true);
}

void SnackBarHost::setErrorLook(bool error) {
  error_ = error;
  if (error)
    bar_.get_style_context()->add_class(style::snackBarError);
  else
    bar_.get_style_context()->remove_class(style::snackBarError);
}

void SnackBarHost::dismiss() {
  leave_.cancel();
  showing_ = false;
  onAction_ = nullptr;
  set_reveal_child(false);
}

void SnackBarHost::setBottomClearance(int pixels) { set_margin_bottom(std::max(0, pixels)); }

// A message without an action takes no clicks: the tab or the form's button that it floats
// over still gets them while it shows.
void SnackBarHost::letClicksThrough(bool through) {
  if (auto* overlay = dynamic_cast<Gtk::Overlay*>(get_parent())) overlay->set_overlay_pass_through(*this, through);
}

void SnackBarHost::runAction() {
  auto action = std::move(onAction_);
  dismiss();
  if (action) action();
}

}  // namespace fw::ui
