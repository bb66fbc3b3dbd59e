#include "ui/modal_layer.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/window.h>

#include "async/main_loop.h"
#include "ui/style_class.h"

namespace fw::ui {

ModalLayer::ModalLayer(const char* panelClass, Gtk::Align halign, Gtk::Align valign) {
  scrim_.get_style_context()->add_class(style::scrim);
  scrim_.set_hexpand(true);
  scrim_.set_vexpand(true);
  scrim_.signal_button_press_event().connect([this](GdkEventButton* event) { return onScrimPressed(event); });
  add(scrim_);
  // The box carries the panel's look: an event box draws no padding, border or minimum size.
  body_.get_style_context()->add_class(panelClass);
  panel_.set_halign(halign);
  panel_.set_valign(valign);
  // Clicks on the panel's empty parts stop here rather than reaching the scrim.
  panel_.signal_button_press_event().connect([](GdkEventButton*) { return true; });
  panel_.add(body_);
  add_overlay(panel_);
  show_all_children();
}

void ModalLayer::close(std::any value) {
  if (closed_) return;
  closed_ = true;
  hide();
  signalClosed_.emit(value);
}

void ModalLayer::dismiss() {
  if (closed_) return;
  if (dismissGuard_ && !dismissGuard_()) return;
  close();
}

void ModalLayer::focusPanel() {
  if (body_.get_allocated_width() > 1) focusNow();
  else focusPending_ = true;
}

void ModalLayer::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Overlay::on_size_allocate(allocation);
  if (!focusPending_) return;
  focusPending_ = false;
  // Not from inside the layout pass itself.
  fw::postToMain([token = lifetime_.token(), this] {
    if (token && !closed_) focusNow();
  });
}

void ModalLayer::focusNow() {
  if (body_.child_focus(Gtk::DIR_TAB_FORWARD)) return;
  panel_.set_can_focus(true);  // nothing inside takes focus: Escape must still reach us
  panel_.grab_focus();
}

bool ModalLayer::on_key_press_event(GdkEventKey* event) {
  if (event->keyval == GDK_KEY_Escape && dismissible_) {
    dismiss();
    return true;
  }
  return Gtk::Overlay::on_key_press_event(event);
}

bool ModalLayer::on_focus(Gtk::DirectionType direction) {
  // Tab cycles inside the panel: past its last widget it comes back to the first, so the
  // keyboard never wanders to the page under the scrim.
  if (body_.child_focus(direction)) return true;
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) window->unset_focus();
  if (body_.child_focus(direction)) return true;
  if (!panel_.get_can_focus()) return false;
  panel_.grab_focus();
  return true;
}

bool ModalLayer::onScrimPressed(GdkEventButton* event) {
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY && dismissible_) dismiss();
  return true;
}

}  // namespace fw::ui
