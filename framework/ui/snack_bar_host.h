#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>

#include <chrono>
#include <functional>

#include "async/timer.h"
#include "ui/action_button.h"

namespace fw::ui {

// The one place per window where short outcome messages appear, floating at the bottom
// above the page. A message rises in, stays for its duration and leaves; a new message
// replaces the one on screen. An optional action button runs its action and dismisses
// the message. Only the drawn box of a message with an action takes clicks: around it (its
// margin), and everywhere for a message without one, they reach what it floats over.
// Widget names: snack-bar, snack-bar-text, snack-bar-action.
class SnackBarHost : public Gtk::Revealer {
 public:
  static constexpr std::chrono::milliseconds defaultDuration{4000};

  SnackBarHost();

  void showMessage(const Glib::ustring& text, const Glib::ustring& actionLabel = {}, std::function<void()> action = {},
                   std::chrono::milliseconds duration = defaultDuration);
  // The same message on the error colour; the next showMessage goes back to the usual one.
  void showErrorMessage(const Glib::ustring& text, std::chrono::milliseconds duration = defaultDuration);
  void dismiss();
  bool showingError() const { return error_; }
  // Keeps the messages `pixels` above the window's bottom edge, clear of a bar that stays
  // there (a window's tabs), so that they cover none of its entries.
  void setBottomClearance(int pixels);

  bool showing() const { return showing_; }
  Glib::ustring text() const { return text_.get_text(); }
  // How long the message on show stays.
  std::chrono::milliseconds duration() const { return duration_; }
  ActionButton& actionButton() { return action_; }

 private:
  void runAction();
  void setErrorLook(bool error);
  void passClicksAround();
  void shapeClicks();

  // Takes the clicks on the drawn box of a message with an action, and no others.
  Gtk::EventBox clicks_;
  Gtk::Box bar_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label text_;
  ActionButton action_;
  std::function<void()> onAction_;
  fw::Timer leave_;
  bool showing_ = false;
  std::chrono::milliseconds duration_ = defaultDuration;
  bool error_ = false;
};

}  // namespace fw::ui
