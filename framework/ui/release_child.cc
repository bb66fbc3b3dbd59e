#include "ui/release_child.h"

#include "async/main_loop.h"

namespace fw::ui {

namespace {

// Reads gtkmm's protected flag through a class derived from the one that declares it.
struct ManagedFlag : Gtk::Widget {
  static bool of(const Gtk::Widget& widget) { return (widget.*&ManagedFlag::is_managed_)(); }
};

}  // namespace

void releaseChild(Gtk::Container& parent, Gtk::Widget& child) {
  parent.remove(child);
  // gtkmm holds its own reference on a managed widget taken out of its container, which
  // only deleting the widget gives up (destroying it is not enough).
  postToMain([widget = &child] {
    if (!widget->get_parent()) delete widget;
  });
}

void releaseChildren(Gtk::Container& parent) {
  for (Gtk::Widget* child : parent.get_children()) releaseChild(parent, *child);
}

namespace {

// Gives up one reference on the next turn; a managed widget left showing nowhere with
// only gtkmm's own reference besides it is deleted.
void unreferenceNextTurn(Gtk::Widget& widget, bool managed) {
  postToMain([widget = &widget, managed] {
    const bool unheld = managed && !widget->get_parent() && g_atomic_int_get(&G_OBJECT(widget->gobj())->ref_count) == 2;
    widget->unreference();
    if (unheld) delete widget;
  });
}

}  // namespace

void dropChild(Gtk::Container& parent, Gtk::Widget& child) {
  // Alive until the loop turns: the child may be the one whose handler runs now.
  child.reference();
  parent.remove(child);
  unreferenceNextTurn(child, isManaged(child));
}

void releaseHold(Gtk::Widget& widget) { unreferenceNextTurn(widget, isManaged(widget)); }

bool isManaged(const Gtk::Widget& widget) { return ManagedFlag::of(widget); }

}  // namespace fw::ui
