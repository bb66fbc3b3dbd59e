#pragma once

#include <gtkmm/container.h>

namespace fw::ui {

// Takes a managed child out of `parent` for good. gtkmm keeps a managed child that is
// removed from its container alive, as the caller might put it elsewhere; this one is
// deleted, on the next turn of the loop, since the handler running now may be its own.
void releaseChild(Gtk::Container& parent, Gtk::Widget& child);

// Every child of `parent`, released.
void releaseChildren(Gtk::Container& parent);

// Takes `child` out of `parent`, which it may show again later. On the next turn a managed
// child that shows nowhere and that nothing else holds a reference on is deleted; a child
// its owner keeps (a member, or a managed one it holds a reference on) stays the owner's.
void dropChild(Gtk::Container& parent, Gtk::Widget& child);

// Gives up a reference its caller took on a managed widget to keep it off its container
// for a while: on the next turn, a widget that then shows nowhere and that nothing else
// holds is deleted.
void releaseHold(Gtk::Widget& widget);

// Whether `widget` was made managed (Gtk::manage, Gtk::make_managed): its container deletes
// it, and nothing else owns it.
bool isManaged(const Gtk::Widget& widget);

}  // namespace fw::ui
