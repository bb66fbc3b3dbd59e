/*
 * Sizes a bottom sheet as a share of its window and lets a grip change that share. Dragging
 * updates share_ and queues a resize; GTK then asks the height functions, which turn the share
 * into pixels. Letting go passes the final share to release(), which either closes the enclosing
 * modal or settles within the limits.
 */
#include "components/tall_sheet.h"

#include <gtkmm/window.h>
#include <ui/modal_layer.h>

#include <algorithm>

#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/show_ops_sheet.h"

namespace app {

namespace {

constexpr double kCloseBelow = 0.1;  // of the window, under the least share

}  // namespace

TallSheet::TallSheet(Gtk::Widget& content, double share, double minShare, double maxShare)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), share_(share), minShare_(minShare), maxShare_(maxShare) {
  set_name("tall-sheet");
  grip_.set_name("tall-sheet-grip");
  grip_.set_size_request(-1, 18);
  grip_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
  auto& bar = *Gtk::make_managed<Gtk::Box>();
  bar.set_size_request(40, 4);
  bar.set_halign(Gtk::ALIGN_CENTER);
  bar.set_valign(Gtk::ALIGN_CENTER);
  applyFixedStyle(bar, "box { background-color: #475569; border-radius: 2px; }");
  grip_.add(bar);
  grip_.signal_button_press_event().connect([this](GdkEventButton* event) {
    dragging_ = true;
    // Root coordinates are needed because the grip moves as the sheet resizes; a position relative
    // to the grip would shift under the pointer.
    pressY_ = event->y_root;
    pressShare_ = share_;
    return true;
  });
  grip_.signal_motion_notify_event().connect([this](GdkEventMotion* event) {
    if (!dragging_) return false;
    const int height = windowHeight();
    if (height > 0) {
      // Dragging down lowers the share: from 0.6 in a window 800 high, 80 pixels down give 0.6 -
      // 0.1 = 0.5. Only the upper limit applies here, so the sheet can follow the pointer below
      // its least share towards closing.
      share_ = std::min(maxShare_, pressShare_ - (event->y_root - pressY_) / height);
      apply();
    }
    return true;
  });
  grip_.signal_button_release_event().connect([this](GdkEventButton* event) {
    if (!dragging_) return false;
    dragging_ = false;
    const int height = windowHeight();
    // Without a window height the movement cannot be turned into a share, so the last one stands.
    release(height > 0 ? pressShare_ - (event->y_root - pressY_) / height : share_);
    return true;
  });
  pack_start(grip_, Gtk::PACK_SHRINK);
  pack_start(content, Gtk::PACK_EXPAND_WIDGET);
  // The share may have been set before the sheet had a window to measure, so the size is asked for
  // again on mapping.
  signal_map().connect([this] { apply(); });
}

void TallSheet::setShare(double share) {
  share_ = std::clamp(share, minShare_, maxShare_);
  apply();
}

void TallSheet::release(double share) {
  // With a least share of 0.5, letting go at 0.45 springs back to 0.5, and at 0.35 closes the
  // sheet.
  if (share < minShare_ - kCloseBelow) {
    if (auto* modal = enclosingModal(*this); modal && !modal->closed()) modal->close();
    return;
  }
  setShare(share);
}

// Outside a window get_toplevel() does not return a Gtk::Window, the cast gives null and the
// height counts as 0.
int TallSheet::windowHeight() const {
  auto* window = dynamic_cast<const Gtk::Window*>(get_toplevel());
  return window ? window->get_allocated_height() : 0;
}

// A drag beyond the bottom can make the share negative, which is treated as 0.
int TallSheet::shareHeight() const { return static_cast<int>(std::max(share_, 0.0) * windowHeight()); }

void TallSheet::apply() { queue_resize(); }

// Minimum and natural are set equal, so the content cannot stretch the sheet. A height of 0 keeps
// the box's own sizes; a small one is raised to 80, so 0.05 of 800 gives 80 and not 40.
void TallSheet::get_preferred_height_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_height_vfunc(minimum, natural);
  if (const int height = shareHeight(); height > 0) minimum = natural = std::max(height, 80);
}

// Must match the function above, since GTK asks this one when the height depends on the width, as
// with wrapped text.
void TallSheet::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  Gtk::Box::get_preferred_height_for_width_vfunc(width, minimum, natural);
  if (const int height = shareHeight(); height > 0) minimum = natural = std::max(height, 80);
}

fw::Task<std::any> showTallSheet(Gtk::Widget& context, Gtk::Widget& content, double share, double minShare,
                                 double maxShare) {
  return showOpsSheet(context, *Gtk::make_managed<TallSheet>(content, share, minShare, maxShare));
}

}  // namespace app
