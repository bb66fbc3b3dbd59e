/*
 * Follows the width of the window a widget sits in and reports changes to a callback. A hierarchy
 * change leads to follow(), which listens to the current window's allocations; each new width
 * schedules tell() on the idle loop, and tell() calls the callback.
 */
#include "components/office/office_width.h"

namespace app::office {

int officeWindowWidth(const Gtk::Widget& context) {
  const Gtk::Widget* window = context.get_toplevel();
  // get_toplevel() returns the topmost ancestor even when that is no window, hence the second
  // test; outside a window the widget's own width is used.
  if (!window || !window->get_is_toplevel()) window = &context;
  return window->get_allocated_width();
}

bool isOfficeCompact(const Gtk::Widget& context) { return isOfficeCompactWidth(officeWindowWidth(context)); }
bool isOfficeWide(const Gtk::Widget& context) { return isOfficeWideWidth(officeWindowWidth(context)); }

OfficeWidthWatch::OfficeWidthWatch(Gtk::Widget& owner, std::function<void(int width)> changed)
    : owner_(&owner), changed_(std::move(changed)) {
  hierarchy_ =
      fw::ScopedConnection(owner.signal_hierarchy_changed().connect(sigc::mem_fun(*this, &OfficeWidthWatch::onHierarchyChanged)));
  follow();
}

void OfficeWidthWatch::onHierarchyChanged(Gtk::Widget*) { follow(); }

void OfficeWidthWatch::follow() {
  // Dropped first, so an owner that moved or was taken out no longer hears its former window.
  window_.disconnect();
  Gtk::Widget* window = owner_->get_toplevel();
  if (!window || !window->get_is_toplevel()) return;
  window_ = fw::ScopedConnection(
      window->signal_size_allocate().connect(sigc::mem_fun(*this, &OfficeWidthWatch::onWindowAllocation)));
  onWindowAllocated(window->get_allocated_width());
}

void OfficeWidthWatch::onWindowAllocation(Gtk::Allocation& allocation) { onWindowAllocated(allocation.get_width()); }

void OfficeWidthWatch::onWindowAllocated(int width) {
  // One idle call covers a burst: allocations of 700, 650 and 590 before it runs give a single
  // report of 590. Waiting also keeps the callback from changing widgets in the middle of an
  // allocation.
  if (width == told_ || pending_) return;
  pending_ = true;
  idle_ = fw::ScopedConnection(Glib::signal_idle().connect(sigc::mem_fun(*this, &OfficeWidthWatch::tell)));
}

bool OfficeWidthWatch::tell() {
  // Cleared before the callback, so a resize which that causes can schedule another report.
  pending_ = false;
  const int width = officeWindowWidth(*owner_);
  if (width != told_) {
    told_ = width;
    changed_(width);
  }
  return false;  // once
}

}  // namespace app::office
