#pragma once

#include <gtkmm/eventbox.h>

#include <functional>

namespace app::office {

// The keys of an office screen, for everything under it: Ctrl+F moves the focus to the
// search field, Ctrl+N runs on-new, F5 and Ctrl+R on-refresh, Esc on-close, Alt+Up
// on-previous and Alt+Down on-next; each only when its action is given. Ctrl means the
// Control key without Shift, Alt or Meta, Alt the Alt key without Control, Shift or Meta;
// F5 and Esc take no modifier. A held key repeats its action; the arrows are the keyboard's
// own, in either writing direction. The scope takes the focus when it is shown, so that
// the keys work at once. Widget name: office-shortcuts.
class OfficeShortcuts : public Gtk::EventBox {
 public:
  struct Actions {
    std::function<void()> onNew;
    std::function<void()> onRefresh;
    std::function<void()> onClose;
    std::function<void()> onPrevious;
    std::function<void()> onNext;
  };

  // `child` is a managed widget (or outlives the scope); `search` the field Ctrl+F
  // focuses, none for a screen without one.
  OfficeShortcuts(Gtk::Widget& child, Gtk::Widget* search, Actions actions);

  // Runs the action the key stands for; false when it stands for none here.
  bool press(guint keyval, Gdk::ModifierType state);

 protected:
  bool on_key_press_event(GdkEventKey* event) override;
  void on_map() override;

 private:
  Gtk::Widget* search_;
  Actions actions_;
};

}  // namespace app::office
