/*
 * Wraps a screen in an event box that receives the key presses which the focused widget inside it
 * left unhandled. on_key_press_event() passes them to press(), which picks the action from the
 * modifiers first and the key second; a false result lets the press travel on to the parents.
 */
#include "components/office/office_shortcuts.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/window.h>

namespace app::office {

namespace {

// Caps Lock and Num Lock are left out, so Ctrl+F still matches while either is on.
constexpr guint kModifiers = GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_META_MASK | GDK_SUPER_MASK;

bool run(const std::function<void()>& action) {
  // An action that wasn't given leaves the key unhandled instead of swallowing it.
  if (!action) return false;
  action();
  return true;
}

}  // namespace

OfficeShortcuts::OfficeShortcuts(Gtk::Widget& child, Gtk::Widget* search, Actions actions)
    : search_(search), actions_(std::move(actions)) {
  set_name("office-shortcuts");
  set_visible_window(false);
  // An event box can't take the focus by default, and on_map() needs it to.
  set_can_focus(true);
  add(child);
}

bool OfficeShortcuts::press(guint keyval, Gdk::ModifierType state) {
  const guint held = static_cast<guint>(state) & kModifiers;
  // With Caps Lock on, the F key arrives as a capital; lowering it lets one comparison serve both.
  const guint key = gdk_keyval_to_lower(keyval);
  // Equality, not a bit test: Ctrl+Shift+F holds two bits, matches none of the three branches and
  // returns false.
  if (held == GDK_CONTROL_MASK) {
    if (key == GDK_KEY_f) {
      if (!search_) return false;
      search_->grab_focus();
      return true;
    }
    if (key == GDK_KEY_n) return run(actions_.onNew);
    if (key == GDK_KEY_r) return run(actions_.onRefresh);
    return false;
  }
  if (held == GDK_MOD1_MASK) {
    if (key == GDK_KEY_Up || key == GDK_KEY_KP_Up) return run(actions_.onPrevious);
    if (key == GDK_KEY_Down || key == GDK_KEY_KP_Down) return run(actions_.onNext);
    return false;
  }
  if (held == 0) {
    if (key == GDK_KEY_F5) return run(actions_.onRefresh);
    if (key == GDK_KEY_Escape) return run(actions_.onClose);
  }
  return false;
}

bool OfficeShortcuts::on_key_press_event(GdkEventKey* event) {
  if (press(event->keyval, static_cast<Gdk::ModifierType>(event->state))) return true;
  return Gtk::EventBox::on_key_press_event(event);
}

void OfficeShortcuts::on_map() {
  Gtk::EventBox::on_map();
  // The keys work at once: unless something inside already has the focus, the scope takes it.
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  Gtk::Widget* focus = window ? window->get_focus() : nullptr;
  if (!focus || !focus->is_ancestor(*this)) grab_focus();
}

}  // namespace app::office
