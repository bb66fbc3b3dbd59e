#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/overlay.h>

#include <any>
#include <functional>

#include "async/lifetime.h"

namespace fw::ui {

// A modal layer inside a window: a scrim over the whole window and a panel on it. It
// closes on Escape and on a click on the scrim (unless made undismissable), or when its
// content calls close(). Closing hides it at once and emits signalClosed with the value
// it was closed with (empty when dismissed); the WindowHost that showed it drops it
// afterwards, outside the handler that closed it.
class ModalLayer : public Gtk::Overlay {
 public:
  void close(std::any value = {});
  bool closed() const { return closed_; }
  void setDismissible(bool dismissible) { dismissible_ = dismissible; }
  // Closes without a value as Escape or a click on the scrim do: unless a guard is set
  // and answers false (it may then ask the user and call close() itself later).
  void dismiss();
  void setDismissGuard(std::function<bool()> guard) { dismissGuard_ = std::move(guard); }

  // Puts the keyboard focus on the panel's first focusable widget (or on the panel) as
  // soon as the panel is laid out: before that GTK cannot order its children for Tab.
  void focusPanel();
  Gtk::Widget& panel() { return panel_; }

  sigc::signal<void(const std::any&)>& signalClosed() { return signalClosed_; }

 protected:
  // `panelClass` styles the panel; the alignments place it on the scrim.
  ModalLayer(const char* panelClass, Gtk::Align halign, Gtk::Align valign);

  Gtk::Box& body() { return body_; }
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_focus(Gtk::DirectionType direction) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  bool onScrimPressed(GdkEventButton* event);
  void focusNow();

  Gtk::EventBox scrim_;
  Gtk::EventBox panel_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 0};
  bool dismissible_ = true;
  std::function<bool()> dismissGuard_;
  bool closed_ = false;
  bool focusPending_ = false;
  fw::Lifetime lifetime_;
  sigc::signal<void(const std::any&)> signalClosed_;
};

}  // namespace fw::ui
